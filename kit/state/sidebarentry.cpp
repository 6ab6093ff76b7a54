/*
 * Narrows sidebar entries by a typed text, comparing folded forms of label and path, and hashes
 * entries for use as keys.
 */
#include "sidebarentry.h"

#include "core/foldedtext.h"
#include "core/typedtext.h"
#include "records/recordhash.h"

namespace mavix {

QString sidebarQuery(const QString &text)
{
    return TypedText::trimmedOfBlanks(text);
}

size_t qHash(const SidebarEntry &entry, size_t seed)
{
    // Covers the same five fields as operator==, so equal entries hash alike.
    return hashFields(seed, entry.place, entry.label, entry.path, entry.group, entry.count);
}

QList<SidebarEntry> sidebarMatches(const QString &typed, const QList<SidebarEntry> &entries)
{
    const QString query = sidebarQuery(typed);
    if (query.isEmpty())
        return entries;
    // Label and path must be folded the same way as this needle.
    const QString needle = foldedForMatching(query);
    QList<SidebarEntry> matches;
    for (const SidebarEntry &entry : entries) {
        if (foldedForMatching(entry.label).contains(needle)
            || foldedForMatching(entry.path).contains(needle))
            matches.append(entry);
    }
    return matches;
}

} // namespace mavix
