// The tray window's content offscreen over an app model at the stand-in service: the signed-out
// and signed-in forms, a save with the tray's surface and its outcome, a failure in amber that
// keeps the fields, quick typing asking once, a late answer for an older query or an ended
// session never shown, a save of an ended session leaving the next form ready, and find and a
// suggestion acting in the main window; renders.

#include "appmodelfixture.h"
#include "appmodelseed.h"
#include "awaittask.h"
#include "heldanswers.h"
#include "searchanswers.h"
#include "uitest.h"

#include "client/billingerrortext.h"
#include "find/traywindowview.h"
#include "state/searchmodel.h"
#include "ui/mavixbutton.h"
#include "ui/mavixfield.h"
#include "ui/motion.h"
#include "ui/palette.h"
#include "ui/textlabel.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>

using namespace mavix;
using namespace mavix::test;
using namespace std::chrono_literals;

namespace {

// Holds the fixture, model and view that each test works on. The members are destroyed in reverse
// order, so the view goes before the fixture whose model it was built on. The quit action captures
// the stage's address, so a stage has to stay where it was constructed.
struct TrayStage
{
    // The routes are set before the model is made, and the session load is awaited before the view
    // is built, so the view starts on the signed-in form. With signedIn false the token is absent
    // and no load runs, which leaves the test to seed the signed-out state.
    explicit TrayStage(bool signedIn = true)
        : fixture(signedIn ? std::optional<QString>(QStringLiteral("tok")) : std::nullopt)
    {
        fixture.serveSession();
        fixture.service.route("GET", "/api/suggest", suggestionsAnswer({"s1", "s2"}));
        model = &fixture.make();
        if (signedIn)
            await(model->loadSession());
        view = std::make_unique<TrayWindowView>(*model);
        view->setQuitAction([this] { ++quits; });
    }

    QImage show(bool dark = false) { return render(view.get(), dark); }

    // Counts over the whole life of the stage, not since the last call, so a test that asks twice
    // expects 1 and then 2.
    qsizetype suggestRequests() const
    {
        qsizetype count = 0;
        for (const RecordedRequest &request : fixture.service.requests())
            if (request.path == "/api/suggest")
                ++count;
        return count;
    }

    // The session's own loads may still be on their way: only the suggestions count here.
    QByteArray lastSuggestQuery() const
    {
        // Each match overwrites the one before, so the newest recorded query remains; it stays
        // empty when no suggestion was asked for.
        QByteArray query;
        for (const RecordedRequest &request : fixture.service.requests())
            if (request.path == "/api/suggest")
                query = request.query;
        return query;
    }

    AppModelFixture fixture;
    AppModel *model = nullptr;
    std::unique_ptr<TrayWindowView> view;
    int quits = 0;
};

} // namespace

class TestTrayWindowView : public QObject
{
    Q_OBJECT

private slots:
    // With animations off, a check straight after a click or a render sees the final state instead
    // of a frame in between.
    void initTestCase() { Motion::setAnimationsEnabled(false); }

    void signedOutShowsOnlyTheWayIn()
    {
        TrayStage stage(false);
        AppModelSeed::setSignedIn(*stage.model, false);
        stage.show();
        // valueField() is null while signed out, so only a signed-in stage may go through it to
        // the line edit.
        QVERIFY(!stage.view->valueField());
        QVERIFY(stage.view->findChild<QWidget *>(QStringLiteral("tray.signedOut")));
        stage.view->findChild<QAbstractButton *>(QStringLiteral("tray.signIn"))->click();
        QCOMPARE(stage.fixture.desktop.mainWindowShown, 1);
        stage.view->quitButton()->click();
        QCOMPARE(stage.quits, 1);
    }

    void aSaveCarriesTheTraysSurfaceAndEmptiesTheFields()
    {
        TrayStage stage;
        stage.fixture.service.route(
            "POST", "/v1/saves",
            ScriptedResponse::json(200, QByteArray(R"({"item_id":"n1","new":true})")));
        stage.show();
        // Focus can arrive after show() has returned, so it is polled for rather than checked
        // once.
        QTRY_VERIFY(stage.view->valueField()->lineEdit()->hasFocus());
        QVERIFY(!stage.view->saveButton()->isEnabled());
        stage.view->valueField()->setText(QStringLiteral("https://example.com/a"));
        stage.view->noteField()->setText(QStringLiteral("for later"));
        QVERIFY(stage.view->saveButton()->isEnabled());
        // Ctrl+Return typed in the value field starts the save. The next two checks run without a
        // turn of the event loop, so busy() and the button's text have to change within the key
        // press itself.
        QTest::keyClick(stage.view->valueField()->lineEdit(), Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(stage.view->busy());
        QCOMPARE(stage.view->saveButton()->text(), QStringLiteral("Saving…"));
        stage.view->save(); // a second press while one runs starts nothing
        // The answer comes in through the event loop, which QTRY_VERIFY keeps running while it
        // polls.
        QTRY_VERIFY(!stage.view->busy());
        QCOMPARE(stage.view->outcome(), std::optional<QString>(QStringLiteral("Saved")));
        QVERIFY(!stage.view->outcomeFailed());
        QCOMPARE(stage.view->outcomeLabel()->color(), Palette::positive);
        // QString() compares equal to an empty string, so this holds whether the cleared field
        // returns a null or an empty text.
        QCOMPARE(stage.view->valueField()->text(), QString());
        QCOMPARE(stage.view->noteField()->text(), QString());
        // Goes through all recorded requests instead of looking at the last one: if the repeated
        // save() above had sent anything, the count would be 2.
        qsizetype saves = 0;
        for (const RecordedRequest &request : stage.fixture.service.requests()) {
            if (request.path != "/v1/saves")
                continue;
            ++saves;
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            QCOMPARE(body.value("surface").toString(), QStringLiteral("menu-bar"));
        }
        QCOMPARE(saves, 1);
    }

    void aFailureReadsAmberAndKeepsTheFields()
    {
        TrayStage stage;
        stage.fixture.service.route(
            "POST", "/v1/saves",
            ScriptedResponse::json(400,
                                   QByteArray(R"({"error":"That is not something to save"})")));
        stage.show();
        stage.view->valueField()->setText(QStringLiteral("https://example.com/a"));
        stage.view->save();
        QTRY_VERIFY(!stage.view->busy());
        QVERIFY(stage.view->outcomeFailed());
        QCOMPARE(stage.view->outcomeLabel()->color(), Palette::danger);
        // Looks for part of the service's sentence only, so the view is free to put its own words
        // or punctuation around it.
        QVERIFY(stage.view->outcome()->contains(QStringLiteral("not something to save")));
        QCOMPARE(stage.view->valueField()->text(), QStringLiteral("https://example.com/a"));
        // The label has gone back from "Saving…", and with the value still in the field the same
        // save can be tried again.
        QCOMPARE(stage.view->saveButton()->text(), QStringLiteral("Save"));
    }

    void aServiceCodeReadsAsItsSentence()
    {
        TrayStage stage;
        stage.fixture.service.route(
            "POST", "/v1/saves",
            ScriptedResponse::json(402, QByteArray(R"({"error":"free_limit"})")));
        stage.show();
        stage.view->valueField()->setText(QStringLiteral("https://example.com/a"));
        stage.view->save();
        QTRY_VERIFY(!stage.view->busy());
        QVERIFY(stage.view->outcomeFailed());
        // The expected sentence is taken from knownErrorText() and not written out here, so
        // rewording it there does not break this test.
        QCOMPARE(stage.view->outcome(), knownErrorText(QStringLiteral("free_limit")));
    }

    void quickTypingAsksOnceAndALateAnswerNeverShows()
    {
        TrayStage stage;
        stage.show();
        QLineEdit *query = stage.view->queryField()->lineEdit();
        QTest::keyClicks(query, QStringLiteral("te"));
        // The wait runs on the fixture's clock, which the test moves by hand. These 50 ms have to
        // stay below suggestWait: otherwise "te" would be asked for on its own and the count below
        // would be 2 instead of 1.
        stage.fixture.clock->advance(50ms);
        QTest::keyClick(query, Qt::Key_A);
        stage.fixture.clock->advance(TrayWindowView::suggestWait);
        QTRY_COMPARE(stage.view->hits().size(), 2);
        QCOMPARE(stage.suggestRequests(), 1);
        QVERIFY(stage.lastSuggestQuery().contains("q=tea"));

        // "tea" asks slowly; "teak" comes after and answers first: "tea"'s answer stays unseen.
        stage.fixture.service.route("GET", "/api/suggest", [](const RecordedRequest &request) {
            // The text "tea " gives a query without "q=teak", so it falls through to the delayed
            // answer. The answers differ in length, 2 at first, 1 for "teak" and 3 for the late
            // one, so the number of hits tells which one is shown.
            if (request.query.contains("q=teak"))
                return suggestionsAnswer({"k1"});
            return suggestionsAnswer({"late1", "late2", "late3"}).withDelay(400ms);
        });
        // The space changes the text to "tea ", which starts a new request although "tea" has
        // already been answered.
        QTest::keyClick(query, Qt::Key_Space);
        stage.fixture.clock->advance(TrayWindowView::suggestWait);
        // The slow request must have reached the service before the text changes again; if it were
        // dropped during the wait, there would be no late answer to test.
        QTRY_COMPARE(stage.suggestRequests(), 2);
        query->setText(QStringLiteral("teak"));
        stage.fixture.clock->advance(TrayWindowView::suggestWait);
        QTRY_COMPARE(stage.view->hits().size(), 1);
        // Once the late answer is out and a round trip begun after it is back, "teak"'s stay.
        QTRY_COMPARE(stage.fixture.service.answerCount(), stage.fixture.service.requestCount());
        stage.fixture.roundTrip();
        QCOMPARE(stage.view->hits().first().id, QStringLiteral("k1"));

        // Text of spaces alone empties the hits at once, with neither the clock moved nor an
        // answer awaited.
        query->setText(QStringLiteral("   "));
        QVERIFY(stage.view->hits().isEmpty());
    }

    // Suggestions are held at the service while the session ends and the next one begins; once
    // they are out, and a round trip begun after them is back, the new form shows none.
    void anAnswerOfAnEndedSessionChangesNothing()
    {
        TrayStage stage;
        HeldAnswers held({suggestionsAnswer({"old1", "old2", "old3"})});
        stage.fixture.service.route("GET", "/api/suggest", held.handler());
        stage.show();
        QTest::keyClicks(stage.view->queryField()->lineEdit(), QStringLiteral("tea"));
        stage.fixture.clock->advance(TrayWindowView::suggestWait);
        // The request has to be at the service before the session ends, so that its answer really
        // belongs to the old session.
        QTRY_COMPARE(stage.suggestRequests(), 1);

        stage.fixture.signOutAndIn();
        // Read before the release: taken afterwards, the count might already include the held
        // answer, and the wait for one more could run out.
        const qsizetype answered = stage.fixture.service.answerCount();
        held.releaseAll();
        QVERIFY(stage.fixture.service.waitForAnswers(answered + 1));
        stage.fixture.roundTrip();

        QVERIFY(stage.view->hits().isEmpty());
        QVERIFY(stage.view->hitRows().isEmpty());
        QCOMPARE(stage.view->queryField()->text(), QString());
        // Still 1, so the new form has not asked again for the query typed in the old session.
        QCOMPARE(stage.suggestRequests(), 1);
    }

    // A save still on its way when the session ends leaves the next session's form ready.
    void aSaveOfAnEndedSessionLeavesTheNewFormReady()
    {
        TrayStage stage;
        HeldAnswers held(
            {ScriptedResponse::json(200, QByteArray(R"({"item_id":"n1","new":true})"))});
        stage.fixture.service.route("POST", "/v1/saves", held.handler());
        stage.show();
        stage.view->valueField()->setText(QStringLiteral("https://example.com/a"));
        stage.view->save();
        QVERIFY(stage.view->busy());
        // The requests are kept in one local list so that begin() and end() belong to the same
        // container.
        const auto saveSent = [&stage] {
            const QList<RecordedRequest> requests = stage.fixture.service.requests();
            return std::any_of(
                requests.begin(), requests.end(),
                [](const RecordedRequest &request) { return request.path == "/v1/saves"; });
        };
        // busy() turns true before anything is sent, so the test also waits until the save is
        // recorded at the service; only then is it on its way when the session ends.
        QTRY_VERIFY(saveSent());

        stage.fixture.signOutAndIn();
        const qsizetype answered = stage.fixture.service.answerCount();
        held.releaseAll();
        QVERIFY(stage.fixture.service.waitForAnswers(answered + 1));
        stage.fixture.roundTrip();

        QVERIFY(!stage.view->busy());
        QCOMPARE(stage.view->saveButton()->text(), QStringLiteral("Save"));
        // A value without a note is enough to enable saving.
        stage.view->valueField()->setText(QStringLiteral("https://example.com/b"));
        QVERIFY(stage.view->saveButton()->isEnabled());
        // The old save was answered with success, yet its "Saved" must not appear in a session
        // that did not make it.
        QCOMPARE(stage.view->outcome(), std::nullopt);
    }

    void findAndASuggestionActInTheMainWindow()
    {
        TrayStage stage;
        stage.show();
        // Set beforehand to show that a find from the tray replaces the search text but leaves the
        // keyword mode as it was.
        stage.model->search().setKeyword(true);
        QLineEdit *query = stage.view->queryField()->lineEdit();
        QTest::keyClicks(query, QStringLiteral("red tea"));
        // Return acts at once, without waiting for suggestions: the window is shown, find opens
        // and the text is carried over, all before the clock moves.
        QTest::keyClick(query, Qt::Key_Return);
        QCOMPARE(stage.fixture.desktop.mainWindowShown, 1);
        QVERIFY(stage.model->presentation().findOpen());
        QCOMPARE(stage.model->search().text(), QStringLiteral("red tea"));
        QVERIFY(stage.model->search().keyword());

        // Return leaves the query in the tray's field, so its suggestions still arrive once the
        // wait has passed.
        stage.fixture.clock->advance(TrayWindowView::suggestWait);
        QTRY_COMPARE(stage.view->hitRows().size(), 2);
        // Row 1 is the second suggestion, "s2", which is the id expected in the item path below.
        // The cast is unchecked, so the rows have to remain QAbstractButtons.
        static_cast<QAbstractButton *>(stage.view->hitRows().at(1))->click();
        QCOMPARE(stage.fixture.desktop.mainWindowShown, 2);
        QVERIFY(!stage.model->presentation().findOpen());
        QCOMPARE(stage.model->itemPath(), QStringList {QStringLiteral("s2")});
    }

    void ctrlQQuits()
    {
        TrayStage stage;
        stage.show();
        // The key goes to the line edit, so quitting has to work while a text field has the focus.
        QTest::keyClick(stage.view->valueField()->lineEdit(), Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(stage.quits, 1);
    }

    void renders_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void renders()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        {
            // The inner scope ends the signed-out stage, with its fixture, before the signed-in
            // one is built.
            TrayStage stage(false);
            AppModelSeed::setSignedIn(*stage.model, false);
            savePng(stage.show(dark), QStringLiteral("tray-signedout") + suffix);
        }
        TrayStage stage;
        stage.fixture.service.route(
            "POST", "/v1/saves",
            ScriptedResponse::json(200, QByteArray(R"({"item_id":"n1","new":true})")));
        stage.show(dark);
        stage.view->valueField()->setText(QStringLiteral("https://example.com/a"));
        stage.view->save();
        QTRY_VERIFY(!stage.view->busy());
        const QImage saved = grab(stage.view.get());
        savePng(saved, QStringLiteral("tray-saved") + suffix);

        // Routing the same path again replaces the earlier answer, so the second save gets the
        // 400.
        stage.fixture.service.route(
            "POST", "/v1/saves",
            ScriptedResponse::json(400,
                                   QByteArray(R"({"error":"That is not something to save"})")));
        stage.view->valueField()->setText(QStringLiteral("https://example.com/b"));
        stage.view->save();
        // Waits for the failure itself: outcomeFailed() is still false from the first save until
        // the 400 has been handled.
        QTRY_VERIFY(stage.view->outcomeFailed());
        const QImage failed = grab(stage.view.get());
        savePng(failed, QStringLiteral("tray-failed") + suffix);
        QVERIFY(saved != failed);

        QTest::keyClicks(stage.view->queryField()->lineEdit(), QStringLiteral("tea"));
        stage.fixture.clock->advance(TrayWindowView::suggestWait);
        QTRY_COMPARE(stage.view->hitRows().size(), 2);
        // The suggestion rows were added after the view got its size, so it is resized to take
        // them in before the image is made.
        stage.view->adjustSize();
        savePng(grab(stage.view.get()), QStringLiteral("tray-suggestions") + suffix);
    }
};

QTEST_MAIN(TestTrayWindowView)
#include "tst_traywindowview.moc"
