#pragma once

#include "records/place.h"

#include <QList>
#include <QString>

#include <optional>

namespace mavix {

// One entry of the sidebar as text, for narrowing the sidebar by what the user types.
struct SidebarEntry
{
    Place place; // where the entry leads
    QString label; // the entry's name as shown
    QString path; // the names of the sections above it, as one text
    QString group; // the group the entry is listed under
    std::optional<qint64> count; // the count shown beside it

    bool operator==(const SidebarEntry &) const = default;
};

size_t qHash(const SidebarEntry &entry, size_t seed = 0);

// The typed text as the sidebar filter reads it: trimmed of spaces and tabs at both ends (not
// of line breaks). An empty result means the filter is off.
QString sidebarQuery(const QString &typed);

// The entries whose label, or else path, contains the typed text, in their given order. The
// text is trimmed of spaces and tabs (not line breaks); an empty text keeps every entry. Case and
// diacritics are ignored, the same way in every locale.
QList<SidebarEntry> sidebarMatches(const QString &typed, const QList<SidebarEntry> &entries);

} // namespace mavix
