/*
 * Looks a short text up in a per-thread set and returns the set's own copy, so equal texts end up
 * sharing one buffer.
 */
#include "sharedtext.h"

#include <QSet>

namespace mavix {

QString sharedText(const QString &text)
{
    if (text.size() > sharedTextLength)
        return text;
    thread_local QSet<QString> pool;
    const auto kept = pool.constFind(text);
    if (kept != pool.constEnd())
        return *kept;
    // A full pool drops nothing; it only stops taking new texts.
    if (pool.size() < sharedTextLimit)
        pool.insert(text);
    return text;
}

OptionalText sharedText(const OptionalText &text)
{
    if (!text)
        return std::nullopt;
    return sharedText(*text);
}

} // namespace mavix
