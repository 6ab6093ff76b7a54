#pragma once

#include "records/browserow.h"
#include "records/folder.h"
#include "records/itemdetail.h"
#include "records/sidebar.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace mavix {

// The rules by which the sidebar and folder counts follow an edit of one item at once, before
// the service confirms it. Pure functions: the caller describes the item before and after the
// edit, shows the returned sidebar and folders, and keeps the returned stale sections until the
// sidebar is next loaded.
class CountDelta
{
public:
    CountDelta() = delete;

    // The window of the recently-added view, in days.
    static constexpr double recentDays = 14;
    // How many sites the service lists: a list this long may have been cut off.
    static constexpr qsizetype topSites = 12;

    // Sidebar sections whose shown figures could not be adjusted exactly. `raced` is never
    // produced here: the owner sets it from the count edit log's answers.
    enum class Section { recent, viewed, lists, topics, kinds, sites, imports, folders, raced };

    // Every section, in declaration order.
    static QList<Section> allSections();
    // The section's name ("recent", ...).
    static QString sectionName(Section section);
    // The section of a name; none for any other text.
    static std::optional<Section> sectionFromName(QStringView name);

    // What one item contributes to the counts. Optional fields are absent when the source does
    // not tell.
    struct Facts
    {
        QString state; // "active", "archived", "trashed", ...
        QString contentRating; // "adult" marks adult content
        bool isRead = false;
        std::optional<QString> firstSavedAt;
        std::optional<QString> siteKey;
        std::optional<QStringList> intents; // names of the item's intent tags
        std::optional<bool> hasTopics;
        std::optional<QSet<QString>> folderIds;
        std::optional<QString> kindId;
        bool kindKnown = false; // kindId can be trusted
        std::optional<bool> viewed; // counts as recently viewed

        // From a list row; `openedHere` when the caller knows the item was opened in the app.
        static Facts fromRow(const BrowseRow &row,
                             const std::optional<QSet<QString>> &folderIds = std::nullopt,
                             bool openedHere = false);
        // From a full item. Its kind is unknown and whether it was viewed is not told.
        static Facts fromDetail(const ItemDetail &detail);

        Facts withState(const QString &newState) const;
        Facts withIsRead(bool read) const;
        Facts withFolderIds(const std::optional<QSet<QString>> &ids) const;

        // Counted in Everything, recent, viewed, lists, kinds, sites and folders: active and
        // not adult.
        bool isVisible() const;

        bool operator==(const Facts &) const = default;
    };

    struct Result
    {
        Sidebar sidebar;
        QList<Folder> folders;
        QSet<Section> stale;
    };

    // The shown sidebar and folders after the item changed from `from` to `to`. Never fails.
    static Result apply(const Sidebar &sidebar, const QList<Folder> &folders, const Facts &from,
                        const Facts &to, const QDateTime &now);
    // The shown sidebar and folders after one new item was saved.
    static Result applyNewItem(const Sidebar &sidebar, const QList<Folder> &folders);
};

inline size_t qHash(CountDelta::Section section, size_t seed = 0)
{
    return ::qHash(static_cast<int>(section), seed);
}

} // namespace mavix
