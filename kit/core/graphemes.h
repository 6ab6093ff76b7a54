#pragma once

#include <QString>

namespace mavix {

// Counting and cutting text by user-perceived characters (grapheme clusters), so an emoji
// or a letter with combining marks counts as one.
qsizetype graphemeCount(const QString &text);
// The first count user-perceived characters of text (all of it when it has fewer).
QString leftGraphemes(const QString &text, qsizetype count);

} // namespace mavix
