#include "sidebarentry.h"

#include "core/foldedtext.h"
#include "records/recordhash.h"

namespace mavix {

namespace {

// White space that typing leaves at the ends: Unicode's space separators and the tab.
bool isBlank(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

} // namespace

QString sidebarQuery(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

size_t qHash(const SidebarEntry &entry, size_t seed)
{
    return hashFields(seed, entry.place, entry.label, entry.path, entry.group, entry.count);
}

QList<SidebarEntry> sidebarMatches(const QString &typed, const QList<SidebarEntry> &entries)
{
    const QString query = sidebarQuery(typed);
    if (query.isEmpty())
        return entries;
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
