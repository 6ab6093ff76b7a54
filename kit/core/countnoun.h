#pragma once

#include <QString>

namespace mavix {

// A noun as a count reads it: `one` after 1, `many` after any other number ("0 saves"). Each
// caller writes the number in its own format and puts the noun after it. English only.
struct CountNoun
{
    QString one;
    QString many;

    const QString &of(qint64 n) const { return n == 1 ? one : many; }
};

} // namespace mavix
