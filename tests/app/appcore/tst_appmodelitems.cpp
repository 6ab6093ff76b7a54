// Opening items, menus, re-reads, toasts and errors, going back, stepping places and opening
// find, with a manual clock.

#include "appmodelfixture.h"
#include "appmodelseed.h"

#include "client/apierror.h"
#include "state/searchmodel.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

using namespace mavix;
using namespace mavix::test;
using namespace std::chrono_literals;

// Runs each slot on a fresh AppModelFixture: fixture.make() gives the AppModel, the slot drives it
// through its public calls, and the checks read back its path, pane, place, toast or menu. Slots
// with a "_data" partner run once for each row of that table. Time passes for the model only when
// a slot advances fixture.clock, so limits are checked to the millisecond without waiting. The
// re-read slot also needs the real event loop, because its answer comes from the scripted service.
class TestAppModelItems : public QObject
{
    Q_OBJECT

private slots:
    void openStacksPages_data();
    void openStacksPages();
    void goBackClosesTheLastPage();
    void toastsLiveTheirOwnTime();
    void undoToastStaysFiveSeconds();
    void errorsBecomeToasts_data();
    void errorsBecomeToasts();
    void unattachedRowMenuIsWithdrawn_data();
    void unattachedRowMenuIsWithdrawn();
    void itemMenuWhileAPageIsShown();
    void rereadAtTheService_data();
    void rereadAtTheService();
    void stepPlaceWraps_data();
    void stepPlaceWraps();
    void findScopes();
};

// "opened" is the order of the open calls and "path" the stack they must leave. Only a repeat of
// the page already on top is dropped: a, a gives one page, while a, b, a keeps three, so going
// back retraces every step.
void TestAppModelItems::openStacksPages_data()
{
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<QStringList>("path");

    QTest::newRow("twice the same") << QStringList {"a", "a"} << QStringList {"a"};
    QTest::newRow("another") << QStringList {"a", "b"} << QStringList {"a", "b"};
    QTest::newRow("an earlier one again")
        << QStringList {"a", "b", "a"} << QStringList {"a", "b", "a"};
}

void TestAppModelItems::openStacksPages()
{
    QFETCH(QStringList, opened);
    QFETCH(QStringList, path);

    AppModelFixture fixture;
    AppModel &model = fixture.make();
    for (const QString &id : opened) {
        // Set anew before each open, so the check also covers the repeated id, where open adds no
        // page but must still clear the hover.
        model.hoveredRow = QStringLiteral("r");
        model.open(id);
        QCOMPARE(model.hoveredRow, std::nullopt);
    }
    QCOMPARE(model.itemPath(), path);
    // The viewed ids form a set, unlike the path: after a, b, a the path holds three entries and
    // this set two.
    QCOMPARE(AppModelSeed::viewedHere(model), QSet<QString>(opened.begin(), opened.end()));
}

void TestAppModelItems::goBackClosesTheLastPage()
{
    AppModelFixture fixture;
    AppModel &model = fixture.make();
    // Going back with no page open must leave the path empty.
    model.goBack();
    QCOMPARE(model.itemPath(), QStringList());
    model.open(QStringLiteral("a"));
    model.open(QStringLiteral("b"));
    QCOMPARE(model.pane(), Pane::item);
    model.goBack();
    QCOMPARE(model.itemPath(), QStringList {QStringLiteral("a")});
    // Page "a" is still on the path, so the item pane keeps the focus. Only closing the last page
    // hands it back to the list.
    QCOMPARE(model.pane(), Pane::item);
    model.goBack();
    QCOMPARE(model.pane(), Pane::list);
}

// A plain toast lives three seconds from its own showing. The first is shown at 0 s and the second
// at 2 s, so they are due at 3 s and 5 s. The steps below stop at 3 s, 4.999 s and 5 s.
void TestAppModelItems::toastsLiveTheirOwnTime()
{
    AppModelFixture fixture;
    AppModel &model = fixture.make();
    const Toast first = Toast::make(QStringLiteral("Archived"));
    model.showToast(first);
    fixture.clock->advance(2s);
    const Toast second = Toast::make(QStringLiteral("Archived"));
    // Two toasts with the same text must compare unequal; otherwise the checks below could not
    // tell the successor from the toast it replaced.
    QVERIFY(!(first == second));
    model.showToast(second);
    QCOMPARE(model.presentation().toast(), std::optional(second));

    // The first toast's timer fires and leaves its successor.
    fixture.clock->advance(1s);
    QCOMPARE(model.presentation().toast(), std::optional(second));
    fixture.clock->advance(1999ms);
    QCOMPARE(model.presentation().toast(), std::optional(second));
    fixture.clock->advance(1ms);
    QCOMPARE(model.presentation().toast(), std::nullopt);
}

void TestAppModelItems::undoToastStaysFiveSeconds()
{
    AppModelFixture fixture;
    AppModel &model = fixture.make();
    int undone = 0;
    // Passing an action gives the toast an undo and a life of 5000 ms instead of the plain toast's
    // 3000 ms.
    model.showToast(Toast::make(QStringLiteral("Moved to Trash"), [&] { ++undone; }));
    fixture.clock->advance(4999ms);
    QVERIFY(model.presentation().toast());
    model.presentation().toast()->undo();
    QCOMPARE(undone, 1);
    fixture.clock->advance(1ms);
    QCOMPARE(model.presentation().toast(), std::nullopt);
}

// An exception_ptr column carries each exception with its concrete type, so showError can tell the
// three apart. In each case the toast shows the exception's own message; the status 500 and the
// network reason do not appear in it.
void TestAppModelItems::errorsBecomeToasts_data()
{
    QTest::addColumn<std::exception_ptr>("error");
    QTest::addColumn<QString>("text");

    QTest::newRow("service error")
        << std::make_exception_ptr(APIError(500, QStringLiteral("Something broke")))
        << QStringLiteral("Something broke");
    QTest::newRow("no answer") << std::make_exception_ptr(
        TransportError(TransportError::Reason::network, QStringLiteral("Connection refused")))
                               << QStringLiteral("Connection refused");
    QTest::newRow("other") << std::make_exception_ptr(std::runtime_error("bad thing"))
                           << QStringLiteral("bad thing");
}

void TestAppModelItems::errorsBecomeToasts()
{
    QFETCH(std::exception_ptr, error);
    QFETCH(QString, text);

    AppModelFixture fixture;
    AppModel &model = fixture.make();
    model.showError(error);
    QVERIFY(model.presentation().toast());
    QCOMPARE(model.presentation().toast()->text, text);
    QVERIFY(!model.presentation().toast()->undo);
    // None of these errors may end the session, not even the one the service itself answered.
    QVERIFY(model.signedIn());
}

// The column is both the input and the expected result: the menu outlives the wait exactly when a
// row has attached it.
void TestAppModelItems::unattachedRowMenuIsWithdrawn_data()
{
    QTest::addColumn<bool>("attached");
    QTest::newRow("row scrolled away") << false;
    QTest::newRow("row shows the menu") << true;
}

void TestAppModelItems::unattachedRowMenuIsWithdrawn()
{
    QFETCH(bool, attached);

    AppModelFixture fixture;
    AppModel &model = fixture.make();
    const ItemRef item {QStringLiteral("r1"), QStringLiteral("Row"), {}, false, {}};
    model.openItemMenu(item);
    QCOMPARE(model.presentation().menuFor(), std::optional<QString>(QStringLiteral("r1")));
    // Attachment is reported after the menu was asked for, as the wait is already running. The
    // limit is 600 ms: at 599 ms both cases still hold r1, and 1 ms later only the attached one
    // does.
    model.presentation().setMenuAttached(attached);
    fixture.clock->advance(599ms);
    QCOMPARE(model.presentation().menuFor(), std::optional<QString>(QStringLiteral("r1")));
    fixture.clock->advance(1ms);
    QCOMPARE(model.presentation().menuFor().has_value(), attached);
}

// With an item page shown the menu asked for is the page's "More" (no row menu); once it is
// closed, Escape goes back again.
void TestAppModelItems::itemMenuWhileAPageIsShown()
{
    AppModelFixture fixture;
    AppModel &model = fixture.make();
    model.open(QStringLiteral("a"));
    model.openItemMenu(ItemRef {QStringLiteral("a"), {}, {}, false, {}});
    QVERIFY(model.presentation().itemMenuOpen());
    QCOMPARE(model.presentation().menuFor(), std::nullopt);
    model.presentation().setItemMenuOpen(false);
    // Closing the menu must leave nothing that catches Escape first, so this press takes page "a"
    // off the path.
    QVERIFY(model.handleKey(QStringLiteral("escape")));
    QVERIFY(model.itemPath().isEmpty());
}

// "rereads" counts the rereadFinished signals. A 204 has no body, so the toast is the model's own
// text; a refusal shows the message from the service's error body.
void TestAppModelItems::rereadAtTheService_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<int>("rereads");

    QTest::newRow("accepted") << 204 << AppModel::rereadToastText << 1;
    QTest::newRow("refused") << 429 << QStringLiteral("Slow down") << 0;
}

void TestAppModelItems::rereadAtTheService()
{
    QFETCH(int, status);
    QFETCH(QString, toast);
    QFETCH(int, rereads);

    AppModelFixture fixture;
    // The id "a/b" holds a slash, which must travel as %2F to stay one path segment. An unescaped
    // id would miss this route.
    fixture.service.route(
        "POST", "/api/items/a%2Fb/reread",
        status == 204 ? ScriptedResponse::empty()
                      : ScriptedResponse::json(status, QByteArray(R"({"error":"Slow down"})")));
    AppModel &model = fixture.make();
    QSignalSpy finished(&model, &AppModel::rereadFinished);
    model.reread(QStringLiteral("a/b"));
    // The answer arrives through the event loop, hence the polling. The manual clock stands still
    // meanwhile, so the toast cannot run out before it is read.
    QTRY_VERIFY(model.presentation().toast());
    QCOMPARE(model.presentation().toast()->text, toast);
    QCOMPARE(finished.size(), rereads);
    if (rereads)
        QCOMPARE(finished.first().first().toString(), QStringLiteral("a/b"));
    // One request in both cases: a refused re-read is not sent again.
    QCOMPARE(fixture.requestsTo("/api/items/a%2Fb/reread"), 1);
}

// Home is the first place and Trash the last, and a step past either end comes out at the other.
// With no place set, a step forward gives Recent rather than Home.
void TestAppModelItems::stepPlaceWraps_data()
{
    QTest::addColumn<std::optional<Place>>("from");
    QTest::addColumn<int>("step");
    QTest::addColumn<Place>("expected");

    QTest::newRow("forward from the last")
        << std::optional(Place::view(ViewID::trash())) << 1 << Place::home();
    QTest::newRow("back from the first")
        << std::optional(Place::home()) << -1 << Place::view(ViewID::trash());
    QTest::newRow("forward from none")
        << std::optional<Place>() << 1 << Place::view(ViewID::recent());
}

void TestAppModelItems::stepPlaceWraps()
{
    QFETCH(std::optional<Place>, from);
    QFETCH(int, step);
    QFETCH(Place, expected);

    AppModelFixture fixture;
    AppModel &model = fixture.make();
    AppModelSeed::setPlace(model, from);
    model.stepPlace(step);
    QCOMPARE(model.place(), std::optional(expected));
}

void TestAppModelItems::findScopes()
{
    AppModelFixture fixture;
    AppModel &model = fixture.make();
    // Seeded before the topic is opened, since the scope label is checked against the name "Food"
    // for T1.
    AppModelSeed::setSidebar(model, sampleSidebar());
    model.go(Place::view(ViewID::topic("T1")));

    model.findInCurrentList(true);
    QVERIFY(model.presentation().findOpen());
    QCOMPARE(model.search().scope(), std::optional(ViewID::topic("T1")));
    QCOMPARE(model.search().scopeLabel(), std::optional<QString>(QStringLiteral("Food")));

    // No current view: a scoped find keeps the scope it had.
    model.go(Place::home());
    model.findInCurrentList(true);
    QCOMPARE(model.search().scope(), std::optional(ViewID::topic("T1")));

    // An unscoped find must drop the scope and its label together; a label left behind would name
    // a topic that no longer limits the search.
    model.findInCurrentList(false);
    QCOMPARE(model.search().scope(), std::nullopt);
    QCOMPARE(model.search().scopeLabel(), std::nullopt);
}

QTEST_GUILESS_MAIN(TestAppModelItems)
#include "tst_appmodelitems.moc"
