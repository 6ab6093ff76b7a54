#pragma once

#include "records/optionaltext.h"

#include <QString>

#include <optional>

namespace mavix {

// One copy of each short text that many records repeat (a row's kind, state, status, site):
// records decoded one by one each get their own copy of such a text, and a list of thousands
// of rows would hold thousands of equal strings. sharedText() gives the copy kept for the
// thread, which QString's implicit sharing then lends to every record that holds it.
//
// The pool keeps at most sharedTextLimit texts per thread and texts of at most
// sharedTextLength characters; others come back as they are.
inline constexpr qsizetype sharedTextLimit = 4096;
inline constexpr qsizetype sharedTextLength = 256;

QString sharedText(const QString &text);
OptionalText sharedText(const OptionalText &text);

} // namespace mavix
