// Navigation over a small sidebar: titles, the place order, links, going to places and the
// item that commands act on, with lists served by the stand-in service.

#include "appmodelfixture.h"
#include "appmodelseed.h"
#include "awaittask.h"

#include "appcore/sidebarstate.h"
#include "state/listmodel.h"
#include "state/searchmodel.h"

#include <QCoreApplication>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

namespace {

// Gives the row cells a Place, the type the place columns are declared with; Qt Test checks each
// cell's type against its column.
Place viewPlace(const ViewID &view)
{
    return Place::view(view);
}

// Makes an order of places comparable as text. A place with a view shows that view's raw id; one
// without shows the number of its which() value, which is where the leading "0" in the expected
// order comes from. Renumbering that enum therefore changes the expected text.
QStringList raw(const QList<Place> &places)
{
    QStringList out;
    for (const Place &place : places)
        out << (place.viewID() ? place.viewID()->raw()
                               : QString::number(static_cast<int>(place.which())));
    return out;
}

} // namespace

// Qt Test pairs each slot with the _data slot of the same name and runs it once per row. Each run
// builds a fixture and a model of its own, so no place, page or request carries over from one row
// to the next.
class TestAppModelNavigation : public QObject
{
    Q_OBJECT

private slots:
    void title_data();
    void title();
    void placeOrder_data();
    void placeOrder();
    void handleLink_data();
    void handleLink();
    void searchLinkSetsFind();
    void planLinkBringsTheWindowForward();
    void clipboardIsReadOnceTheWindowIsForward();
    void choosingHomeAgainClosesTheYear();
    void goingElsewhereClosesPagesAndRefreshesTheList();
    void currentAndPointedItem_data();
    void currentAndPointedItem();
};

// Covers both where a title is found and what stands in when it isn't: "List" or "Folder" for an
// id that the seeded data lacks, and "Topic" when there is no sidebar to look in. A site needs
// neither, since its title is the host in its own id.
void TestAppModelNavigation::title_data()
{
    QTest::addColumn<Place>("place");
    QTest::addColumn<bool>("withSidebar");
    QTest::addColumn<QString>("expected");

    QTest::newRow("home") << Place::home() << true << QStringLiteral("Home");
    QTest::newRow("fixed view") << viewPlace(ViewID::archived()) << true
                                << QStringLiteral("Archive");
    QTest::newRow("list") << viewPlace(ViewID::list("L1")) << true << QStringLiteral("Reading");
    QTest::newRow("missing list") << viewPlace(ViewID::list("L9")) << true
                                  << QStringLiteral("List");
    QTest::newRow("child topic") << viewPlace(ViewID::topic("T2")) << true
                                 << QStringLiteral("Soup");
    QTest::newRow("topic, no sidebar")
        << viewPlace(ViewID::topic("T1")) << false << QStringLiteral("Topic");
    // Folders are seeded apart from the sidebar, so a nested folder keeps its name with no sidebar
    // loaded.
    QTest::newRow("nested folder")
        << viewPlace(ViewID::folder("F2")) << false << QStringLiteral("Drafts");
    QTest::newRow("deleted folder")
        << viewPlace(ViewID::folder("F9")) << true << QStringLiteral("Folder");
    QTest::newRow("kind") << viewPlace(ViewID::kind("K1")) << true << QStringLiteral("Recipes");
    QTest::newRow("site") << viewPlace(ViewID::site("news.example")) << false
                          << QStringLiteral("news.example");
    QTest::newRow("import") << viewPlace(ViewID::imported("I1")) << true
                            << QStringLiteral("Pocket");
    // "Beta" is neither "a" nor "b", so the title has to come from the import's data and not from
    // the path.
    QTest::newRow("import folder")
        << viewPlace(ViewID::importFolder("I1", "a/b")) << true << QStringLiteral("Beta");
    // With no such folder the last path segment is the title. The trailing slash must not count:
    // cutting "x/gone/" after its last slash would leave an empty title.
    QTest::newRow("missing import folder, trailing slash")
        << viewPlace(ViewID::importFolder("I1", "x/gone/")) << true << QStringLiteral("gone");
    // An empty path has no last segment to fall back on, so the general word is expected.
    QTest::newRow("import folder, empty path")
        << viewPlace(ViewID::importFolder("I9", "")) << true << QStringLiteral("Import");
}

void TestAppModelNavigation::title()
{
    QFETCH(Place, place);
    QFETCH(bool, withSidebar);
    QFETCH(QString, expected);

    AppModelFixture fixture;
    AppModel &model = fixture.make();
    // Seeded in all rows, also those without a sidebar, so that a folder title can be checked on
    // its own.
    AppModelSeed::setFolders(model, sampleFolders());
    if (withSidebar)
        AppModelSeed::setSidebar(model, sampleSidebar());
    QCOMPARE(model.title(place), expected);
}

void TestAppModelNavigation::placeOrder_data()
{
    QTest::addColumn<QStringList>("shut");
    QTest::addColumn<QStringList>("expected");

    // The part before and the part after the groups are the same in both rows; what differs is the
    // middle, where kinds, topics, sites and imports stand.
    const QStringList head {"0", "everything", "recent", "viewed", "mine:F1", "mine:F2", "list:L1"};
    const QStringList tail {"archived", "hidden", "trash"};
    QTest::newRow("all open") << QStringList()
                              << head
            + QStringList {"kind:K1", "topic:T1", "site:example.com", "import:I1"} + tail;
    // All six names are shut, yet only three groups drop out of the order. The places of folders,
    // lists and topics (mine:F1, mine:F2, list:L1, topic:T1) stay although their sections are shut
    // too.
    QTest::newRow("kinds, sites and imports shut")
        << QStringList {"kinds", "sites", "imports", "folders", "lists", "topics"}
        << head + QStringList {"topic:T1"} + tail;
}

void TestAppModelNavigation::placeOrder()
{
    QFETCH(QStringList, shut);
    QFETCH(QStringList, expected);

    AppModelFixture fixture;
    AppModel &model = fixture.make();
    // Becomes a set, so the order in which a row names its shut sections has no effect.
    model.sidebarState().setShut(QSet<QString>(shut.begin(), shut.end()));
    AppModelSeed::setFolders(model, sampleFolders());
    AppModelSeed::setSidebar(model, sampleSidebar());
    QCOMPARE(raw(AppModelSeed::placeOrder(model)), expected);
}

// An absent draftValue means that no save draft may open, while one holding an empty string means
// that a draft opens with nothing in it. The two must stay distinct, or the item and place rows
// would pass for the wrong reason.
void TestAppModelNavigation::handleLink_data()
{
    QTest::addColumn<DeepLink>("link");
    QTest::addColumn<std::optional<QString>>("clipboard");
    QTest::addColumn<QStringList>("itemPath");
    QTest::addColumn<std::optional<QString>>("draftValue");
    QTest::addColumn<Place>("place");

    // Typed constants, because a bare std::nullopt in a row would not match the type of the
    // column.
    const std::optional<QString> none;
    const std::optional<QString> clip = QStringLiteral("copied text");
    QTest::newRow("item") << DeepLink(DeepLink::Item {"i1"}) << none << QStringList {"i1"} << none
                          << Place::everything();
    // The link allows the clipboard and there is text on it, but the address in the link wins.
    QTest::newRow("save with address and clipboard")
        << DeepLink(DeepLink::Save {QStringLiteral("https://a.example/"), true}) << clip
        << QStringList() << std::optional<QString>(QStringLiteral("https://a.example/"))
        << Place::everything();
    QTest::newRow("save from the clipboard")
        << DeepLink(DeepLink::Save {std::nullopt, true}) << clip << QStringList() << clip
        << Place::everything();
    QTest::newRow("save from an empty clipboard")
        << DeepLink(DeepLink::Save {std::nullopt, true}) << none << QStringList()
        << std::optional<QString>(QString()) << Place::everything();
    // The clipboard holds text here and the link does not ask for it, so the draft has to stay
    // empty.
    QTest::newRow("save, nothing given")
        << DeepLink(DeepLink::Save {std::nullopt, false}) << clip << QStringList()
        << std::optional<QString>(QString()) << Place::everything();
    QTest::newRow("place") << DeepLink(viewPlace(ViewID::topic("T1"))) << none << QStringList()
                           << none << viewPlace(ViewID::topic("T1"));
}

void TestAppModelNavigation::handleLink()
{
    QFETCH(DeepLink, link);
    QFETCH(std::optional<QString>, clipboard);
    QFETCH(QStringList, itemPath);
    QFETCH(std::optional<QString>, draftValue);
    QFETCH(Place, place);

    AppModelFixture fixture;
    fixture.desktop.clipboard = clipboard;
    AppModel &model = fixture.make();
    // Find is opened beforehand so that the last check can tell a link that closes it from one
    // that leaves it alone.
    model.presentation().setFindOpen(true);
    model.handleLink(link);

    QCOMPARE(model.itemPath(), itemPath);
    // Reduces the draft to its value without dereferencing an absent one, and keeps "no draft"
    // apart from "empty draft" in the comparison.
    QCOMPARE(model.presentation().saveDraft()
                 ? std::optional(model.presentation().saveDraft()->value)
                 : std::nullopt,
             draftValue);
    if (model.presentation().saveDraft())
        QCOMPARE(model.presentation().saveDraft()->note, QString());
    QCOMPARE(model.place(), std::optional(place));
    // An item link closes find first; the others leave it.
    QCOMPARE(model.presentation().findOpen(), !link.as<DeepLink::Item>());
}

// Sends two search links to one model. The second carries no scope and no keyword flag, so it
// shows that a link replaces the earlier search settings instead of adding to them.
void TestAppModelNavigation::searchLinkSetsFind()
{
    AppModelFixture fixture;
    AppModel &model = fixture.make();
    // The label "Soup" is the title of topic T2, which is looked up in the sidebar; without one
    // the general word would appear.
    AppModelSeed::setSidebar(model, sampleSidebar());
    model.handleLink(DeepLink(DeepLink::Search {"soup", ViewID::topic("T2"), true}));
    QVERIFY(model.presentation().findOpen());
    QCOMPARE(model.search().text(), QStringLiteral("soup"));
    QCOMPARE(model.search().scope(), std::optional(ViewID::topic("T2")));
    QCOMPARE(model.search().scopeLabel(), std::optional<QString>(QStringLiteral("Soup")));
    QVERIFY(model.search().keyword());

    model.handleLink(DeepLink(DeepLink::Search {"tea", std::nullopt, false}));
    QCOMPARE(model.search().scope(), std::nullopt);
    QCOMPARE(model.search().scopeLabel(), std::nullopt);
    QVERIFY(!model.search().keyword());
}

// Holds back the step that waits for the window, changes the clipboard in between and then runs
// the step by hand. A draft reading "before" would mean that the clipboard was read too early.
void TestAppModelNavigation::clipboardIsReadOnceTheWindowIsForward()
{
    AppModelFixture fixture;
    fixture.desktop.clipboard = QStringLiteral("before");
    std::function<void()> waiting;
    // The hook has to be in the setup before the model is constructed, so this test builds its
    // model itself instead of calling make().
    AppModelSetup setup = fixture.setup();
    setup.desktop.whenWindowForward = [&waiting](std::function<void()> step) {
        waiting = std::move(step);
    };
    AppModel model(setup, fixture.settings);
    model.handleLink(DeepLink(DeepLink::Save {std::nullopt, true}));
    // The window has been asked for, but the step has not run, so no draft may exist yet.
    QCOMPARE(fixture.desktop.mainWindowShown, 1);
    QVERIFY(!model.presentation().saveDraft());
    // The window took the focus; the clipboard it reads now is the current one.
    fixture.desktop.clipboard = QStringLiteral("after");
    // Checked before the call because calling an empty std::function throws.
    QVERIFY(waiting);
    waiting();
    QCOMPARE(model.presentation().saveDraft()->value, QStringLiteral("after"));
}

void TestAppModelNavigation::planLinkBringsTheWindowForward()
{
    AppModelFixture fixture;
    AppModel &model = fixture.make();
    model.handleLink(DeepLink(DeepLink::Plan {std::nullopt}));
    QCOMPARE(fixture.desktop.mainWindowShown, 1);
    QCOMPARE(model.place(), std::optional(Place::plan()));
}

void TestAppModelNavigation::choosingHomeAgainClosesTheYear()
{
    AppModelFixture fixture;
    AppModel &model = fixture.make();
    model.go(Place::home());
    model.openYear(QStringLiteral("2025"));
    model.open(QStringLiteral("i1"));
    // Drops what the first visit, the year and the item page may have asked for, so the count at
    // the end is about the second go() alone.
    fixture.service.clearRequests();

    model.go(Place::home());
    QCOMPARE(model.homeYear(), std::nullopt);
    QCOMPARE(model.itemPath(), QStringList());
    // Lets queued work run first; a request posted for later would otherwise escape the zero
    // check.
    QCoreApplication::processEvents();
    QCOMPARE(fixture.service.requestCount(), 0);
}

// Compares choosing the current view again with choosing another one: the item page survives the
// first and is closed by the second, together with the open row menu.
void TestAppModelNavigation::goingElsewhereClosesPagesAndRefreshesTheList()
{
    AppModelFixture fixture;
    fixture.service.route("GET", "/api/browse", pageAnswer({"a"}, 1));
    AppModel &model = fixture.make();
    model.go(Place::everything());
    model.open(QStringLiteral("i1"));
    QCOMPARE(model.itemPath(), QStringList {QStringLiteral("i1")});

    // Choosing the current view again keeps the pages and asks nothing.
    model.go(Place::everything());
    QCOMPARE(model.itemPath(), QStringList {QStringLiteral("i1")});

    model.presentation().setMenuFor(QStringLiteral("r1"));
    model.go(viewPlace(ViewID::topic("T1")));
    QCOMPARE(model.itemPath(), QStringList());
    QCOMPARE(model.presentation().menuFor(), std::nullopt);
    // The request arrives through the event loop, so the service has to be waited for before its
    // last request is read.
    QVERIFY(fixture.service.waitForRequests(1));
    QCOMPARE(fixture.service.lastRequest().path, QByteArray("/api/browse"));
    // The colon of "topic:T1" is percent-encoded in the query. The closing "&" pins the end of the
    // id, so that "T12", for example, would not match.
    QVERIFY(fixture.service.lastRequest().query.startsWith("view=topic%3AT1&"));
}

// All rows share a loaded list of a, b and c with b selected. The current item follows the
// selection or the open page; the pointed item can also follow the mouse.
void TestAppModelNavigation::currentAndPointedItem_data()
{
    QTest::addColumn<QStringList>("itemPath");
    QTest::addColumn<std::optional<QString>>("hovered");
    QTest::addColumn<Pane>("pane");
    QTest::addColumn<std::optional<QString>>("current");
    QTest::addColumn<std::optional<QString>>("pointed");

    const std::optional<QString> none;
    auto id = [](const char *text) {
        return std::optional<QString>(QString::fromLatin1(text));
    };
    QTest::newRow("selected row") << QStringList() << none << Pane::list << id("b") << id("b");
    QTest::newRow("hovered row wins")
        << QStringList() << id("c") << Pane::list << id("b") << id("c");
    // No loaded row has the id "zz", so the pointed item falls back to the selected b.
    QTest::newRow("hovered row gone")
        << QStringList() << id("zz") << Pane::list << id("b") << id("b");
    QTest::newRow("hover ignored in the preview")
        << QStringList() << id("c") << Pane::preview << id("b") << id("b");
    // The page's c takes the place of both the selected b and the hovered a.
    QTest::newRow("item page from a list")
        << QStringList {"c"} << id("a") << Pane::item << id("c") << id("c");
    // The page shows q, which the loaded list lacks. The selected b must not stand in for it, so
    // there is no item at all.
    QTest::newRow("item page nowhere") << QStringList {"q"} << none << Pane::item << none << none;
}

void TestAppModelNavigation::currentAndPointedItem()
{
    QFETCH(QStringList, itemPath);
    QFETCH(std::optional<QString>, hovered);
    QFETCH(Pane, pane);
    QFETCH(std::optional<QString>, current);
    QFETCH(std::optional<QString>, pointed);

    AppModelFixture fixture;
    fixture.service.route("GET", "/api/browse", pageAnswer({"a", "b", "c"}, 3));
    AppModel &model = fixture.make();
    ListModel &list = model.list(ViewID::everything());
    // The rows have to be there before one is selected, hence the wait for the load.
    await(list.refresh());
    list.setSelection(QStringLiteral("b"));

    AppModelSeed::setItemPath(model, itemPath);
    model.setPane(pane);
    model.hoveredRow = hovered;
    const std::optional<ItemRef> currentItem = model.currentItem();
    const std::optional<ItemRef> pointedItem = model.pointedItem();
    QCOMPARE(currentItem ? std::optional(currentItem->id) : std::nullopt, current);
    QCOMPARE(pointedItem ? std::optional(pointedItem->id) : std::nullopt, pointed);
    // The sample titles are the ids in capitals, so b must come with "B". This shows that the item
    // carries its row's data and not just an id.
    if (currentItem)
        QCOMPARE(currentItem->title, current->toUpper());

    // The open item wins over all of it.
    model.setOpenItem(ItemRef {QStringLiteral("open"), {}, {}, false, {}});
    QCOMPARE(model.pointedItem()->id, QStringLiteral("open"));
}

// Runs on a QCoreApplication, without a display. The moc include below is needed because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestAppModelNavigation)
#include "tst_appmodelnavigation.moc"
