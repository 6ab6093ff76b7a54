#pragma once

#include "appcore/sidebaritem.h"
#include "records/folder.h"
#include "records/place.h"
#include "records/sidebar.h"
#include "state/sidebarentry.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace mavix {

// What the user has opened, shut and typed in the sidebar (SidebarState's values).
struct SidebarLook
{
    QSet<QString> open;
    QSet<QString> shut;
    bool showMore = false;
    bool showAllTopics = false;
    QString filter;
};

// Everything the sidebar's lines are built from.
struct SidebarSource
{
    std::optional<Sidebar> sidebar; // none before the first load
    QList<Folder> folders;
    std::optional<Place> place; // none counts as Everything
    SidebarLook look;
};

// The sidebar's lines as pure functions of the sidebar record, the folders, the current place
// and the sidebar state: the tree, the filter results and the footer.
namespace SidebarLines {

// Section keys and the group captions of the filter.
inline const QString foldersSection = QStringLiteral("folders");
inline const QString listsSection = QStringLiteral("lists");
inline const QString kindsSection = QStringLiteral("kinds");
inline const QString topicsSection = QStringLiteral("topics");
inline const QString sitesSection = QStringLiteral("sites");
inline const QString importsSection = QStringLiteral("imports");
// Topics shown before the "Show all" toggle.
inline constexpr qsizetype topicsShown = 10;

// Every line in drawing order: the tree, or the filter results while the trimmed filter is not
// empty, then the footer.
QList<SidebarItem> items(const SidebarSource &source);
// The whole tree without the footer.
QList<SidebarItem> tree(const SidebarSource &source);
// The places whose name or path holds the typed text, under group captions; one note line when
// nothing matches. `typed` is the filter as typed.
QList<SidebarItem> filtered(const SidebarSource &source, const QString &typed);
// Plan, Settings and Keyboard shortcuts.
QList<SidebarItem> footer();

// The filter's entries, group by group, whatever is shut or closed.
QList<SidebarEntry> entries(const std::optional<Sidebar> &sidebar, const QList<Folder> &folders);

QList<SidebarItem> folderRows(const QList<Folder> &folders, const QSet<QString> &open);
QList<SidebarItem> topicRows(const QList<SidebarTopic> &topics, const QSet<QString> &open);
QList<SidebarItem> importRows(const SidebarImport &import, const QSet<QString> &open);
SidebarItem sectionHeader(const QString &key, const QString &title,
                          const std::optional<QString> &note, const QSet<QString> &shut);
// The symbol of an import without folders, by its kind.
QString importIcon(const std::optional<QString> &kind);

// The hue of an import's own line (its folders take the hues of their names).
constexpr double importHue = 220;

// The keyboard stops of the lines, in order.
QList<SidebarStop> stops(const QList<SidebarItem> &lines);
// For each line with a stop and a disclosure, the key the disclosure toggles (a later line with
// an equal stop wins).
QHash<SidebarStop, QString> carets(const QList<SidebarItem> &lines);

// A place as the sidebar names it: "home", "settings", "plan" or the view's string form.
QString placeID(const Place &place);
// The id of the line a keyboard stop stands for.
QString stopLineID(const SidebarStop &stop);

} // namespace SidebarLines

} // namespace mavix
