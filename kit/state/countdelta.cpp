/*
 * Works out how the sidebar's figures and the folder counts change when one item goes from one set
 * of facts to another. apply() puts both sides into an Edit, and the helpers subtract the item's
 * share before the edit and add its share after it. Where the facts or the shown figures do not
 * allow an exact answer, a helper adds its section to edit.stale, so that set is complete only
 * once the last helper has run. Facts come from a list row or a full item, and the with... methods
 * derive the edited side.
 */
#include "countdelta.h"

#include "core/unicodetext.h"
#include "records/mavixdate.h"

#include <QCollator>
#include <QHash>

#include <algorithm>

namespace mavix {

namespace {

using Section = CountDelta::Section;
using Facts = CountDelta::Facts;

const QString readLaterList = QStringLiteral("To read");

int flag(bool value)
{
    return value ? 1 : 0;
}

// Everything that describes one edit and the stale sections it collects on the way.
struct Edit
{
    const Sidebar &sidebar;
    const Facts &from;
    const Facts &to;
    bool fromVisible;
    bool toVisible;
    QSet<Section> stale;

    // Visible on exactly one side: the item enters or leaves the counted library.
    bool moves() const { return fromVisible != toVisible; }
    bool readChanges() const { return from.isRead != to.isRead; }
};

// Compared as text, not parsed: ISO 8601 times in UTC sort as their texts do.
bool isRecent(const Facts &facts, bool visible, const QString &cutoff)
{
    return visible && facts.firstSavedAt && *facts.firstSavedAt > cutoff;
}

qint64 recentCount(Edit &edit, const QDateTime &now)
{
    const qint64 shown = edit.sidebar.counts.recent;
    if (!edit.from.firstSavedAt || !edit.to.firstSavedAt) {
        if (edit.moves())
            edit.stale.insert(Section::recent);
        return shown;
    }
    // 14 days are 1,209,600 seconds. With now at noon UTC on 20 March, the cutoff is noon on 6
    // March, and an item saved exactly then no longer counts.
    const qint64 window = qint64(CountDelta::recentDays * 24 * 60 * 60);
    const QString cutoff = MavixDate::isoString(now.addSecs(-window));
    return shown + flag(isRecent(edit.to, edit.toVisible, cutoff))
        - flag(isRecent(edit.from, edit.fromVisible, cutoff));
}

qint64 viewedCount(Edit &edit)
{
    const qint64 shown = edit.sidebar.counts.viewed;
    if (!edit.from.viewed || !edit.to.viewed) {
        // With 0 shown, an item that leaves cannot lower the count, so the section stays fresh;
        // one that enters might raise it, so the section becomes stale.
        if (edit.moves() && (shown != 0 || edit.toVisible))
            edit.stale.insert(Section::viewed);
        return shown;
    }
    return shown + flag(edit.toVisible && *edit.to.viewed)
        - flag(edit.fromVisible && *edit.from.viewed);
}

// An adult item counts as hidden instead, until it is trashed, so one item falls under at most one
// of archived, hidden and trash.
bool isArchived(const Facts &facts)
{
    return facts.state == QLatin1String("archived")
        && facts.contentRating != QLatin1String("adult");
}

bool isHidden(const Facts &facts)
{
    return facts.state != QLatin1String("trashed") && facts.contentRating == QLatin1String("adult");
}

bool isTrashed(const Facts &facts)
{
    return facts.state == QLatin1String("trashed");
}

SidebarCounts newCounts(Edit &edit, const QDateTime &now)
{
    SidebarCounts counts = edit.sidebar.counts;
    counts.recent = recentCount(edit, now);
    counts.viewed = viewedCount(edit);
    // Trashing a visible item gives everything -1 and trash +1. Trashing an adult one gives hidden
    // -1 and trash +1 and leaves everything as it was.
    counts.everything += flag(edit.toVisible) - flag(edit.fromVisible);
    counts.archived += flag(isArchived(edit.to)) - flag(isArchived(edit.from));
    counts.hidden += flag(isHidden(edit.to)) - flag(isHidden(edit.from));
    counts.trash += flag(isTrashed(edit.to)) - flag(isTrashed(edit.from));
    for (qint64 *count : {&counts.everything, &counts.recent, &counts.viewed, &counts.archived,
                          &counts.hidden, &counts.trash})
        *count = std::max<qint64>(0, *count);
    return counts;
}

// Whether the item counts in the list of that name on one side. An item that is read has left
// "To read".
int onList(const Facts &facts, bool visible, const QString &name)
{
    return flag(visible && facts.intents && facts.intents->contains(name)
                && (name != readLaterList || !facts.isRead));
}

QList<SidebarList> newLists(Edit &edit)
{
    const QList<SidebarList> &shown = edit.sidebar.lists;
    const bool intentsKnown = edit.from.intents && edit.to.intents;
    if (!intentsKnown) {
        // With the tags unknown on either side nothing can be adjusted. Even an edit that neither
        // moves the item nor changes its read state may have changed its tags, so any list on show
        // becomes stale.
        if (!shown.isEmpty() || edit.moves() || edit.readChanges())
            edit.stale.insert(Section::lists);
        return shown;
    }

    QList<SidebarList> lists;
    QSet<QString> shownNames;
    for (const SidebarList &list : shown) {
        shownNames.insert(list.name);
        SidebarList changed = list;
        // Marking a visible item as read takes 1 from "To read", where onList() goes from 1 to 0,
        // and leaves its other lists alone, where it stays 1.
        changed.count += onList(edit.to, edit.toVisible, list.name)
            - onList(edit.from, edit.fromVisible, list.name);
        // A list that falls to 0 is dropped, but its name stays in shownNames, so the check below
        // does not take it for one the sidebar lacked.
        if (changed.count > 0)
            lists.append(changed);
    }

    // A list the sidebar does not show may have to appear (or it was hidden at 0 and stays so).
    if (edit.moves() || edit.readChanges()) {
        for (const QStringList *intents : {&*edit.from.intents, &*edit.to.intents}) {
            for (const QString &name : *intents) {
                if (!shownNames.contains(name)
                    && onList(edit.from, edit.fromVisible, name)
                        != onList(edit.to, edit.toVisible, name))
                    edit.stale.insert(Section::lists);
            }
        }
    }
    return lists;
}

void markTopics(Edit &edit)
{
    // An absent hasTopics is not equal to false, so unknown topics still make the section stale.
    // Topic counts are not adjusted at all, since Facts tells whether an item has topics but not
    // which.
    const bool neitherHasTopics = edit.from.hasTopics == false && edit.to.hasTopics == false;
    if (edit.moves() && (!edit.sidebar.topics.isEmpty() || edit.toVisible) && !neitherHasTopics)
        edit.stale.insert(Section::topics);
}

// Facts says nothing about imports, so a move can only mark them. With none shown, an item that
// leaves changes nothing.
void markImports(Edit &edit)
{
    if (edit.moves() && (!edit.sidebar.imports.isEmpty() || edit.toVisible))
        edit.stale.insert(Section::imports);
}

std::optional<QString> kindOf(const Facts &facts, bool visible)
{
    if (!visible || !facts.kindKnown || !facts.kindId || *facts.kindId == QLatin1String("none"))
        return std::nullopt;
    return facts.kindId;
}

QList<KindCount> newKinds(Edit &edit)
{
    const QList<KindCount> &shown = edit.sidebar.kinds;
    if (!edit.from.kindKnown || !edit.to.kindKnown) {
        if (edit.moves() && (!shown.isEmpty() || edit.toVisible))
            edit.stale.insert(Section::kinds);
        return shown;
    }
    const std::optional<QString> fromKind = kindOf(edit.from, edit.fromVisible);
    const std::optional<QString> toKind = kindOf(edit.to, edit.toVisible);
    if (fromKind == toKind)
        return shown;
    // Facts holds only the id of a kind, not the label a new entry would need. The whole list
    // therefore stays as shown, the old kind's count included, and is marked stale.
    if (toKind && std::none_of(shown.begin(), shown.end(), [&](const KindCount &kind) {
            return kind.id == *toKind;
        })) {
        edit.stale.insert(Section::kinds);
        return shown;
    }

    QList<KindCount> kinds;
    for (const KindCount &kind : shown) {
        KindCount changed = kind;
        // An absent toKind or fromKind equals no id, so an item that enters only adds and one that
        // leaves only subtracts.
        changed.n += flag(kind.id == toKind) - flag(kind.id == fromKind);
        if (changed.n > 0)
            kinds.append(changed);
    }
    const QCollator collator; // the user's locale
    std::stable_sort(kinds.begin(), kinds.end(), [&](const KindCount &a, const KindCount &b) {
        if (a.n != b.n)
            return a.n > b.n;
        return collator.compare(a.label, b.label) < 0;
    });
    return kinds;
}

QList<SidebarSite> newSites(Edit &edit)
{
    const QList<SidebarSite> &shown = edit.sidebar.sites;
    if (!edit.moves())
        return shown;
    const std::optional<QString> key = edit.to.siteKey ? edit.to.siteKey : edit.from.siteKey;
    if (!key)
        return shown;

    // At 12 sites the list may be cut off, so a site not found in it may still have items. Below
    // that, a missing site is taken to have none and can be added with a count of 1.
    const bool cutOff = shown.size() >= CountDelta::topSites;
    QList<SidebarSite> sites = shown;
    const auto found = std::find_if(sites.begin(), sites.end(),
                                    [&](const SidebarSite &site) { return site.siteKey == *key; });
    if (found == sites.end()) {
        if (edit.toVisible && !cutOff)
            sites.append({*key, 1});
        else if (edit.toVisible)
            edit.stale.insert(Section::sites);
    } else {
        const qint64 count = found->count + (edit.toVisible ? 1 : -1);
        if (!edit.toVisible && cutOff) {
            // A site of a cut-off list may now rank below one the sidebar does not show.
            const qint64 smallest
                = std::min_element(shown.begin(), shown.end(), [](const auto &a, const auto &b) {
                      return a.count < b.count;
                  })->count;
            // smallest comes from the list before the change. If it is 3, a site falling from 4 to
            // 3 makes the section stale, while one falling from 5 to 4 does not. The list cannot
            // be empty here, since cutOff means it holds at least topSites entries.
            if (count <= 0 || count <= smallest)
                edit.stale.insert(Section::sites);
        }
        // This must come before the sort, after which found could point at another site.
        if (count > 0)
            found->count = count;
        else
            sites.erase(found);
    }
    std::stable_sort(sites.begin(), sites.end(), [](const SidebarSite &a, const SidebarSite &b) {
        if (a.count != b.count)
            return a.count > b.count;
        return UnicodeText::canonicallyLess(a.siteKey, b.siteKey);
    });
    return sites;
}

void collectTree(const QList<Folder> &folders, QSet<QString> &ids, QHash<QString, QString> &parents)
{
    for (const Folder &folder : folders) {
        ids.insert(folder.id);
        if (folder.parentId)
            parents.insert(folder.id, *folder.parentId);
        collectTree(folder.children, ids, parents);
    }
}

// The ids with all their ancestors. Stops at an id already taken, so a parent loop ends.
QSet<QString> withAncestors(const QSet<QString> &ids, const QHash<QString, QString> &parents)
{
    QSet<QString> all;
    for (QString id : ids) {
        // An id already taken had its ancestors taken by the walk that added it, so stopping there
        // loses none.
        while (!all.contains(id)) {
            all.insert(id);
            const auto parent = parents.constFind(id);
            if (parent == parents.constEnd())
                break;
            id = *parent;
        }
    }
    return all;
}

void recount(QList<Folder> &folders, const QSet<QString> &entered, const QSet<QString> &left)
{
    for (Folder &folder : folders) {
        folder.count = std::max<qint64>(
            0, folder.count + flag(entered.contains(folder.id)) - flag(left.contains(folder.id)));
        recount(folder.children, entered, left);
    }
}

QList<Folder> newFolders(Edit &edit, const QList<Folder> &folders)
{
    if (folders.isEmpty() || (!edit.fromVisible && !edit.toVisible))
        return folders;
    const auto &fromIds = edit.from.folderIds;
    const auto &toIds = edit.to.folderIds;
    // With the old folders unknown, an edit that neither names new ones nor moves the item is
    // taken to leave the folder counts alone; any other makes them stale.
    if (!fromIds) {
        if (toIds || edit.moves())
            edit.stale.insert(Section::folders);
        return folders;
    }
    if (!toIds) {
        edit.stale.insert(Section::folders);
        return folders;
    }
    if (*fromIds == *toIds && !edit.moves())
        return folders;

    // An invisible side counts in no folder, so restoring an item enters all its folders and
    // trashing it leaves them all.
    const QSet<QString> left = edit.fromVisible ? *fromIds : QSet<QString>();
    const QSet<QString> entered = edit.toVisible ? *toIds : QSet<QString>();
    QSet<QString> inTree;
    QHash<QString, QString> parents;
    collectTree(folders, inTree, parents);
    // Given a set, contains() asks whether every member is present. A folder missing from the tree
    // has no known ancestors, so no count is changed rather than only some.
    if (!inTree.contains(left) || !inTree.contains(entered)) {
        edit.stale.insert(Section::folders);
        return folders;
    }
    QList<Folder> changed = folders;
    // If an item goes from folder A to B, both under P, entered becomes {B, P} and left {A, P}: B
    // gains 1, A loses 1 and P keeps its count. Because these are sets, an item in both A and B
    // counts once in P.
    recount(changed, withAncestors(entered, parents), withAncestors(left, parents));
    return changed;
}

} // namespace

QList<CountDelta::Section> CountDelta::allSections()
{
    return {Section::recent, Section::viewed,  Section::lists,   Section::topics, Section::kinds,
            Section::sites,  Section::imports, Section::folders, Section::raced};
}

QString CountDelta::sectionName(Section section)
{
    switch (section) {
    case Section::recent:
        return QStringLiteral("recent");
    case Section::viewed:
        return QStringLiteral("viewed");
    case Section::lists:
        return QStringLiteral("lists");
    case Section::topics:
        return QStringLiteral("topics");
    case Section::kinds:
        return QStringLiteral("kinds");
    case Section::sites:
        return QStringLiteral("sites");
    case Section::imports:
        return QStringLiteral("imports");
    case Section::folders:
        return QStringLiteral("folders");
    case Section::raced:
        return QStringLiteral("raced");
    }
    return {};
}

std::optional<CountDelta::Section> CountDelta::sectionFromName(QStringView name)
{
    for (Section section : allSections()) {
        if (sectionName(section) == name)
            return section;
    }
    return std::nullopt;
}

CountDelta::Facts CountDelta::Facts::fromRow(const BrowseRow &row,
                                             const std::optional<QSet<QString>> &folderIds,
                                             bool openedHere)
{
    Facts facts;
    facts.state = row.state;
    facts.contentRating = row.contentRating;
    facts.isRead = row.readAt.has_value();
    facts.firstSavedAt = row.firstSavedAt;
    facts.siteKey = row.siteKey;
    facts.kindId = row.kindId;
    facts.kindKnown = row.kindKnown;
    QStringList intents;
    bool hasTopics = false;
    for (const RowTag &tag : row.rowTags()) {
        if (tag.intent)
            intents.append(tag.name);
        else
            hasTopics = true;
    }
    facts.intents = intents;
    facts.hasTopics = hasTopics;
    facts.folderIds = folderIds;
    // openedHere can only turn a known "not viewed" into viewed. If the row does not tell, the
    // fact stays absent and viewedCount() leaves the count as shown.
    if (row.viewed)
        facts.viewed = *row.viewed || openedHere;
    return facts;
}

CountDelta::Facts CountDelta::Facts::fromDetail(const ItemDetail &detail)
{
    Facts facts;
    facts.state = detail.state;
    facts.contentRating = detail.contentRating;
    facts.isRead = detail.readAt.has_value();
    facts.firstSavedAt = detail.firstSavedAt;
    facts.siteKey = detail.siteKey;
    // A tag without a dimension might be an intent or a topic, so a single one leaves both facts
    // absent. An item with no tags passes the test and gets an empty intent list, which is known,
    // not absent.
    const bool dimensionsKnown = std::all_of(detail.tags.begin(), detail.tags.end(),
                                             [](const ItemTag &tag) { return tag.dimension; });
    if (dimensionsKnown) {
        QStringList intents;
        bool hasTopics = false;
        for (const ItemTag &tag : detail.tags) {
            if (*tag.dimension == QLatin1String("intent"))
                intents.append(tag.path);
            else if (*tag.dimension == QLatin1String("topic"))
                hasTopics = true;
        }
        facts.intents = intents;
        facts.hasTopics = hasTopics;
    }
    if (detail.folders) {
        QSet<QString> ids;
        for (const ItemFolder &folder : *detail.folders)
            ids.insert(folder.id);
        facts.folderIds = ids;
    }
    return facts;
}

CountDelta::Facts CountDelta::Facts::withState(const QString &newState) const
{
    Facts facts = *this;
    facts.state = newState;
    return facts;
}

CountDelta::Facts CountDelta::Facts::withIsRead(bool read) const
{
    Facts facts = *this;
    facts.isRead = read;
    return facts;
}

CountDelta::Facts CountDelta::Facts::withFolderIds(const std::optional<QSet<QString>> &ids) const
{
    Facts facts = *this;
    facts.folderIds = ids;
    return facts;
}

bool CountDelta::Facts::isVisible() const
{
    return state == QLatin1String("active") && contentRating != QLatin1String("adult");
}

CountDelta::Result CountDelta::apply(const Sidebar &sidebar, const QList<Folder> &folders,
                                     const Facts &from, const Facts &to, const QDateTime &now)
{
    Edit edit {sidebar, from, to, from.isVisible(), to.isVisible(), {}};
    Result result;
    result.sidebar.counts = newCounts(edit, now);
    result.sidebar.lists = newLists(edit);
    result.sidebar.topics = sidebar.topics;
    markTopics(edit);
    result.sidebar.kinds = newKinds(edit);
    result.sidebar.imports = sidebar.imports;
    markImports(edit);
    result.sidebar.sites = newSites(edit);
    result.folders = newFolders(edit, folders);
    result.stale = edit.stale;
    return result;
}

CountDelta::Result CountDelta::applyNewItem(const Sidebar &sidebar, const QList<Folder> &folders)
{
    // No facts about the new item are passed in, so the sections that depend on its tags, kind or
    // site are marked. Viewed, imports and folders go back unchanged and unmarked.
    Result result {
        sidebar, folders, {Section::lists, Section::topics, Section::kinds, Section::sites}};
    result.sidebar.counts.everything += 1;
    result.sidebar.counts.recent += 1;
    return result;
}

} // namespace mavix
