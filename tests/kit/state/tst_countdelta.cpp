/*
 * Checks how the sidebar's counts are adjusted on the spot when an item changes, without asking
 * the service. An item is described by Facts before and after the change; apply compares the two
 * and returns a new sidebar, new folders and the set of sections it could not work out, called
 * stale. The table starts from one small sidebar, applies one change per row and compares each
 * section as a short string. Further tests cover new items, the building of Facts from a row or a
 * detail, and the section names. A fact that is nullopt means "unknown", which is different from
 * empty or false.
 */
#include "state/countdelta.h"

#include <QJsonArray>
#include <QLocale>
#include <QTest>

#include <algorithm>

using namespace mavix;
using Facts = CountDelta::Facts;
using Section = CountDelta::Section;

// QFETCH and addColumn need these types registered; the optionals let a cell hold "unknown".
Q_DECLARE_METATYPE(mavix::CountDelta::Facts)
Q_DECLARE_METATYPE(mavix::Sidebar)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<bool>)

namespace {

// Two weeks before it is 2024-06-01T12:00:00.000Z.
const QDateTime now(QDate(2024, 6, 15), QTime(12, 0), Qt::UTC);
// Well inside the two weeks that count as recent.
const QString threeDaysAgo = QStringLiteral("2024-06-12T08:00:00.000Z");
// Exactly 14 days before now, to test the edge itself.
const QString atTheCutoff = QStringLiteral("2024-06-01T12:00:00.000Z");

// Built anew for each call, so rows can alter their copy freely.
Sidebar shownSidebar()
{
    Sidebar sidebar;
    // In the order everything, recent, viewed, archived, hidden, trash, the same order in which
    // describe() prints them.
    sidebar.counts = {100, 10, 5, 20, 3, 4};
    sidebar.lists = {{"l1", "To read", 5}, {"l2", "Later", 2}, {"l3", "Empty", 0}};
    sidebar.topics = {{"t1", "Cooking", 4, {}}};
    sidebar.sites = {{"a.com", 7}, {"b.com", 3}};
    SidebarImport import;
    import.id = "i1";
    import.label = "Bookmarks";
    // One import is enough: its content is never adjusted, but having one decides whether the
    // section can become stale.
    sidebar.imports = {import};
    sidebar.kinds = {{"article", "Articles", 9}, {"video", "Videos", 4}};
    return sidebar;
}

// The folder trees of the table, by name. "shown": "p" holds "c"; "o" stands alone.
QList<Folder> folderTree(const QString &name = QStringLiteral("shown"))
{
    // Here "c" is a root with one item, so its count can reach 0 without a parent taking part.
    if (name == QLatin1String("single"))
        return {Folder {"c", "Code", std::nullopt, 1, {}}};
    // Each folder names the other as its parent, yet both are roots in the list. Flattening by
    // nesting ends as usual; only a walk along parentId can go round in circles.
    if (name == QLatin1String("loop"))
        return {Folder {"a", "A", QStringLiteral("b"), 1, {}},
                Folder {"b", "B", QStringLiteral("a"), 1, {}}};
    // The child is nested in "p" and names it as parentId too, so both ways of finding the parent
    // agree.
    const Folder child {"c", "Code", QStringLiteral("p"), 2, {}};
    return {Folder {"p", "Projects", std::nullopt, 3, {child}},
            Folder {"o", "Other", std::nullopt, 1, {}}};
}

// A visible, unread item saved three days ago, on "To read", with a topic, in folder "c".
Facts item()
{
    BrowseRow row;
    row.id = "x";
    row.state = "active";
    row.contentRating = "safe";
    row.firstSavedAt = threeDaysAgo;
    row.siteKey = "b.com";
    // Tags come as one string split by "|", with the kind of tag before the colon.
    row.tags = "intent:To read|topic:Cooking";
    row.kindId = "video";
    row.kindKnown = true;
    row.viewed = false;
    // Only "c" is named. That "p" counts the item as well has to follow from the tree.
    return Facts::fromRow(row, QSet<QString> {"c"});
}

// Changes a fresh item through a callback, for fields that have no with... method and for several
// fields at once.
template<typename Change>
Facts itemWith(Change change)
{
    Facts facts = item();
    change(facts);
    return facts;
}

// The same for the sidebar: the callback edits a copy, and the other rows keep the plain one.
template<typename Change>
Sidebar sidebarWith(Change change)
{
    Sidebar sidebar = shownSidebar();
    change(sidebar);
    return sidebar;
}

// Runs from s00.com with 20 down to s10.com with 10, then b.com with 3. The rows treat these
// twelve entries as a list that may have been cut off, unlike the two of the plain sidebar.
QList<SidebarSite> twelveSites()
{
    QList<SidebarSite> sites;
    for (int i = 0; i < 11; ++i)
        sites.append({QStringLiteral("s%1.com").arg(i, 2, 10, QLatin1Char('0')), 20 - i});
    // The item's own site, placed last, where a lost item can change which sites belong in the
    // list.
    sites.append({"b.com", 3});
    return sites;
}

// "everything recent viewed archived hidden trash".
QString describe(const SidebarCounts &c)
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(c.everything)
        .arg(c.recent)
        .arg(c.viewed)
        .arg(c.archived)
        .arg(c.hidden)
        .arg(c.trash);
}

// Keeps the order of the list, so the rows check sorting as well as numbers.
template<typename T, typename Line>
QString describe(const QList<T> &values, Line line)
{
    QStringList lines;
    for (const T &value : values)
        lines.append(line(value));
    return lines.join(QLatin1String(", "));
}

QString describeLists(const QList<SidebarList> &lists)
{
    return describe(lists, [](const auto &l) { return l.name + ' ' + QString::number(l.count); });
}

QString describeKinds(const QList<KindCount> &kinds)
{
    return describe(kinds, [](const auto &k) { return k.id + ' ' + QString::number(k.n); });
}

QString describeSites(const QList<SidebarSite> &sites)
{
    return describe(sites,
                    [](const auto &s) { return s.siteKey + ' ' + QString::number(s.count); });
}

// Prints parents before children and leaves the depth out: "p 3, c 2, o 1".
QString describeFolders(const QList<Folder> &folders)
{
    return describe(Folder::flatten(folders), [](const FolderAtDepth &line) {
        return line.folder.id + ' ' + QString::number(line.folder.count);
    });
}

// The JSON form of records whose own == does not compile (their lists hold their own type).
template<typename T>
QJsonArray json(const QList<T> &values)
{
    QJsonArray array;
    for (const T &value : values)
        array.append(value.toJson());
    return array;
}

QString describe(const QSet<Section> &stale)
{
    QStringList names;
    // A QSet has no fixed order, so the names are sorted before they are joined.
    for (Section section : stale)
        names.append(CountDelta::sectionName(section));
    names.sort();
    return names.join(',');
}

} // namespace

class TestCountDelta : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Kinds with equal counts sort by label in the user's locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // The first four columns are the input and the last six the expected sections. Cells are
    // matched to columns by position, and many are plain strings, so a swapped pair still
    // compiles.
    void apply_data()
    {
        QTest::addColumn<Sidebar>("sidebar");
        QTest::addColumn<QString>("folders");
        QTest::addColumn<Facts>("from");
        QTest::addColumn<Facts>("to");
        QTest::addColumn<QString>("counts");
        QTest::addColumn<QString>("lists");
        QTest::addColumn<QString>("kinds");
        QTest::addColumn<QString>("sites");
        QTest::addColumn<QString>("folderCounts");
        QTest::addColumn<QString>("stale");

        const Sidebar sidebar = shownSidebar();
        // Names a tree for folderTree(); the test builds the folders from it.
        const QString folders = "shown";
        const QString lists = "To read 5, Later 2"; // "Empty" at 0 always drops out
        const QString kinds = "article 9, video 4";
        const QString sites = "a.com 7, b.com 3";
        const QString folderCounts = "p 3, c 2, o 1";

        // The item leaves every place that counts active items: everything 100 to 99, recent 10 to
        // 9, To read 5 to 4, video 4 to 3, b.com 3 to 2, and both "c" and its parent "p" by one.
        // Archived rises to 21. Viewed stays, as the item was not viewed. Topics and imports are
        // marked stale instead of being adjusted.
        QTest::newRow("archive: every section follows")
            << sidebar << folders << item() << item().withState("archived") << "99 9 5 21 3 4"
            << "To read 4, Later 2"
            << "article 9, video 3"
            << "a.com 7, b.com 2"
            << "p 2, c 1, o 1"
            << "imports,topics";
        // An item known to have no topics cannot change the topic counts, so that section is not
        // stale.
        QTest::newRow("archive: no topics on either side")
            << sidebar << folders << itemWith([](Facts &f) { f.hasTopics = false; })
            << itemWith([](Facts &f) {
                   f.hasTopics = false;
                   f.state = "archived";
               })
            << "99 9 5 21 3 4"
            << "To read 4, Later 2"
            << "article 9, video 3"
            << "a.com 7, b.com 2"
            << "p 2, c 1, o 1"
            << "imports";
        // Sections with nothing in them have nothing to lose when an item leaves, so neither is
        // stale.
        QTest::newRow("archive: a sidebar without topics or imports")
            << sidebarWith([](Sidebar &s) {
                   s.topics.clear();
                   s.imports.clear();
               })
            << folders << item() << item().withState("archived") << "99 9 5 21 3 4"
            << "To read 4, Later 2"
            << "article 9, video 3"
            << "a.com 7, b.com 2"
            << "p 2, c 1, o 1"
            << "";
        // The same empty sections are stale in this direction: an item that comes back could add
        // an entry to them.
        QTest::newRow("restore: topics and imports may gain the item")
            << sidebarWith([](Sidebar &s) {
                   s.topics.clear();
                   s.imports.clear();
               })
            << folders << item().withState("archived") << item() << "101 11 5 19 3 4"
            << "To read 6, Later 2"
            << "article 9, video 5"
            << "a.com 7, b.com 4"
            << "p 4, c 3, o 1"
            << "imports,topics";
        // Reading takes the item off "To read" (5 to 4) but leaves it in its kind, site and
        // folders.
        QTest::newRow("mark read: only To read")
            << sidebar << folders << item() << item().withIsRead(true) << "100 10 5 20 3 4"
            << "To read 4, Later 2" << kinds << sites << folderCounts << "";
        QTest::newRow("mark unread")
            << sidebar << folders << item().withIsRead(true) << item() << "100 10 5 20 3 4"
            << "To read 6, Later 2" << kinds << sites << folderCounts << "";
        // The item is meant for a list that the sidebar does not show. There is no count to lower,
        // so the section is marked stale.
        QTest::newRow("mark read: no To read list")
            << sidebarWith([](Sidebar &s) { s.lists.removeFirst(); }) << folders << item()
            << item().withIsRead(true) << "100 10 5 20 3 4"
            << "Later 2" << kinds << sites << folderCounts << "lists";
        // An empty lists section gets no exception here, unlike empty topics and imports when an
        // item leaves.
        QTest::newRow("mark read: no lists at all")
            << sidebarWith([](Sidebar &s) { s.lists.clear(); }) << folders << item()
            << item().withIsRead(true) << "100 10 5 20 3 4"
            << "" << kinds << sites << folderCounts << "lists";
        // With unknown intents the item might be on "To read", so a change of the read flag leaves
        // the lists in doubt.
        QTest::newRow("mark read: intents unknown, no lists")
            << sidebarWith([](Sidebar &s) { s.lists.clear(); }) << folders
            << itemWith([](Facts &f) { f.intents.reset(); }) << itemWith([](Facts &f) {
                   f.intents.reset();
                   f.isRead = true;
               })
            << "100 10 5 20 3 4"
            << "" << kinds << sites << folderCounts << "lists";
        // Unknown intents leave the lists completely untouched: even "Empty 0" stays, where a
        // worked-out section would drop it. The folder count is still adjusted, from "o 1" to "o
        // 2".
        QTest::newRow("folder change: intents unknown, lists shown")
            << sidebar << folders << itemWith([](Facts &f) { f.intents.reset(); })
            << itemWith([](Facts &f) {
                   f.intents.reset();
                   f.folderIds = QSet<QString> {"c", "o"};
               })
            << "100 10 5 20 3 4"
            << "To read 5, Later 2, Empty 0" << kinds << sites << "p 3, c 2, o 2"
            << "lists";
        // No entry is made up for "New"; the known lists keep their numbers and the section is
        // marked stale.
        QTest::newRow("restore onto a list the sidebar does not show")
            << sidebar << folders << itemWith([](Facts &f) {
                   f.intents = QStringList {"New"};
                   f.state = "archived";
               })
            << itemWith([](Facts &f) { f.intents = QStringList {"New"}; }) << "101 11 5 19 3 4"
            << lists << "article 9, video 5"
            << "a.com 7, b.com 4"
            << "p 4, c 3, o 1"
            << "imports,lists,topics";
        // An adult item counts under hidden instead of everything. Trashing it moves hidden from 3
        // to 2 and trash from 4 to 5, and no other section held it.
        QTest::newRow("trash an adult item")
            << sidebar << folders << itemWith([](Facts &f) { f.contentRating = "adult"; })
            << itemWith([](Facts &f) {
                   f.contentRating = "adult";
                   f.state = "trashed";
               })
            << "100 10 5 20 2 5" << lists << kinds << sites << folderCounts << "";
        // Hidden counts an adult item both while archived and while active, so nothing moves:
        // archived stays at 20 and hidden at 3.
        QTest::newRow("restore an archived adult item")
            << sidebar << folders << itemWith([](Facts &f) {
                   f.contentRating = "adult";
                   f.state = "archived";
               })
            << itemWith([](Facts &f) { f.contentRating = "adult"; }) << "100 10 5 20 3 4" << lists
            << kinds << sites << folderCounts << "";
        // An archived item was already out of the lists, kinds, sites and folders, so only
        // archived (20 to 19) and trash (4 to 5) change.
        QTest::newRow("trash an archived item")
            << sidebar << folders << item().withState("archived") << item().withState("trashed")
            << "100 10 5 19 3 5" << lists << kinds << sites << folderCounts << "";

        // Recent stays at 10 while everything falls to 99: a date equal to the cutoff is already
        // outside.
        QTest::newRow("first saved at the cutoff is not recent")
            << sidebar << folders << itemWith([](Facts &f) { f.firstSavedAt = atTheCutoff; })
            << itemWith([](Facts &f) {
                   f.firstSavedAt = atTheCutoff;
                   f.state = "archived";
               })
            << "99 10 5 21 3 4"
            << "To read 4, Later 2"
            << "article 9, video 3"
            << "a.com 7, b.com 2"
            << "p 2, c 1, o 1"
            << "imports,topics";
        // Without the date it cannot be told whether recent held the item, so the number is left
        // alone and marked stale.
        QTest::newRow("first saved unknown")
            << sidebar << folders << itemWith([](Facts &f) { f.firstSavedAt.reset(); })
            << itemWith([](Facts &f) {
                   f.firstSavedAt.reset();
                   f.state = "archived";
               })
            << "99 10 5 21 3 4"
            << "To read 4, Later 2"
            << "article 9, video 3"
            << "a.com 7, b.com 2"
            << "p 2, c 1, o 1"
            << "imports,recent,topics";
        // Viewed counts active items only, so archiving takes this one out: 5 to 4.
        QTest::newRow("archive a viewed item")
            << sidebar << folders << itemWith([](Facts &f) { f.viewed = true; })
            << itemWith([](Facts &f) {
                   f.viewed = true;
                   f.state = "archived";
               })
            << "99 9 4 21 3 4"
            << "To read 4, Later 2"
            << "article 9, video 3"
            << "a.com 7, b.com 2"
            << "p 2, c 1, o 1"
            << "imports,topics";
        // A count of 0 cannot have included the item, so viewed is certain even though the fact is
        // unknown.
        QTest::newRow("viewed unknown, none shown, item leaves")
            << sidebarWith([](Sidebar &s) { s.counts.viewed = 0; }) << folders
            << itemWith([](Facts &f) { f.viewed.reset(); }) << itemWith([](Facts &f) {
                   f.viewed.reset();
                   f.state = "archived";
               })
            << "99 9 0 21 3 4"
            << "To read 4, Later 2"
            << "article 9, video 3"
            << "a.com 7, b.com 2"
            << "p 2, c 1, o 1"
            << "imports,topics";
        // With 5 viewed items shown, this one may or may not be among them: the number stays and
        // is marked stale.
        QTest::newRow("viewed unknown, item leaves")
            << sidebar << folders << itemWith([](Facts &f) { f.viewed.reset(); })
            << itemWith([](Facts &f) {
                   f.viewed.reset();
                   f.state = "archived";
               })
            << "99 9 5 21 3 4"
            << "To read 4, Later 2"
            << "article 9, video 3"
            << "a.com 7, b.com 2"
            << "p 2, c 1, o 1"
            << "imports,topics,viewed";

        // A shown count may lag behind. The three that would fall stop at 0, while archived still
        // rises to 1.
        QTest::newRow("counts never fall below 0")
            << sidebarWith([](Sidebar &s) { s.counts = {0, 0, 0, 0, 0, 0}; }) << folders << item()
            << item().withState("archived") << "0 0 0 1 0 0"
            << "To read 4, Later 2"
            << "article 9, video 3"
            << "a.com 7, b.com 2"
            << "p 2, c 1, o 1"
            << "imports,topics";
        // Entries that reach 0 vanish from lists, kinds and sites, but a folder exists without
        // items and stays as "c 0".
        QTest::newRow("list, kind and site at 0 drop out; a folder at 0 stays")
            << sidebarWith([](Sidebar &s) {
                   s.lists[0].count = 1;
                   s.kinds[1].n = 1;
                   s.sites[1].count = 1;
               })
            << "single" << item() << item().withState("archived") << "99 9 5 21 3 4"
            << "Later 2"
            << "article 9"
            << "a.com 7"
            << "c 0"
            << "imports,topics";

        // With kindKnown off, a missing kind id means "not told" and not "no kind", so the kinds
        // keep their numbers and are marked stale.
        QTest::newRow("kinds unknown: facts from a detail")
            << sidebar << folders << itemWith([](Facts &f) { f.kindKnown = false; })
            << itemWith([](Facts &f) {
                   f.kindKnown = false;
                   f.state = "archived";
               })
            << "99 9 5 21 3 4"
            << "To read 4, Later 2" << kinds << "a.com 7, b.com 2"
            << "p 2, c 1, o 1"
            << "imports,kinds,topics";
        // An entry needs a label, which the sidebar has no example of for this id. The kind is not
        // added, and the section is marked stale.
        QTest::newRow("restore with a kind the sidebar lacks")
            << sidebar << folders << itemWith([](Facts &f) {
                   f.kindId = "podcast";
                   f.state = "archived";
               })
            << itemWith([](Facts &f) { f.kindId = "podcast"; }) << "101 11 5 19 3 4"
            << "To read 6, Later 2" << kinds << "a.com 7, b.com 4"
            << "p 4, c 3, o 1"
            << "imports,kinds,topics";
        // The id "none" is known and belongs to no entry, so kinds stays unchanged without
        // becoming stale.
        QTest::newRow("kind \"none\" is no kind")
            << sidebar << folders << itemWith([](Facts &f) {
                   f.kindId = "none";
                   f.state = "archived";
               })
            << itemWith([](Facts &f) { f.kindId = "none"; }) << "101 11 5 19 3 4"
            << "To read 6, Later 2" << kinds << "a.com 7, b.com 4"
            << "p 4, c 3, o 1"
            << "imports,topics";
        // Archiving brings essay from 4 to 3, level with the others. The labels then order as
        // Étude, Videos, Zines; plain code point order would put the accented letter last.
        QTest::newRow("kinds of equal count sort by label in the locale")
            << sidebarWith([](Sidebar &s) {
                   s.kinds = {{"essay", "Étude", 4}, {"zine", "Zines", 3}, {"video", "Videos", 3}};
               })
            << folders << itemWith([](Facts &f) { f.kindId = "essay"; }) << itemWith([](Facts &f) {
                   f.kindId = "essay";
                   f.state = "archived";
               })
            << "99 9 5 21 3 4"
            << "To read 4, Later 2"
            << "essay 3, video 3, zine 3"
            << "a.com 7, b.com 2"
            << "p 2, c 1, o 1"
            << "imports,topics";

        // Two sites are few enough to be the whole list, so a missing site must have had 0 and can
        // be added with 1.
        QTest::newRow("restore from a site the sidebar lacks")
            << sidebar << folders << itemWith([](Facts &f) {
                   f.siteKey = "c.com";
                   f.state = "archived";
               })
            << itemWith([](Facts &f) { f.siteKey = "c.com"; }) << "101 11 5 19 3 4"
            << "To read 6, Later 2"
            << "article 9, video 5"
            << "a.com 7, b.com 3, c.com 1"
            << "p 4, c 3, o 1"
            << "imports,topics";
        // The restored item lifts a.com from 3 to 4, level with b.com, and the key decides: a.com
        // moves to the front.
        QTest::newRow("sites of equal count sort by key") << sidebarWith([](Sidebar &s) {
            s.sites = {{"b.com", 4}, {"a.com", 3}};
        }) << folders << itemWith([](Facts &f) {
            f.siteKey = "a.com";
            f.state = "archived";
        }) << itemWith([](Facts &f) { f.siteKey = "a.com"; })
                                                          << "101 11 5 19 3 4"
                                                          << "To read 6, Later 2"
                                                          << "article 9, video 5"
                                                          << "a.com 4, b.com 4"
                                                          << "p 4, c 3, o 1"
                                                          << "imports,topics";
        // In a cut-off list a missing site may already have items below the cut. Its count is
        // unknown, so the list stays as it is and is marked stale.
        QTest::newRow("restore from an unlisted site of a cut-off list")
            << sidebarWith([](Sidebar &s) { s.sites = twelveSites(); }) << folders
            << itemWith([](Facts &f) {
                   f.siteKey = "z.com";
                   f.state = "archived";
               })
            << itemWith([](Facts &f) { f.siteKey = "z.com"; }) << "101 11 5 19 3 4"
            << "To read 6, Later 2"
            << "article 9, video 5" << describeSites(twelveSites()) << "p 4, c 3, o 1"
            << "imports,sites,topics";
        // The known count still falls, from 3 to 2. A site below the cut may now have more than
        // that, so the list is marked stale as well.
        QTest::newRow("leaving the smallest site of a cut-off list")
            << sidebarWith([](Sidebar &s) { s.sites = twelveSites(); }) << folders << item()
            << item().withState("archived") << "99 9 5 21 3 4"
            << "To read 4, Later 2"
            << "article 9, video 3" << describeSites(twelveSites()).replace("b.com 3", "b.com 2")
            << "p 2, c 1, o 1"
            << "imports,sites,topics";
        // s00.com falls from 20 to 19, level with s01.com, and keeps its place by key. It is far
        // above the last entry with 3, so no unlisted site can replace it and nothing is stale.
        QTest::newRow("leaving a large site of a cut-off list")
            << sidebarWith([](Sidebar &s) { s.sites = twelveSites(); }) << folders
            << itemWith([](Facts &f) { f.siteKey = "s00.com"; }) << itemWith([](Facts &f) {
                   f.siteKey = "s00.com";
                   f.state = "archived";
               })
            << "99 9 5 21 3 4"
            << "To read 4, Later 2"
            << "article 9, video 3"
            << describeSites(twelveSites()).replace("s00.com 20", "s00.com 19") << "p 2, c 1, o 1"
            << "imports,topics";
        // An item without a site was in no site's count, so the section stays certain.
        QTest::newRow("no site key")
            << sidebar << folders << itemWith([](Facts &f) { f.siteKey.reset(); })
            << itemWith([](Facts &f) {
                   f.siteKey.reset();
                   f.state = "archived";
               })
            << "99 9 5 21 3 4"
            << "To read 4, Later 2"
            << "article 9, video 3" << sites << "p 2, c 1, o 1"
            << "imports,topics";

        // Only the added folder counts up, from 1 to 2; "c" held the item before and after.
        QTest::newRow("file into another folder")
            << sidebar << folders << item() << item().withFolderIds(QSet<QString> {"c", "o"})
            << "100 10 5 20 3 4" << lists << kinds << sites << "p 3, c 2, o 2"
            << "";
        // "p" stays at 3: it counted the item through "c" before and counts it directly now. Only
        // "c" falls, from 2 to 1.
        QTest::newRow("move from a sub-folder to its parent")
            << sidebar << folders << item() << item().withFolderIds(QSet<QString> {"p"})
            << "100 10 5 20 3 4" << lists << kinds << sites << "p 3, c 1, o 1"
            << "";
        // An empty set is a known fact, "in no folder", so both "c" and "p" fall and nothing is
        // stale.
        QTest::newRow("take out of every folder")
            << sidebar << folders << item() << item().withFolderIds(QSet<QString>())
            << "100 10 5 20 3 4" << lists << kinds << sites << "p 2, c 1, o 1"
            << "";
        // "gone" has no entry to count up and its parents are unknown, so the folders are marked
        // stale.
        QTest::newRow("file into a folder the tree lacks")
            << sidebar << folders << item() << item().withFolderIds(QSet<QString> {"c", "gone"})
            << "100 10 5 20 3 4" << lists << kinds << sites << folderCounts << "folders";
        // Without the earlier folders there is no difference to work out, so even the known new
        // folder "o" is not raised.
        QTest::newRow("folders unknown before")
            << sidebar << folders << item().withFolderIds(std::nullopt)
            << item().withFolderIds(QSet<QString> {"o"}) << "100 10 5 20 3 4" << lists << kinds
            << sites << folderCounts << "folders";
        // The item drops out of whatever folders held it, and those are unknown, so the numbers
        // stay and are marked stale.
        QTest::newRow("folders unknown on both sides, item leaves")
            << sidebar << folders << item().withFolderIds(std::nullopt)
            << item().withFolderIds(std::nullopt).withState("archived") << "99 9 5 21 3 4"
            << "To read 4, Later 2"
            << "article 9, video 3"
            << "a.com 7, b.com 2" << folderCounts << "folders,imports,topics";
        // Folder counts do not depend on the read flag, so unknown folders do no harm here.
        QTest::newRow("folders unknown on both sides, read flag")
            << sidebar << folders << item().withFolderIds(std::nullopt)
            << item().withFolderIds(std::nullopt).withIsRead(true) << "100 10 5 20 3 4"
            << "To read 4, Later 2" << kinds << sites << folderCounts << "";
        QTest::newRow("folders unknown after")
            << sidebar << folders << item() << item().withFolderIds(std::nullopt)
            << "100 10 5 20 3 4" << lists << kinds << sites << folderCounts << "folders";
        // Folders count active items only, so moving an archived one changes no number.
        QTest::newRow("folder change of an archived item")
            << sidebar << folders << item().withState("archived")
            << item().withState("archived").withFolderIds(QSet<QString> {"o"}) << "100 10 5 20 3 4"
            << lists << kinds << sites << folderCounts << "";
        // Filing into "a" also counts for its parent "b", whose parent is "a" again. The walk must
        // stop there, with each folder raised once, from 1 to 2.
        QTest::newRow("a parent loop ends")
            << sidebar << "loop" << item().withFolderIds(QSet<QString>())
            << item().withFolderIds(QSet<QString> {"a"}) << "100 10 5 20 3 4" << lists << kinds
            << sites << "a 2, b 2"
            << "";
    }

    void apply()
    {
        QFETCH(Sidebar, sidebar);
        QFETCH(QString, folders);
        QFETCH(Facts, from);
        QFETCH(Facts, to);

        // The time is passed in, so what counts as recent does not depend on the day the test
        // runs.
        const CountDelta::Result result
            = CountDelta::apply(sidebar, folderTree(folders), from, to, now);

        // QTEST compares with the column of that name in the current row.
        QTEST(describe(result.sidebar.counts), "counts");
        QTEST(describeLists(result.sidebar.lists), "lists");
        QTEST(describeKinds(result.sidebar.kinds), "kinds");
        QTEST(describeSites(result.sidebar.sites), "sites");
        QTEST(describeFolders(result.folders), "folderCounts");
        QTEST(describe(result.stale), "stale");
        // Topics and imports must come back unchanged in every row: they can be marked stale, but
        // their numbers are not touched.
        QCOMPARE(json(result.sidebar.topics), json(sidebar.topics));
        QCOMPARE(json(result.sidebar.imports), json(sidebar.imports));
    }

    // No facts are passed for a new item, so only what holds for a fresh save is counted:
    // everything 10 to 11 and recent 2 to 3. The sections that depend on its content are marked
    // stale.
    void applyNewItem()
    {
        const Sidebar sidebar = sidebarWith([](Sidebar &s) { s.counts = {10, 2, 5, 20, 3, 4}; });
        const CountDelta::Result result = CountDelta::applyNewItem(sidebar, folderTree());
        QCOMPARE(describe(result.sidebar.counts), "11 3 5 20 3 4");
        // Compared with the full original: "Empty" at 0 stays here, while apply drops it.
        QCOMPARE(result.sidebar.lists, sidebar.lists);
        QCOMPARE(result.sidebar.sites, sidebar.sites);
        QCOMPARE(result.sidebar.kinds, sidebar.kinds);
        QCOMPARE(json(result.folders), json(folderTree()));
        QCOMPARE(describe(result.stale), "kinds,lists,sites,topics");
    }

    // The openedHere column says whether the item was opened in this app, which the row from the
    // service may not know yet.
    void factsFromRow_data()
    {
        QTest::addColumn<std::optional<QString>>("tags");
        QTest::addColumn<std::optional<bool>>("viewed");
        QTest::addColumn<bool>("openedHere");
        QTest::addColumn<QStringList>("intents");
        QTest::addColumn<bool>("hasTopics");
        QTest::addColumn<std::optional<bool>>("factsViewed");

        QTest::newRow("intents in tag order, topics")
            << std::optional<QString>("topic:Cooking|intent:Later|intent:To read")
            << std::optional<bool>(true) << false << QStringList {"Later", "To read"} << true
            << std::optional<bool>(true);
        // Tags are given and none is a topic, so hasTopics is a definite false.
        QTest::newRow("only intents")
            << std::optional<QString>("intent:Later") << std::optional<bool>(false) << false
            << QStringList {"Later"} << false << std::optional<bool>(false);
        // Opening the item here overrides a "not viewed" in the row. Missing tags mean no intents
        // and no topics, both known.
        QTest::newRow("no tags, opened here")
            << std::optional<QString>() << std::optional<bool>(false) << true << QStringList()
            << false << std::optional<bool>(true);
        // A tag without a prefix counts as a topic. An untold viewed stays unknown even though
        // openedHere is true.
        QTest::newRow("viewed not told stays unknown")
            << std::optional<QString>("news") << std::optional<bool>() << true << QStringList()
            << true << std::optional<bool>();
    }

    void factsFromRow()
    {
        QFETCH(std::optional<QString>, tags);
        QFETCH(std::optional<bool>, viewed);
        QFETCH(bool, openedHere);

        BrowseRow row;
        row.state = "archived";
        row.contentRating = "safe";
        row.firstSavedAt = threeDaysAgo;
        // A read time is what makes isRead true.
        row.readAt = "2024-06-13T08:00:00Z";
        row.siteKey = "a.com";
        row.kindId = "article";
        row.kindKnown = true;
        row.tags = tags;
        row.viewed = viewed;
        const Facts facts = Facts::fromRow(row, QSet<QString> {"f"}, openedHere);

        QCOMPARE(facts.state, "archived");
        QCOMPARE(facts.isRead, true);
        QCOMPARE(facts.firstSavedAt, threeDaysAgo);
        QCOMPARE(facts.siteKey, "a.com");
        QCOMPARE(facts.kindId, "article");
        QVERIFY(facts.kindKnown);
        QCOMPARE(facts.folderIds, QSet<QString> {"f"});
        // Dereferenced because a row gives known intents, if only an empty list.
        QTEST(*facts.intents, "intents");
        QTEST(*facts.hasTopics, "hasTopics");
        QTEST(facts.viewed, "factsViewed");
    }

    void factsFromDetail()
    {
        ItemDetail detail;
        detail.state = "active";
        detail.contentRating = "safe";
        detail.siteKey = "a.com";
        // The topic sits between two intents, so the intents must be picked out by type and keep
        // their order.
        detail.tags = {{"1", "Later", "ai", QStringLiteral("intent")},
                       {"2", "Food/Baking", "ai", QStringLiteral("topic")},
                       {"3", "To read", "user", QStringLiteral("intent")}};
        detail.folders = QList<ItemFolder> {{"f1", "One"}, {"f2", "Two"}};

        Facts facts = Facts::fromDetail(detail);
        QCOMPARE(facts.intents, (QStringList {"Later", "To read"}));
        QCOMPARE(facts.hasTopics, true);
        QCOMPARE(facts.folderIds, (QSet<QString> {"f1", "f2"}));
        QCOMPARE(facts.isRead, false);
        // This detail leaves the first save, the kind and viewed unknown, which is where the stale
        // rows of the table get their cases.
        QCOMPARE(facts.firstSavedAt, std::nullopt);
        QVERIFY(!facts.kindKnown);
        QCOMPARE(facts.kindId, std::nullopt);
        QCOMPARE(facts.viewed, std::nullopt);

        // One tag without a type could be either an intent or a topic, so both facts become
        // unknown, although the other three tags are typed.
        detail.tags.append({"4", "Mystery", "ai", std::nullopt});
        // Folders not told are unknown and must not turn into an empty set, which would mean "in
        // no folder".
        detail.folders.reset();
        facts = Facts::fromDetail(detail);
        QCOMPARE(facts.intents, std::nullopt);
        QCOMPARE(facts.hasTopics, std::nullopt);
        QCOMPARE(facts.folderIds, std::nullopt);
    }

    // Each with... method must match a direct edit of that one field, which also shows that the
    // other fields are carried over.
    void withChangesOneField()
    {
        const Facts facts = item();
        QCOMPARE(facts.withState("trashed"), itemWith([](Facts &f) { f.state = "trashed"; }));
        QCOMPARE(facts.withIsRead(true), itemWith([](Facts &f) { f.isRead = true; }));
        QCOMPARE(facts.withFolderIds(std::nullopt),
                 itemWith([](Facts &f) { f.folderIds.reset(); }));
    }

    void sectionNames()
    {
        QStringList names;
        // Goes through the sections in their listed order, so a new section has to be added to the
        // expected names below.
        for (Section section : CountDelta::allSections()) {
            names.append(CountDelta::sectionName(section));
            QCOMPARE(CountDelta::sectionFromName(names.last()), section);
        }
        QCOMPARE(names,
                 (QStringList {"recent", "viewed", "lists", "topics", "kinds", "sites", "imports",
                               "folders", "raced"}));
        // Names are matched with their exact case, and an unknown one gives nullopt instead of a
        // default section.
        QCOMPARE(CountDelta::sectionFromName(u"Recent"), std::nullopt);
        QCOMPARE(CountDelta::sectionFromName(u""), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestCountDelta)
#include "tst_countdelta.moc"
