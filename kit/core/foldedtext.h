#pragma once

#include <QString>

namespace mavix {

// The text as matching sees it: case folded and diacritics dropped, the same in every locale,
// so "Éclair" and "eclair" compare equal.
QString foldedForMatching(const QString &text);

} // namespace mavix
