// The sidebar's lines: the tree from the sidebar record, the folders, the place and the sidebar
// state; the filter results; the footer; the colours of tree dots and lines.

#include "appmodelfixture.h"
#include "awaittask.h"

#include "appcore/sidebarlines.h"
#include "appcore/sidebarstate.h"
#include "records/tile.h"

#include <QTest>

using namespace mavix;
using namespace mavix::test;

namespace {

using Lines = QList<SidebarItem>;

// Keeps the order of the lines, so comparing the result with a list of ids checks order, presence
// and absence in one go.
QStringList idsOf(const Lines &lines)
{
    QStringList ids;
    for (const SidebarItem &line : lines)
        ids << line.id;
    return ids;
}

// Returns the first match as a pointer into the given list, or null when no line has the id. The
// list must outlive the pointer, so keep it in a variable and don't pass a temporary.
const SidebarItem *find(const Lines &lines, const QString &id)
{
    for (const SidebarItem &line : lines)
        if (line.id == id)
            return &line;
    return nullptr;
}

// Hands out a copy, so it can be called on a temporary such as SidebarLines::tree(s). A missing id
// ends the whole test program through qFatal, not just the running test; where a line may rightly
// be absent, use find.
SidebarItem lineOf(const Lines &lines, const QString &id)
{
    const SidebarItem *line = find(lines, id);
    if (!line)
        qFatal("no line %s", qPrintable(id));
    return *line;
}

// Nothing shut, nothing open.
SidebarSource source(std::optional<Sidebar> sidebar = sampleSidebar(),
                     QList<Folder> folders = sampleFolders())
{
    // The place is Everything, which lies outside the archive, hidden and trash views, so the
    // place alone does not open the more row. Tests change the fields they need on the returned
    // value.
    return {std::move(sidebar), std::move(folders), Place::everything(), {}};
}

// Numbers run from 1, and each topic has one child whose id adds a "c": topics(2) gives T1 with
// child T1c and T2 with child T2c. The child lets a test tell top-level topics from nested ones.
QList<SidebarTopic> topics(int count)
{
    QList<SidebarTopic> out;
    for (int i = 1; i <= count; ++i) {
        const QString id = QStringLiteral("T%1").arg(i);
        out.append({id, QStringLiteral("Topic %1").arg(i), i, {{id + "c", "Leaf", 1, {}}}});
    }
    return out;
}

// Work > (Inbox > Old, Later); Café at the top.
QList<Folder> workFolders()
{
    // Built from the innermost folder outwards, because each parent takes a copy of its children:
    // a change to old after inbox is made would not reach the tree. Home (F5) is the second top
    // folder and has no children.
    Folder old {"F3", "Old", "F2", 1, {}};
    Folder inbox {"F2", "Inbox", "F1", 2, {old}};
    Folder later {"F4", "Later", "F1", 1, {}};
    return {{"F1", "Work", std::nullopt, 4, {inbox, later}}, {"F5", "Home", std::nullopt, 1, {}}};
}

} // namespace

// Most tests build a SidebarSource, change its look or place, and compare the lines that
// SidebarLines makes of it; the last one goes through the app model. Line ids carry a prefix for
// their sort: "t:" for a toggle, "a:" for an action, "g:" for a filter caption, "mine:" for a
// folder. A slot ending in _data supplies the rows for the slot of the same name.
class TestSidebarLines : public QObject
{
    Q_OBJECT

private slots:
    // A missing sidebar record still gives the fixed lines and the folders, which arrive
    // separately from the record. Sections that are filled from the record are left out, headers
    // included.
    void beforeTheFirstLoad()
    {
        const Lines lines = SidebarLines::items(source(std::nullopt));
        QCOMPARE(idsOf(lines),
                 QStringList({"home", "everything", "recent", "viewed", "t:more", "t:sec:folders",
                              "mine:F1", "a:newfolder", "plan", "settings", "a:keys"}));
        // Counts come from the record, so without one a line must show no number rather than 0.
        // Folder lines are exempt, as they bring their own counts.
        for (const SidebarItem &line : lines)
            QVERIFY2(!line.count || line.id.startsWith("mine:"), qPrintable(line.id));
        const SidebarItem everything = lineOf(lines, "everything");
        QCOMPARE(everything.label, QStringLiteral("Everything"));
        // A line that leads somewhere carries its target twice: as the stop and as the plain
        // place. Both must name the same place.
        QCOMPARE(everything.stop, std::optional(SidebarStop::place(Place::everything())));
        QCOMPARE(everything.place, std::optional(Place::everything()));
    }

    void theFullTree()
    {
        SidebarSource all = source();
        // These are caret keys, not line ids: "t:T1" opens the line "topic:T1" and "imp:I1" opens
        // "import:I1". Don't mistake "t:T1" for the id of a toggle line, which is "t:" followed by
        // the toggle's key, as in "t:sec:topics".
        all.look.open = {"t:T1", "imp:I1"};
        const Lines lines = SidebarLines::tree(all);
        QCOMPARE(idsOf(lines), QStringList({"home",         "everything",       "recent",
                                            "viewed",       "t:more",           "t:sec:folders",
                                            "mine:F1",      "a:newfolder",      "t:sec:lists",
                                            "list:L1",      "t:sec:kinds",      "kind:K1",
                                            "t:sec:topics", "topic:T1",         "topic:T2",
                                            "t:sec:sites",  "site:example.com", "t:sec:imports",
                                            "import:I1",    "folder:I1/a"}));

        // The expected item starts from the defaults and sets only what the line should have, so
        // whatever is not named here is expected to be at its default.
        SidebarItem home;
        home.id = "home";
        home.stop = SidebarStop::place(Place::home());
        home.place = Place::home();
        home.label = "Home";
        QCOMPARE(lineOf(lines, "home"), home);

        // The expanded flag is set to false rather than left empty, since empty means that the
        // line cannot open at all. While shut, the label names the three lines it hides.
        SidebarItem more;
        more.id = "t:more";
        more.stop = SidebarStop::toggle("more");
        more.label = "Archive, Hidden, Trash";
        more.expanded = false;
        QCOMPARE(lineOf(lines, "t:more"), more);

        // The toggle key has the prefix "sec:", the line id adds "t:" before it, and the set of
        // shut sections holds the bare name: "t:sec:topics", "sec:topics" and "topics" all concern
        // this header.
        SidebarItem topics;
        topics.id = "t:sec:topics";
        topics.kind = SidebarItem::Kind::header;
        topics.stop = SidebarStop::toggle("sec:topics");
        topics.label = "Topics";
        topics.note = "by Mavix";
        topics.expanded = true;
        QCOMPARE(lineOf(lines, "t:sec:topics"), topics);

        const SidebarItem list = lineOf(lines, "list:L1");
        QCOMPARE(list.count, std::optional<qint64>(2));
        // This expects a dot that has no intent, which is not the same as an empty optional,
        // meaning no dot.
        QCOMPARE(list.dot, std::optional(SidebarDot::ofIntent(std::nullopt)));
        QCOMPARE(lineOf(lines, "kind:K1").label, QStringLiteral("Recipes"));
        QCOMPARE(lineOf(lines, "site:example.com").count, std::optional<qint64>(5));
        QCOMPARE(lineOf(lines, "everything").count, std::optional<qint64>(10));
    }

    // The two lists differ only in id and name, so the tone must come from the name: "To Read"
    // gives the intent "read", while "Groceries" gives a dot without one.
    void listDotsFollowTheirTone()
    {
        Sidebar sidebar = sampleSidebar();
        sidebar.lists = {{"L1", "To Read", 1}, {"L2", "Groceries", 1}};
        const Lines lines = SidebarLines::tree(source(sidebar));
        QCOMPARE(lineOf(lines, "list:L1").dot,
                 std::optional(SidebarDot::ofIntent(QStringLiteral("read"))));
        QCOMPARE(lineOf(lines, "list:L2").dot, std::optional(SidebarDot::ofIntent(std::nullopt)));
    }

    // An empty record is not a missing one: Everything now shows a count of 0. The folders header
    // stays even without folders, because the new folder action sits beneath it.
    void emptySectionsHaveNoHeader()
    {
        const Lines lines = SidebarLines::tree(source(Sidebar(), {}));
        QCOMPARE(idsOf(lines),
                 QStringList({"home", "everything", "recent", "viewed", "t:more", "t:sec:folders",
                              "a:newfolder"}));
        QCOMPARE(lineOf(lines, "everything").count, std::optional<qint64>(0));
    }

    // Rows with showMore off but expanded on are those whose place is one of the three tucked-away
    // views: the row opens by itself so that the current place has a visible line. Home and
    // Everything don't force it open.
    void theMoreRow_data()
    {
        QTest::addColumn<bool>("showMore");
        QTest::addColumn<Place>("place");
        QTest::addColumn<bool>("expanded");

        QTest::newRow("shut") << false << Place::everything() << false;
        QTest::newRow("shown") << true << Place::everything() << true;
        QTest::newRow("in the trash") << false << Place::view(ViewID::trash()) << true;
        QTest::newRow("in the archive") << false << Place::view(ViewID::archived()) << true;
        QTest::newRow("hidden") << false << Place::view(ViewID::hidden()) << true;
        QTest::newRow("at home") << false << Place::home() << false;
    }

    void theMoreRow()
    {
        QFETCH(bool, showMore);
        QFETCH(Place, place);
        QFETCH(bool, expanded);
        SidebarSource s = source();
        s.look.showMore = showMore;
        s.place = place;
        const Lines lines = SidebarLines::tree(s);
        const SidebarItem more = lineOf(lines, "t:more");
        QCOMPARE(more.expanded, std::optional(expanded));
        // The label says what a press will do once open ("Less") and what is hidden while shut.
        QCOMPARE(more.label,
                 expanded ? QStringLiteral("Less") : QStringLiteral("Archive, Hidden, Trash"));
        // The trash line stands for all three here; the slice below then checks the full group in
        // the open case.
        QCOMPARE(bool(find(lines, "trash")), expanded);
        if (expanded) {
            const QStringList ids = idsOf(lines);
            const qsizetype at = ids.indexOf("t:more");
            // Four ids from the more row on: the row itself, then its three lines directly beneath
            // it in this fixed order.
            QCOMPARE(ids.mid(at, 4), QStringList({"t:more", "archived", "hidden", "trash"}));
            QCOMPARE(lineOf(lines, "hidden").count, std::optional<qint64>(1));
            QCOMPARE(lineOf(lines, "archived").label, QStringLiteral("Archive"));
        }
    }

    // The limit is ten top-level topics. Ten fit and need no toggle; with eleven, ten are shown
    // and the toggle gives the full number, 11. An empty toggle text means that no such line is
    // expected.
    void theTopicsToggle_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("showAll");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("toggle");

        QTest::newRow("ten") << 10 << false << 10 << QString();
        QTest::newRow("eleven") << 11 << false << 10 << "Show all 11";
        QTest::newRow("eleven, all") << 11 << true << 11 << "Show fewer";
    }

    void theTopicsToggle()
    {
        QFETCH(int, count);
        QFETCH(bool, showAll);
        QFETCH(int, shown);
        QFETCH(QString, toggle);
        Sidebar sidebar = sampleSidebar();
        sidebar.topics = topics(count);
        SidebarSource s = source(sidebar);
        s.look.showAllTopics = showAll;
        // An open topic shows its child, which counts for neither rule.
        s.look.open = {"t:T1"};
        const Lines lines = SidebarLines::tree(s);
        // The open topic's child also has an id starting with "topic:", so the depth must be
        // checked too. With eleven topics all shown there are twelve such lines, of which eleven
        // count.
        int topLevel = 0;
        for (const SidebarItem &line : lines)
            topLevel += line.id.startsWith("topic:") && line.depth == 0 ? 1 : 0;
        QCOMPARE(topLevel, shown);
        QVERIFY(find(lines, "topic:T1c"));
        // Uses find because the line is rightly absent in the row with ten topics; absence then
        // compares as an empty label.
        const SidebarItem *line = find(lines, "t:topics:all");
        QCOMPARE(line ? line->label : QString(), toggle);
        if (line) {
            QCOMPARE(line->stop, std::optional(SidebarStop::toggle("topics:all")));
            // The toggle closes the topics section, so it stands directly before the header of the
            // next section, Sites.
            QCOMPARE(idsOf(lines).indexOf("t:topics:all"), idsOf(lines).indexOf("t:sec:sites") - 1);
        }
    }

    // Each row names a section and lines that must vanish with it. For the folders that includes
    // the new folder action, not just the folders themselves.
    void shutSectionsKeepTheirHeader_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QStringList>("gone");

        QTest::newRow("folders") << "folders" << QStringList({"mine:F1", "a:newfolder"});
        QTest::newRow("lists") << "lists" << QStringList({"list:L1"});
        QTest::newRow("kinds") << "kinds" << QStringList({"kind:K1"});
        QTest::newRow("topics") << "topics" << QStringList({"topic:T1"});
        QTest::newRow("sites") << "sites" << QStringList({"site:example.com"});
        QTest::newRow("imports") << "imports" << QStringList({"import:I1"});
    }

    void shutSectionsKeepTheirHeader()
    {
        QFETCH(QString, section);
        QFETCH(QStringList, gone);
        SidebarSource s = source();
        // The set takes the section's bare name, without the "sec:" that the toggle key and the
        // line id carry.
        s.look.shut = {section};
        const Lines lines = SidebarLines::tree(s);
        QCOMPARE(lineOf(lines, "t:sec:" + section).expanded, std::optional(false));
        for (const QString &id : gone)
            QVERIFY2(!find(lines, id), qPrintable(id));
        // The counterpart with nothing shut: without it, a header that always reported false would
        // pass.
        QCOMPARE(lineOf(SidebarLines::tree(source()), "t:sec:" + section).expanded,
                 std::optional(true));
    }

    // A caret has three states: empty for a folder that cannot open, false for a closed one, true
    // for an open one. The key to put into the open set is "f:" plus the folder's id, whereas the
    // line id begins with "mine:".
    void foldersOpenByTheirCaretKey()
    {
        // The braces give an empty optional, so this source has no sidebar record at all, rather
        // than an empty one. The folder lines don't need it.
        SidebarSource s = source({}, workFolders());
        Lines lines = SidebarLines::tree(s);
        SidebarItem work = lineOf(lines, "mine:F1");
        QCOMPARE(work.caret, std::optional(false));
        QCOMPARE(work.caretKey, std::optional<QString>("f:F1"));
        QVERIFY(!find(lines, "mine:F2"));
        // A folder without children has no caret, open or not.
        s.look.open = {"f:F5"};
        const SidebarItem home = lineOf(SidebarLines::tree(s), "mine:F5");
        QVERIFY(!home.caret);
        QVERIFY(!home.caretKey);
        // A childless folder still counts as a tree line, even without a caret.
        QVERIFY(home.tree);
    }

    // The list has one flag per level below the top, true where a further sibling follows at that
    // level. Old (F3) has {true, false}: Later still follows its parent Inbox, but nothing follows
    // Old inside Inbox. Later is the last in Work, hence {false}; the top folder has no flags
    // although Home follows it.
    void treeLinesFlagWhatContinuesBelow()
    {
        SidebarSource s = source({}, workFolders());
        s.look.open = {"f:F1", "f:F2"};
        const Lines lines = SidebarLines::tree(s);
        // Skips the six lines ahead of the folders: home, everything, recent, viewed, the more row
        // and the folders header.
        QCOMPARE(idsOf(lines).mid(6, 5),
                 QStringList({"mine:F1", "mine:F2", "mine:F3", "mine:F4", "mine:F5"}));
        QCOMPARE(lineOf(lines, "mine:F1").lines, QList<bool>());
        QCOMPARE(lineOf(lines, "mine:F2").lines, QList<bool>({true}));
        QCOMPARE(lineOf(lines, "mine:F3").lines, QList<bool>({true, false}));
        QCOMPARE(lineOf(lines, "mine:F3").depth, 2);
        QCOMPARE(lineOf(lines, "mine:F4").lines, QList<bool>({false}));
        QCOMPARE(lineOf(lines, "mine:F2").caret, std::optional(true));
    }

    // The hue comes from the name of the topmost folder and is passed down; only the dot changes
    // with depth. Home, being a top folder, starts a hue of its own.
    void aSubtreeSharesItsTopNodesHue()
    {
        SidebarSource s = source({}, workFolders());
        s.look.open = {"f:F1", "f:F2"};
        const Lines lines = SidebarLines::tree(s);
        const double work = Tile::hue("Work");
        // Guards the test itself: if both Inbox and Old happened to have the same hue as Work,
        // folders coloured by their own names would pass the loop below unnoticed.
        QVERIFY(Tile::hue("Inbox") != work || Tile::hue("Old") != work);
        for (const QString &id : QStringList {"mine:F1", "mine:F2", "mine:F3", "mine:F4"}) {
            const SidebarItem line = lineOf(lines, id);
            QCOMPARE(line.lineHue, std::optional(work));
            QCOMPARE(line.dot, std::optional(SidebarDot::ofTree(work, line.depth)));
        }
        QCOMPARE(lineOf(lines, "mine:F5").lineHue, std::optional(Tile::hue("Home")));
    }

    // The match is case-sensitive: "chrome" gets the globe, "Chrome" gets the same fallback icon
    // as an import with no kind. Three browsers share the globe, while Safari has its own icon.
    void importLines_data()
    {
        QTest::addColumn<std::optional<QString>>("kind");
        QTest::addColumn<QString>("icon");

        QTest::newRow("safari") << std::optional<QString>("safari") << "safari";
        QTest::newRow("chrome") << std::optional<QString>("chrome") << "globe";
        QTest::newRow("Chrome") << std::optional<QString>("Chrome") << "list.bullet";
        QTest::newRow("arc") << std::optional<QString>("arc") << "globe";
        QTest::newRow("firefox") << std::optional<QString>("firefox") << "globe";
        QTest::newRow("messages") << std::optional<QString>("messages") << "message";
        QTest::newRow("whatsapp") << std::optional<QString>("whatsapp") << "bubble.left";
        QTest::newRow("none") << std::optional<QString>() << "list.bullet";
    }

    // Whether the import has folders decides its look. With folders it is a tree line with a caret
    // and a dot but no icon; without them it shows the icon for its kind and neither caret nor
    // dot.
    void importLines()
    {
        QFETCH(std::optional<QString>, kind);
        QFETCH(QString, icon);
        SidebarImport import = sampleSidebar().imports.first();
        import.kind = kind;

        // The open set is passed in directly here, with the key "imp:I1" rather than the line id
        // "import:I1".
        const Lines withFolders = SidebarLines::importRows(import, {"imp:I1"});
        const SidebarItem line = withFolders.first();
        QCOMPARE(line.caret, std::optional(true));
        QCOMPARE(line.caretKey, std::optional<QString>("imp:I1"));
        QVERIFY(!line.icon);
        QVERIFY(line.tree);
        QCOMPARE(line.count, std::optional<qint64>(import.total));
        // Import lines share one fixed hue at depth 0, unlike folders, whose hue comes from a
        // name.
        QCOMPARE(line.dot, std::optional(SidebarDot::ofTree(SidebarLines::importHue, 0)));
        // Its folders sit one level in, each top folder with a hue of its own.
        QCOMPARE(idsOf(withFolders), QStringList({"import:I1", "folder:I1/a"}));
        const SidebarItem alpha = withFolders.at(1);
        QCOMPARE(alpha.depth, 1);
        QCOMPARE(alpha.lines, QList<bool>({false}));
        QCOMPARE(alpha.caretKey, std::optional<QString>("if:I1/a"));
        QCOMPARE(alpha.lineHue, std::optional(Tile::hue("Alpha")));

        import.folders.clear();
        // The key is still in the open set, but without folders there is nothing to open, so it
        // must not bring a caret back.
        const SidebarItem plain = SidebarLines::importRows(import, {"imp:I1"}).first();
        QVERIFY(!plain.caret);
        QVERIFY(!plain.dot);
        QCOMPARE(plain.icon, std::optional(icon));
    }

    // --- Filter ---

    void filterResults_data()
    {
        // A result's note is the path of its parents, so "Work / Inbox" belongs to Old. A matching
        // parent brings its descendants along: "inbox" also lists Old, whose own name doesn't
        // match. Case and accents are ignored, so "cafe" and "CAFÉ" both find Café.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QStringList>("notes");

        QTest::newRow("inbox") << "inbox" << QStringList({"g:Your folders", "mine:F2", "mine:F3"})
                               << QStringList({"", "Work", "Work / Inbox"});
        QTest::newRow("work") << "work"
                              << QStringList(
                                     {"g:Your folders", "mine:F1", "mine:F2", "mine:F3", "mine:F4"})
                              << QStringList({"", "", "Work", "Work / Inbox", "Work"});
        QTest::newRow("cafe") << "cafe" << QStringList({"g:Lists", "list:L9"})
                              << QStringList({"", ""});
        QTest::newRow("CAFÉ") << "CAFÉ" << QStringList({"g:Lists", "list:L9"})
                              << QStringList({"", ""});
        // The trash is found although the more row is shut, and likewise the next row finds a
        // topic beyond the limit of ten.
        QTest::newRow("tra, more shut")
            << "tra" << QStringList({"g:Library", "trash"}) << QStringList({"", ""});
        QTest::newRow("twelfth topic")
            << "Topic 12" << QStringList({"g:Topics", "topic:T12", "topic:T12c"})
            << QStringList({"", "", "Topic 12"});
        QTest::newRow("closed child")
            << "soup" << QStringList({"g:Topics", "topic:T2"}) << QStringList({"", "Food"});
        QTest::newRow("groups in order")
            << "e"
            << QStringList({"g:Library", "g:Your folders", "g:Lists", "g:Kinds", "g:Topics",
                            "g:Sites", "g:Imports"})
            << QStringList();
        QTest::newRow("import folder") << "longreads" << QStringList({"g:Imports", "folder:I2/w/r"})
                                       << QStringList({"", "Bookmarks / Press"});
        // The label is "Bookmarks, March", yet the paths of its folders start with just
        // "Bookmarks".
        QTest::newRow("import") << "bookmarks"
                                << QStringList(
                                       {"g:Imports", "import:I2", "folder:I2/w", "folder:I2/w/r"})
                                << QStringList({"", "", "Bookmarks", "Bookmarks / Press"});
        // The empty notes list means that notes go unchecked in this row; the ids alone show that
        // spaces and tabs around the text are dropped.
        QTest::newRow("spaces around")
            << "  work\t"
            << QStringList({"g:Your folders", "mine:F1", "mine:F2", "mine:F3", "mine:F4"})
            << QStringList();
    }

    void filterResults()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, ids);
        QFETCH(QStringList, notes);
        Sidebar sidebar = sampleSidebar();
        sidebar.lists << SidebarList {"L9", "Café", 3};
        // The sample's topics come after the twelve generated ones, and both sets contain the ids
        // T1 and T2. For "soup" it is the note "Food" that shows the sample's T2 was found.
        sidebar.topics = topics(12) + sidebar.topics;
        SidebarImport bookmarks;
        bookmarks.id = "I2";
        bookmarks.label = "Bookmarks, March";
        ImportFolderNode longreads {"w/r", "Longreads", 1, {}};
        bookmarks.folders = {{"w", "Press", 2, {longreads}}};
        sidebar.imports << bookmarks;
        SidebarSource s = source(sidebar, workFolders());
        // Shut and closed parts are searched all the same.
        s.look.shut = {"folders", "lists", "topics", "imports"};
        s.look.filter = typed;

        Lines lines = SidebarLines::items(s);
        // The footer follows the results whatever is typed. It is checked once here and then cut
        // off, leaving only captions and results for the comparisons below.
        QCOMPARE(idsOf(lines.last(3)), QStringList({"plan", "settings", "a:keys"}));
        lines.resize(lines.size() - 3);
        QStringList got = idsOf(lines);
        // This row types "e", which matches many lines, so only the captions are kept and
        // compared. Returning early skips the checks on notes and on the first result.
        if (QTest::currentDataTag() == QLatin1String("groups in order")) {
            got.removeIf([](const QString &id) { return !id.startsWith("g:"); });
            QCOMPARE(got.join(", "), ids.join(", "));
            return;
        }
        // Joined into one string so that a failure prints both lists in full.
        QCOMPARE(got.join(", "), ids.join(", "));
        // Runs over the expected notes, not the lines, so a shorter list leaves the rest
        // unchecked. A missing note reads as empty text.
        for (qsizetype i = 0; i < notes.size(); ++i)
            QCOMPARE(lines.at(i).note.value_or(QString()), notes.at(i));
        // Every row of data starts with a caption followed by a result. The caption has no stop,
        // as it leads nowhere.
        const SidebarItem caption = lines.first();
        QCOMPARE(caption.kind, SidebarItem::Kind::group);
        QVERIFY(!caption.stop);
        // Results are flat: even one from deep inside a tree has depth 0 and neither dot nor
        // caret, its position being told by the note instead.
        const SidebarItem result = lines.at(1);
        QCOMPARE(result.kind, SidebarItem::Kind::row);
        QCOMPARE(result.stop, std::optional(SidebarStop::place(*result.place)));
        QVERIFY(!result.dot);
        QVERIFY(!result.caret);
        QCOMPARE(result.depth, 0);
    }

    // The group's caption is not itself searched: typing "library" must not bring up every line
    // under Library. The result is the note line plus the footer.
    void libraryMatchesOnlyByName()
    {
        SidebarSource s = source();
        s.look.filter = "library";
        const Lines lines = SidebarLines::items(s);
        QCOMPARE(idsOf(lines), QStringList({"note:none", "plan", "settings", "a:keys"}));
    }

    void nothingMatches()
    {
        SidebarSource s = source();
        s.look.filter = "  zebra ";
        const Lines lines = SidebarLines::items(s);
        SidebarItem none;
        none.id = "note:none";
        none.kind = SidebarItem::Kind::note;
        // The text is quoted as trimmed, without the typed spaces, between curly quotes.
        none.label = QStringLiteral("Nothing in the sidebar matches \u201Czebra\u201D.");
        QCOMPARE(lines.first(), none);
        // One note line and the three footer lines.
        QCOMPARE(lines.size(), 4);
    }

    void beforeTheLoadOnlyLibraryAndFoldersMatch()
    {
        SidebarSource s = source(std::nullopt, workFolders());
        s.look.filter = "e";
        // Calls the filter step directly, so no footer follows the results as it does with items.
        const Lines lines = SidebarLines::filtered(s, s.look.filter);
        // The more row is shut, yet Archive and Hidden are searched; Trash is absent because it
        // has no "e". Of the folders only Later and Home contain one, and the groups fed by the
        // record are missing altogether.
        QCOMPARE(idsOf(lines),
                 QStringList({"g:Library", "home", "everything", "recent", "viewed", "archived",
                              "hidden", "g:Your folders", "mine:F4", "mine:F5"}));
        QVERIFY(!lineOf(lines, "home").count);
        QVERIFY(!lineOf(lines, "viewed").count);
        QCOMPARE(lineOf(lines, "mine:F4").count, std::optional<qint64>(1));
    }

    void onlySpacesShowTheTree()
    {
        SidebarSource s = source();
        s.look.filter = " \t ";
        // Also fixes how the unfiltered list is put together: the tree first, then the footer,
        // with nothing between or after.
        QCOMPARE(SidebarLines::items(s), SidebarLines::tree(s) + SidebarLines::footer());
        // A line break is not trimmed: the filter is on.
        s.look.filter = "\n";
        QCOMPARE(SidebarLines::items(s).first().id, QStringLiteral("note:none"));
    }

    void theFooter()
    {
        const Lines footer = SidebarLines::footer();
        QCOMPARE(idsOf(footer), QStringList({"plan", "settings", "a:keys"}));
        for (const SidebarItem &line : footer)
            QVERIFY(line.footer);
        QCOMPARE(footer.at(0).place, std::optional(Place::plan()));
        QCOMPARE(footer.at(1).stop, std::optional(SidebarStop::place(Place::settings())));
        // The shortcuts line is an action, not a place, unlike the two lines before it.
        QCOMPARE(footer.at(2).stop, std::optional(SidebarStop::action("keys")));
        QCOMPARE(footer.at(2).hint, std::optional<QString>("?"));
        QCOMPARE(footer.at(2).label, QStringLiteral("Keyboard shortcuts"));
    }

    // Toggles and actions get their key behind "t:" or "a:". A place gets the id of the line that
    // shows it, with a prefix only where the tree uses one, so the folder view F1 gives "mine:F1".
    void stopLineIDs_data()
    {
        QTest::addColumn<SidebarStop>("stop");
        QTest::addColumn<QString>("id");

        QTest::newRow("toggle") << SidebarStop::toggle("sec:lists") << "t:sec:lists";
        QTest::newRow("action") << SidebarStop::action("newfolder") << "a:newfolder";
        QTest::newRow("home") << SidebarStop::place(Place::home()) << "home";
        QTest::newRow("plan") << SidebarStop::place(Place::plan()) << "plan";
        QTest::newRow("folder") << SidebarStop::place(Place::view(ViewID::folder("F1")))
                                << "mine:F1";
    }

    // The ids must agree with those the tree gives its lines; otherwise a stop could no longer be
    // matched to its line.
    void stopLineIDs()
    {
        QFETCH(SidebarStop, stop);
        QFETCH(QString, id);
        QCOMPARE(SidebarLines::stopLineID(stop), id);
    }

    // The app model's lines from what the stand-in service answered, with its sidebar state.
    void theAppModelsLinesFromTheService()
    {
        AppModelFixture fixture;
        fixture.serveSession();
        // An empty page for the browse request. The route is set up before the session is loaded
        // below.
        fixture.service.route("GET", "/api/browse", pageAnswer({}, 0));
        AppModel &model = fixture.make();
        // No folders before the first load either.
        QCOMPARE(idsOf(model.sidebarItems()).size(), 10);
        await(model.loadSession());
        SidebarState &state = model.sidebarState();
        // Opens the folder F1, so its child F2 must show up in the next call. The topic T1 stays
        // closed, which is why T2 is not among the lines.
        state.toggle("f:F1");
        const Lines lines = model.sidebarItems();
        // Kinds, Sites and Imports start shut.
        QCOMPARE(idsOf(lines),
                 QStringList({"home", "everything", "recent", "viewed", "t:more", "t:sec:folders",
                              "mine:F1", "mine:F2", "a:newfolder", "t:sec:lists", "list:L1",
                              "t:sec:kinds", "t:sec:topics", "topic:T1", "t:sec:sites",
                              "t:sec:imports", "plan", "settings", "a:keys"}));
        QCOMPARE(lineOf(lines, "mine:F2").lines, QList<bool>({false}));
        QCOMPARE(lineOf(lines, "recent").count, std::optional<qint64>(4));

        // Goes through the state's setter, and the model's next list must already reflect it. The
        // topic T2 is found inside the closed T1.
        state.setFilter("soup");
        QCOMPARE(idsOf(model.sidebarItems()),
                 QStringList({"g:Topics", "topic:T2", "plan", "settings", "a:keys"}));
        QCOMPARE(lineOf(model.sidebarItems(), "topic:T2").note, std::optional<QString>("Food"));
    }
};

// Runs with a core application only, as the lines are plain data and need no window system. The
// moc file is included below because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestSidebarLines)
#include "tst_sidebarlines.moc"
