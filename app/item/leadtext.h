#pragma once

#include "records/itemdetail.h"

#include <QString>

#include <optional>

namespace mavix {

// The text that opens an item's summary section: the gist, else the first sentence of the
// summary with its full stop. A full stop ends the sentence only where whitespace or the end
// follows, so "Version 3.5 adds X." leads with the whole sentence; a summary of only stops and
// whitespace has no lead. None when neither gives one.
std::optional<QString> leadText(const ItemDetail &detail);

// The first sentence of a text as above, or none.
std::optional<QString> firstSentence(const QString &text);

} // namespace mavix
