// The single-key dispatcher on the app model, with a manual clock: the "g" prefix and its wait,
// the keys that work everywhere, the focused pane's keys and the keys that act on the current
// list or item.

#include "appmodelfixture.h"
#include "awaittask.h"

#include "appcore/sidebarlines.h"
#include "records/browseresponse.h"
#include "state/listmodel.h"
#include "state/searchmodel.h"

#include <QSignalSpy>
#include <QTest>

using namespace mavix;
using namespace mavix::test;
using namespace std::chrono_literals;

namespace {

// A browse answer of rows with these ids and no address to visit.
ScriptedResponse bareAnswer(const QStringList &ids)
{
    // The total equals the number of rows, so the answer describes a complete list with no further
    // page.
    BrowseResponse page;
    for (const QString &id : ids) {
        BrowseRow row = sampleRow(id);
        row.canonicalUrl.reset();
        page.items << row;
    }
    page.total = ids.size();
    page.limit = 50;
    return ScriptedResponse::json(200, QJsonValue(page.toJson()));
}

// A signed-in model whose Everything list holds rows r0, r1, r2 (none selected).
struct KeyStage
{
    // The routes and the session are set up before make(), so the model's requests find answers
    // from the start. The refresh is awaited because the move and item keys need loaded rows. The
    // selection is cleared last, so each test starts from none whatever the refresh left behind.
    explicit KeyStage(const QStringList &ids = {"r0", "r1", "r2"}, bool withURLs = true)
    {
        fixture.serveSession();
        fixture.service.route("GET", "/api/browse",
                              withURLs ? pageAnswer(ids, ids.size()) : bareAnswer(ids));
        fixture.make();
        await(model().list(ViewID::everything()).refresh());
        everything().setSelection(std::nullopt);
    }

    // Dereferences the fixture's model, so it may be called only after fixture.make(), which the
    // constructor has done.
    AppModel &model() { return *fixture.model; }
    // Asking for the same view again gives the same ListModel, so a selection or filter set
    // through this is the one the keys act on.
    ListModel &everything() { return model().list(ViewID::everything()); }
    void select(const QString &id) { everything().setSelection(id); }

    // Presses the keys in order; "+N" moves the clock N ms instead. The answers, as
    // "1" (used) or "0".
    QString press(const QStringList &keys)
    {
        // A clock step adds no character, so the answers line up with the key presses alone: g,
        // +1500, t gives "10", not three characters.
        QString answers;
        for (const QString &key : keys) {
            // The plus sign marks a clock step, so a literal "+" key cannot be pressed through
            // this helper. "+1490" becomes 1490 ms.
            if (key.startsWith(QLatin1Char('+')))
                fixture.clock->advance(std::chrono::milliseconds(key.mid(1).toInt()));
            else
                answers += model().handleKey(key) ? QLatin1Char('1') : QLatin1Char('0');
        }
        return answers;
    }

    // Open to the tests, which read the settings, the opened addresses and the clock through it.
    AppModelFixture fixture;
};

// The place's line id in the sidebar ("home", "settings", "plan" or the view's raw id).
QString placeName(const std::optional<Place> &place)
{
    // A word for the missing place lets it be compared as text, and a failed comparison prints
    // something readable.
    return place ? SidebarLines::placeID(*place) : QStringLiteral("none");
}

} // namespace

// Most slots build a KeyStage, put the model into some state and send one or more keys to
// handleKey. Its answer tells whether the key was used, and it is checked apart from the effect,
// since a key can be used and change nothing. The tables pin down which part of the model gets a
// key first: a waiting "g", the focused pane, or whatever is open on top. The edit keys set up
// their own fixture, because their rows need a chosen state.
class TestAppModelKeys : public QObject
{
    Q_OBJECT

private slots:
    void goPrefix_data();
    void goPrefix();
    void keysThatWorkEverywhere();
    void moveOnlyWithAListThatHasRows_data();
    void moveOnlyWithAListThatHasRows();
    void escapeClosesTheNearestThing_data();
    void escapeClosesTheNearestThing();
    void paneKeysComeFirst_data();
    void paneKeysComeFirst();
    void addToFolderNeedsNothingInTheWay_data();
    void addToFolderNeedsNothingInTheWay();
    void previewAndFilterOnlyInAList();
    void itemKeys_data();
    void itemKeys();
    void editKeys_data();
    void editKeys();
};

// "answers" has one character for each key press and "waiting" is the prefix state at the end.
// Rows where no jump happens expect Everything, the place the stage starts in.
void TestAppModelKeys::goPrefix_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QString>("place");
    QTest::addColumn<bool>("waiting");

    QTest::newRow("g t goes to Trash")
        << QStringList {"g", "t"} << "11" << ViewID::trash().raw() << false;
    QTest::newRow("each place letter") << QStringList {"g", "i"} << "11"
                                       << "home" << false;
    QTest::newRow("g s") << QStringList {"g", "s"} << "11"
                         << "settings" << false;
    QTest::newRow("g a") << QStringList {"g", "a"} << "11" << ViewID::archived().raw() << false;
    // "j" is no place letter. It ends the prefix and is answered "0"; it must not be tried again
    // as a move, which the empty selection in the test confirms.
    QTest::newRow("g j ends the prefix and does not move")
        << QStringList {"g", "j"} << "10" << ViewID::everything().raw() << false;
    // 1490 ms is 10 ms short of the 1500 ms limit, so the prefix still waits.
    QTest::newRow("still waiting after 1.49 s")
        << QStringList {"g", "+1490"} << "1" << ViewID::everything().raw() << true;
    // At exactly 1500 ms the wait is over. The "t" then means nothing by itself: it is answered
    // "0" and Trash is not opened.
    QTest::newRow("over after 1.5 s: t is an ordinary key")
        << QStringList {"g", "+1500", "t"} << "10" << ViewID::everything().raw() << false;
    // The "i" comes 2000 ms after the first "g" but only 1000 ms after the second. It counts as a
    // place letter only because the wait is measured from the latest "g".
    QTest::newRow("a second g restarts the wait")
        << QStringList {"g", "+1000", "g", "+1000", "i"} << "111"
        << "home" << false;
    // The first wait would have ended at 1500 ms. The clock stands at 1600 ms here, 600 ms into
    // the second wait, so a timer left over from the first "g" would show up as a prefix that
    // ended too early.
    QTest::newRow("the old timer of a restarted wait ends nothing")
        << QStringList {"g", "+1000", "g", "+600"} << "11" << ViewID::everything().raw() << true;
    // The second "g" is neither a place letter nor the end of the prefix, so the "t" after it
    // still jumps.
    QTest::newRow("g g t: the second g waits afresh")
        << QStringList {"g", "g", "t"} << "111" << ViewID::trash().raw() << false;
    // "g l" goes to Everything, where the stage already is, and uses up the prefix at 0 ms. The
    // second "g" is pressed at the same moment, so its own wait runs out at 1500 ms, within the
    // last step to 1600 ms.
    QTest::newRow("a used prefix leaves no timer behind")
        << QStringList {"g", "l", "g", "+1000", "+600"} << "111" << ViewID::everything().raw()
        << false;
}

void TestAppModelKeys::goPrefix()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, answers);
    QFETCH(QString, place);
    QFETCH(bool, waiting);

    KeyStage stage;
    QCOMPARE(stage.press(keys), answers);
    QCOMPARE(placeName(stage.model().place()), place);
    QCOMPARE(stage.model().goPrefix(), waiting);
    // No key of any sequence may reach the list as a move, so the selection stays empty
    // throughout.
    QCOMPARE(stage.everything().selection(), std::nullopt);
}

void TestAppModelKeys::keysThatWorkEverywhere()
{
    KeyStage stage;
    AppModel &model = stage.model();
    // An item page is open from the start, so these keys are shown to work on top of a page and
    // not only in a list.
    model.open(QStringLiteral("r1"));

    // "/" opens find over the whole library, even from a list that was scoped before.
    model.search().setScope(ViewID::everything());
    QVERIFY(model.handleKey(QStringLiteral("/")));
    QVERIFY(model.presentation().findOpen());
    QCOMPARE(model.search().scope(), std::nullopt);

    QVERIFY(model.handleKey(QStringLiteral("c")));
    QVERIFY(model.presentation().saveDraft());
    // The id is kept because two empty drafts look alike; only a new id shows that the second "c"
    // made a fresh draft instead of leaving the first one up.
    const QUuid first = model.presentation().saveDraft()->id;
    QVERIFY(model.handleKey(QStringLiteral("c")));
    QVERIFY(model.presentation().saveDraft()->id != first);
    QCOMPARE(model.presentation().saveDraft()->value, QString());

    QVERIFY(model.handleKey(QStringLiteral("?")));
    QVERIFY(model.presentation().showKeys());
    // The key must be used again while the key list is up, not only when it opens it.
    QVERIFY(model.handleKey(QStringLiteral("?")));

    // The stage starts in Everything, so one step forward gives Recent. Two steps back from there
    // reach Home, with one place in between.
    QVERIFY(model.handleKey(QStringLiteral("]")));
    QCOMPARE(placeName(model.place()), ViewID::recent().raw());
    QVERIFY(model.handleKey(QStringLiteral("[")));
    QVERIFY(model.handleKey(QStringLiteral("[")));
    QCOMPARE(placeName(model.place()), QStringLiteral("home"));
}

// An empty "selection" stands for no selected row. With nothing selected, moving down starts at
// the first row and moving up at the last.
void TestAppModelKeys::moveOnlyWithAListThatHasRows_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("itemPage");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("used");
    QTest::addColumn<QString>("selection");

    const QStringList three {"r0", "r1", "r2"};
    QTest::newRow("j selects the first row") << three << false << "j" << true << "r0";
    QTest::newRow("down too") << three << false << "down" << true << "r0";
    QTest::newRow("k selects the last row") << three << false << "k" << true << "r2";
    QTest::newRow("up too") << three << false << "up" << true << "r2";
    // With no rows there is nothing to select, so the key must be reported as not used.
    QTest::newRow("empty list") << QStringList {} << false << "j" << false << "";
    // The list still has its rows, but the page covers it: a move would change a selection the
    // user cannot see.
    QTest::newRow("item page open") << three << true << "j" << false << "";
}

void TestAppModelKeys::moveOnlyWithAListThatHasRows()
{
    QFETCH(QStringList, rows);
    QFETCH(bool, itemPage);
    QFETCH(QString, key);
    QFETCH(bool, used);
    QFETCH(QString, selection);

    KeyStage stage(rows);
    if (itemPage)
        stage.model().open(QStringLiteral("r1"));
    stage.model().hoveredRow = QStringLiteral("r1");
    QCOMPARE(stage.model().handleKey(key), used);
    QCOMPARE(stage.everything().selection().value_or(QString()), selection);
    // A used move clears the hovered row, because a hovered row wins over the selected one for
    // keys such as "a" and would otherwise be acted on instead of the row just reached. A key that
    // was not used leaves the hover alone.
    QCOMPARE(stage.model().hoveredRow.has_value(), !used);
}

// One Escape closes one thing. With all three open only the item page goes, and "left" reads "year
// filter". Each later row starts with the previous front thing already closed.
void TestAppModelKeys::escapeClosesTheNearestThing_data()
{
    QTest::addColumn<bool>("itemPage");
    QTest::addColumn<bool>("year");
    QTest::addColumn<bool>("filter");
    QTest::addColumn<bool>("used");
    QTest::addColumn<QString>("left"); // what is still open afterwards

    QTest::newRow("item page first") << true << true << true << true << "year filter";
    QTest::newRow("then the year page") << false << true << true << true << "filter";
    QTest::newRow("then the filter") << false << false << true << true << "";
    QTest::newRow("nothing to close") << false << false << false << false << "";
}

void TestAppModelKeys::escapeClosesTheNearestThing()
{
    QFETCH(bool, itemPage);
    QFETCH(bool, year);
    QFETCH(bool, filter);
    QFETCH(bool, used);
    QFETCH(QString, left);

    KeyStage stage;
    AppModel &model = stage.model();
    if (filter)
        stage.everything().setFilter(QStringLiteral("soup"));
    if (year)
        model.showYear(QStringLiteral("2025"));
    if (itemPage)
        model.open(QStringLiteral("r1"));

    QCOMPARE(model.handleKey(QStringLiteral("escape")), used);
    // Collected in the order item, year, filter, so the joined text can be compared directly with
    // "left".
    QStringList open;
    if (!model.itemPath().isEmpty())
        open << QStringLiteral("item");
    if (model.homeYear())
        open << QStringLiteral("year");
    if (!stage.everything().filter().isEmpty())
        open << QStringLiteral("filter");
    QCOMPARE(open.join(QLatin1Char(' ')), left);
}

// "used" tells whether the focused pane took the key. "paneAfter" and "sidebarOpenAfter" show what
// it did with it.
void TestAppModelKeys::paneKeysComeFirst_data()
{
    QTest::addColumn<Pane>("pane");
    QTest::addColumn<bool>("preview");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("used");
    QTest::addColumn<Pane>("paneAfter");
    QTest::addColumn<bool>("sidebarOpenAfter");

    QTest::newRow("escape in the preview goes to the list")
        << Pane::preview << true << "escape" << true << Pane::list << false;
    QTest::newRow("left in the preview goes to the list")
        << Pane::preview << true << "left" << true << Pane::list << false;
    QTest::newRow("right in the list goes to the preview")
        << Pane::list << true << "right" << true << Pane::preview << false;
    // There is no pane to the right, so the key is refused and the focus stays; moving it would
    // give the focus to a preview that is not shown.
    QTest::newRow("right without a preview is not used")
        << Pane::list << false << "right" << false << Pane::list << false;
    // Only this row ends with the sidebar open: the key must both open it and move the focus into
    // it.
    QTest::newRow("left opens the sidebar")
        << Pane::list << true << "left" << true << Pane::sidebar << true;
}

void TestAppModelKeys::paneKeysComeFirst()
{
    QFETCH(Pane, pane);
    QFETCH(bool, preview);
    QFETCH(QString, key);
    QFETCH(bool, used);
    QFETCH(Pane, paneAfter);
    QFETCH(bool, sidebarOpenAfter);

    KeyStage stage;
    AppModel &model = stage.model();
    // The filter is there to be lost. The general Escape clears a filter when no page or year is
    // open, so a key that slipped past the pane would remove it.
    stage.everything().setFilter(QStringLiteral("soup"));
    model.layout().setShowPreview(preview);
    // Closed beforehand, so an open sidebar at the end can only come from the key.
    model.layout().setSidebarOpen(false);
    model.setPane(pane);

    QCOMPARE(model.handleKey(key), used);
    QCOMPARE(model.pane(), paneAfter);
    QCOMPARE(model.layout().sidebarOpen(), sidebarOpenAfter);
    // The general escape never ran: the filter stays.
    QCOMPARE(stage.everything().filter(), QStringLiteral("soup"));
}

// "inTheWay" names the one obstacle the test sets up, and the test matches the text by hand. A new
// row needs its own branch there; without one nothing would be in the way and the key would be
// used.
void TestAppModelKeys::addToFolderNeedsNothingInTheWay_data()
{
    QTest::addColumn<QString>("inTheWay");
    QTest::addColumn<bool>("used");

    QTest::newRow("nothing") << "" << true;
    QTest::newRow("typing") << "typing" << false;
    QTest::newRow("row menu attached") << "menuAttached" << false;
    QTest::newRow("item menu") << "itemMenuOpen" << false;
    QTest::newRow("row menu asked for") << "menuFor" << false;
    QTest::newRow("folder picker up") << "folderPickerFor" << false;
    QTest::newRow("save sheet") << "saveDraft" << false;
    QTest::newRow("find") << "findOpen" << false;
    QTest::newRow("no row selected") << "noSelection" << false;
}

void TestAppModelKeys::addToFolderNeedsNothingInTheWay()
{
    QFETCH(QString, inTheWay);
    QFETCH(bool, used);

    KeyStage stage;
    AppModel &model = stage.model();
    // Every case but "noSelection" has a row to act on, so a refusal must come from the obstacle
    // and not from a missing row.
    if (inTheWay != QLatin1String("noSelection"))
        stage.select(QStringLiteral("r0"));
    // One branch for each obstacle, and at most one of them runs, so each obstacle has to stop the
    // key by itself.
    if (inTheWay == QLatin1String("typing"))
        model.setTyping(QStringLiteral("list.filter"), true);
    else if (inTheWay == QLatin1String("menuAttached"))
        model.presentation().setMenuAttached(true);
    else if (inTheWay == QLatin1String("itemMenuOpen"))
        model.presentation().setItemMenuOpen(true);
    else if (inTheWay == QLatin1String("menuFor"))
        model.presentation().setMenuFor(QStringLiteral("r2"));
    else if (inTheWay == QLatin1String("saveDraft"))
        model.presentation().setSaveDraft(SaveDraft::make());
    else if (inTheWay == QLatin1String("findOpen"))
        model.presentation().setFindOpen(true);
    // Stays empty except in the picker case, so the call below either puts up a picker for "x" or
    // makes sure there is none.
    std::optional<ItemRef> picking;
    if (inTheWay == QLatin1String("folderPickerFor")) {
        picking.emplace();
        picking->id = QStringLiteral("x");
    }
    model.presentation().setFolderPickerFor(picking);

    // The row under the pointer wins over the selected one.
    if (inTheWay != QLatin1String("noSelection"))
        model.hoveredRow = QStringLiteral("r1");
    QCOMPARE(model.handleKey(QStringLiteral("a")), used);
    // A used key opens the picker for the hovered r1. With a picker already up the id must still
    // be "x", which shows that it was not replaced. In the other refused cases both sides fall
    // back to the empty id of a default ItemRef.
    const QString expected = used ? QStringLiteral("r1") : picking.value_or(ItemRef {}).id;
    QCOMPARE(model.presentation().folderPickerFor().value_or(ItemRef {}).id, expected);
}

void TestAppModelKeys::previewAndFilterOnlyInAList()
{
    KeyStage stage;
    AppModel &model = stage.model();
    // The preview must start visible, or the "p" below would show it instead of hiding it.
    QVERIFY(model.layout().showPreview());
    QSignalSpy filterFocus(&model, &AppModel::listFilterFocusRequested);

    QVERIFY(model.handleKey(QStringLiteral("p")));
    QVERIFY(!model.layout().showPreview());
    // The change is written to the settings as well as to the layout.
    QCOMPARE(stage.fixture.settings.boolean(WindowLayout::previewKey), false);
    // For "f" the model only emits a signal. Giving the filter field the focus is left to whoever
    // listens, so the spy is all there is to check.
    QVERIFY(model.handleKey(QStringLiteral("f")));
    QCOMPARE(filterFocus.size(), 1);

    // With an item page open the list is still made, but neither key is used.
    model.go(Place::view(ViewID::recent()));
    model.open(QStringLiteral("r1"));
    // The focus is put back on the list by hand, so the refusal below comes from the open page and
    // not from the focused pane.
    model.setPane(Pane::list);
    QVERIFY(!model.handleKey(QStringLiteral("p")));
    QVERIFY(holdsList(model, ViewID::recent()));

    model.go(Place::home());
    QVERIFY(!model.handleKey(QStringLiteral("p")));
    QVERIFY(!model.handleKey(QStringLiteral("f")));
    // Still hidden from the first "p", and the filter signal is still at one: the refused keys had
    // no side effect.
    QVERIFY(!model.layout().showPreview());
    QCOMPARE(filterFocus.size(), 1);
}

// "pathAfter" is the whole item path after the key and "visits" the number of addresses handed to
// the desktop. Row r1 is selected in every case.
void TestAppModelKeys::itemKeys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("itemPage");
    QTest::addColumn<bool>("withURL");
    QTest::addColumn<bool>("used");
    QTest::addColumn<QStringList>("pathAfter");
    QTest::addColumn<int>("visits");

    QTest::newRow("return opens the selected row")
        << "return" << false << true << true << QStringList {"r1"} << 0;
    // The page for r1 is already open, so the key is refused and the path does not grow.
    QTest::newRow("return with a page open")
        << "return" << true << true << false << QStringList {"r1"} << 0;
    QTest::newRow("o visits from the list") << "o" << false << true << true << QStringList {} << 1;
    QTest::newRow("o without an address in the list")
        << "o" << false << false << false << QStringList {} << 0;
    // The same missing address gives different answers. On the page the key counts as used
    // although nothing is visited, while in the list it is not used.
    QTest::newRow("o without an address on the page")
        << "o" << true << false << true << QStringList {"r1"} << 0;
    QTest::newRow("o on the page") << "o" << true << true << true << QStringList {"r1"} << 1;
    QTest::newRow("n opens the row for a note")
        << "n" << false << true << true << QStringList {"r1"} << 0;
    QTest::newRow(". asks for the row menu") << "." << false << true << true << QStringList {} << 0;
}

void TestAppModelKeys::itemKeys()
{
    QFETCH(QString, key);
    QFETCH(bool, itemPage);
    QFETCH(bool, withURL);
    QFETCH(bool, used);
    QFETCH(QStringList, pathAfter);
    QFETCH(int, visits);

    KeyStage stage({"r0", "r1", "r2"}, withURL);
    AppModel &model = stage.model();
    stage.select(QStringLiteral("r1"));
    if (itemPage) {
        model.open(QStringLiteral("r1"));
        // Opening a page must move the focus to the item pane; the page cases rely on this to test
        // the page's keys.
        QCOMPARE(model.pane(), Pane::item);
    }

    // Created after the page was opened, so it counts only the signals the key itself causes.
    QSignalSpy noteFocus(&model, &AppModel::noteFocusRequested);
    QCOMPARE(model.handleKey(key), used);
    QCOMPARE(model.itemPath(), pathAfter);
    QCOMPARE(stage.fixture.desktop.openedURLs.size(), visits);
    // The list of opened addresses is empty when no visit is expected, and first() needs at least
    // one entry.
    if (visits)
        QCOMPARE(stage.fixture.desktop.openedURLs.first(), QUrl("https://example.com/r1"));
    if (key == QLatin1String("n"))
        QCOMPARE(noteFocus.size(), 1);
    if (key == QLatin1String("."))
        QCOMPARE(model.presentation().menuFor(), QStringLiteral("r1"));
}

// "stateAfter" also decides the other checks: if it differs from "state", the row must leave its
// view and one request must go out; if it is the same, neither may happen.
void TestAppModelKeys::editKeys_data()
{
    QTest::addColumn<QString>("state"); // of the rows, shown in the view that lists them
    QTest::addColumn<bool>("itemPage");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("used");
    QTest::addColumn<QString>("stateAfter");
    QTest::addColumn<bool>("pageAfter");

    QTest::newRow("e archives") << "active" << false << "e" << true << "archived" << false;
    QTest::newRow("e on an archived row is not used")
        << "archived" << false << "e" << false << "archived" << false;
    // With the page open the key is used but changes nothing: the item stays archived, the page
    // stays open and no request is sent. From the list the same key is refused.
    QTest::newRow("e on an archived page is swallowed")
        << "archived" << true << "e" << true << "archived" << true;
    QTest::newRow("u restores") << "archived" << false << "u" << true << "active" << false;
    QTest::newRow("u on an active row is not used")
        << "active" << false << "u" << false << "active" << false;
    QTest::newRow("# trashes") << "active" << false << "#" << true << "trashed" << false;
    // The page cannot stay on an item that has just gone to Trash, so this is the one edit in the
    // table that also closes a page.
    QTest::newRow("# on a page trashes and closes it")
        << "active" << true << "#" << true << "trashed" << false;
    QTest::newRow("delete on a trashed row is not used")
        << "trashed" << false << "delete" << false << "trashed" << false;
}

// The edits change the item at once (the service's answer only confirms them).
void TestAppModelKeys::editKeys()
{
    QFETCH(QString, state);
    QFETCH(bool, itemPage);
    QFETCH(QString, key);
    QFETCH(bool, used);
    QFETCH(QString, stateAfter);
    QFETCH(bool, pageAfter);

    AppModelFixture fixture;
    fixture.serveSession();
    BrowseResponse page;
    // Three rows share one state, and only the middle one is selected and edited.
    for (const char *id : {"r0", "r1", "r2"}) {
        BrowseRow row = sampleRow(QString::fromLatin1(id));
        row.state = state;
        page.items << row;
    }
    page.total = 3;
    page.limit = 50;
    fixture.service.route("GET", "/api/browse",
                          ScriptedResponse::json(200, QJsonValue(page.toJson())));
    // The answer is an empty object without a state, so a changed row can only come from the
    // model's own edit and not from the reply.
    fixture.service.route("PATCH", "/api/items/r1", ScriptedResponse::json(200, QByteArray("{}")));
    AppModel &model = fixture.make();
    // The view that lists rows of this state.
    const ViewID view = state == QLatin1String("trashed") ? ViewID::trash()
        : state == QLatin1String("archived")              ? ViewID::archived()
                                                          : ViewID::everything();
    // The view becomes the current place first, because the edit keys act on the list being shown.
    model.go(Place::view(view));
    ListModel &list = model.list(view);
    await(list.refresh());
    list.setSelection(QStringLiteral("r1"));
    if (itemPage)
        model.open(QStringLiteral("r1"));

    QCOMPARE(model.handleKey(key), used);
    QCOMPARE(!model.itemPath().isEmpty(), pageAfter);
    // A changed row leaves its view at once; the change goes to the service.
    QCOMPARE(list.indexOf(QStringLiteral("r1")) >= 0, stateAfter == state);
    // An expected request is sent through the event loop, so it is polled for. When none is
    // expected, the count is read at once.
    if (stateAfter != state)
        QTRY_COMPARE(fixture.requestsTo("/api/items/r1"), 1);
    else
        QCOMPARE(fixture.requestsTo("/api/items/r1"), 0);
}

QTEST_MAIN(TestAppModelKeys)
#include "tst_appmodelkeys.moc"
