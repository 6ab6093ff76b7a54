// The insights area of the Home page: its four states, the freshness line and the footnote, over
// an app model whose insights model talks to the stand-in service.
#include "insightspagefixture.h"
#include "insightsui/insightsbody.h"
#include "insightsui/insightshome.h"
#include "ui/mavixbutton.h"
#include "ui/painting.h"
#include "ui/textlabel.h"
#include "uitest.h"

#include <QJsonArray>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <tuple>

using namespace mavix;
using namespace mavix::test;

namespace {

// The three views in a column, as a page places them.
struct HomeStage
{
    // The layout puts the three views under this window, which deletes them with itself; `views`
    // is only the way to reach them.
    QWidget window;
    InsightsViews views;

    // The views go on reading the model after this constructor, so the model has to outlive the
    // stage. The tests declare the fixture before the stage for that reason: locals are destroyed
    // in reverse order.
    explicit HomeStage(AppModel &model, int width = 900)
    {
        auto *column = new QVBoxLayout(&window);
        views = makeInsightsViews(model, &window);
        // Aligned right, the line gets the width it asks for and is not stretched over the column.
        // The width check in freshLineFitsItsTextAsTheAgeMovesOn depends on this.
        column->addWidget(views.fresh, 0, Qt::AlignRight);
        column->addWidget(views.home);
        column->addWidget(views.footnote);
        // Takes the spare height of the 700-pixel window, so the views keep to the top at their
        // own heights.
        column->addStretch();
        window.resize(width, 700);
    }
};

// Serves one answer to a new load and waits until it is taken (a pending answer leaves the load
// waiting to ask again).
void answerOnce(InsightsPageFixture &f, const ScriptedResponse &answer)
{
    // Counted before the load starts, so that the wait below looks for a request of this call and
    // a test can call the helper several times in a row.
    const qsizetype before = f.insightsRequests();
    f.service.route("GET", insightsPath, answer);
    // Marked before the refresh so that it asks again even right after an earlier answer; without
    // a new request the wait below would run into its timeout.
    f.insights().markStale();
    // Kept in a local and not awaited: after a pending answer the load has not ended, so waiting
    // for its end would not return when the answer is taken.
    [[maybe_unused]] QCoro::Task<> load = f.insights().refresh();
    // Both halves are needed. loading() alone is false before the request goes out, and the count
    // alone rises while the answer is still on its way. On a timeout the macro leaves only this
    // helper, and the calling test runs on to its own checks.
    QTRY_VERIFY(f.insightsRequests() > before && !f.insights().loading());
}

// An answer with the flag and nothing else. It differs from the empty object used as "empty"
// below, which is a finished answer that has no main insights.
QJsonObject pendingJson()
{
    return QJsonObject {{QStringLiteral("pending"), true}};
}

} // namespace

class TestInsightsHome : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the answers to serve in order and what the area must show after the last one.
    // The message is written as object name, colon, text, so one string checks both which label is
    // shown and what it says; an empty string means no label.
    void statesFollowTheModel_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<InsightsHome::State>("state");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("error");

        QTest::newRow("nothing asked yet") << QStringList {} << InsightsHome::State::loading
                                           << "insights.loading:Loading…" << QString();
        QTest::newRow("first build under way")
            << QStringList {"pending"} << InsightsHome::State::pending
            << "insights.pending:Looking through your library for the first time…" << QString();
        QTest::newRow("failed before any answer")
            << QStringList {"failure"} << InsightsHome::State::failed << QString()
            << "Couldn’t load insights: Service asleep";
        QTest::newRow("answer with main")
            << QStringList {"page"} << InsightsHome::State::page << QString() << QString();
        // With a page already there a failure keeps it and says "refresh". The next row shows the
        // opposite: an answer without main leaves nothing to keep, so the same failure gives the
        // failed state and says "load".
        QTest::newRow("refresh failed after an answer")
            << QStringList {"page", "failure"} << InsightsHome::State::page << QString()
            << "Couldn’t refresh insights: Service asleep";
        QTest::newRow("answer without main, then a failure")
            << QStringList {"empty", "failure"} << InsightsHome::State::failed << QString()
            << "Couldn’t load insights: Service asleep";
    }
    void statesFollowTheModel()
    {
        QFETCH(QStringList, answers);
        QFETCH(InsightsHome::State, state);
        QFETCH(QString, message);
        QFETCH(QString, error);

        InsightsPageFixture f;
        // Made before any answer is served, so the views have to reach the expected state by
        // following the model's changes and not just by reading it once.
        HomeStage stage(*f.model);
        // The rows name answers by these keys. QHash::value() gives a default-made response for a
        // key it does not hold, so a new row must use one of these names or add its own here.
        const QHash<QString, ScriptedResponse> kinds {
            {"pending", answerOf(pendingJson())},
            {"failure", failureOf("Service asleep")},
            {"page", answerOf(f.local(realisticAnswerJson()))},
            {"empty", answerOf(QJsonObject {})},
        };
        for (const QString &answer : answers)
            answerOnce(f, kinds.value(answer));
        // isVisible() is true only when the widget and its ancestors are shown, so the window is
        // rendered before the checks below.
        render(&stage.window, false);
        InsightsHome *home = stage.views.home;
        QCOMPARE(home->state(), state);
        // A hidden label may still hold a text; it counts as showing nothing.
        const QString shown = home->message()->isVisible()
            ? home->message()->objectName() + QLatin1Char(':') + home->message()->text()
            : QString();
        QCOMPARE(shown, message);
        QCOMPARE(home->errorText(), error);
        // The body exists in the page state alone. The fresh line and the footnote below follow
        // the same rule, since both speak of an answer that is on show.
        QCOMPARE(home->body() != nullptr, state == InsightsHome::State::page);
        // The error row stands above the page.
        if (home->body() && !error.isEmpty())
            QVERIFY(home->errorRow()->geometry().bottom() < home->body()->geometry().top());
        QCOMPARE(stage.views.fresh->isVisible(), state == InsightsHome::State::page);
        QCOMPARE(stage.views.footnote->isVisible(), state == InsightsHome::State::page);
    }

    void pendingWinsOverAnEarlierError()
    {
        InsightsPageFixture f;
        HomeStage stage(*f.model);
        answerOnce(f, failureOf("Down"));
        QCOMPARE(stage.views.home->state(), InsightsHome::State::failed);
        answerOnce(f, answerOf(pendingJson()));
        // Checks the model before the view, so that a failure here points at the model and one
        // below at how the view ranks pending against the error.
        QVERIFY(f.insights().pending());
        QCOMPARE(stage.views.home->state(), InsightsHome::State::pending);
        QCOMPARE(stage.views.home->message()->objectName(), QStringLiteral("insights.pending"));
    }

    void thePageStaysWhileAnswersComeAndGoesWithThem()
    {
        InsightsPageFixture f;
        HomeStage stage(*f.model);
        f.load();
        // The guarded pointer serves two checks: that a second answer keeps this very widget, and,
        // after the sign-out, that the widget is really deleted.
        const QPointer<InsightsBody> body = stage.views.home->body();
        QVERIFY(body);
        // Gives the body a state of its own that no answer carries. One call makes the shuffle
        // count 1, and the count must still be 1 after the second answer.
        body->shuffleAgain();
        f.insights().markStale();
        await(f.insights().refresh());
        QCOMPARE(stage.views.home->body(), body.data());
        QCOMPARE(body->viewState().shuffle, 1);

        // Signing out drops the answer, so the area is back where it was before anything was
        // asked.
        f.insights().signOut();
        QCOMPARE(stage.views.home->state(), InsightsHome::State::loading);
        QVERIFY(!stage.views.home->body());
        // The home lets go of the body at once, but the widget itself may live until a later turn
        // of the event loop, hence the wait.
        QTRY_VERIFY(!body);
    }

    void freshLineTellsTheAge_data()
    {
        // Minutes are counted from 09:30 on the day of the answer. The rows take one case from
        // each wording: under the first step, in minutes, and in hours, where 180 minutes read as
        // 3 h.
        QTest::addColumn<int>("minutesLater");
        QTest::addColumn<QString>("text");
        QTest::newRow("a minute") << 1 << "Updated just now";
        QTest::newRow("five minutes") << 5 << "Updated 5 min ago";
        QTest::newRow("three hours") << 180 << "Updated 3 h ago";
    }
    void freshLineTellsTheAge()
    {
        QFETCH(int, minutesLater);
        QFETCH(QString, text);
        InsightsPageFixture f;
        HomeStage stage(*f.model);
        f.load();
        // Set from a fixed moment and not from the clock's present value, so the age depends on
        // the row alone: 180 minutes later is 12:30, which is 3 hours.
        f.now = QDateTime(QDate(2025, 6, 15), QTime(9, 30), Qt::UTC).addSecs(60 * minutesLater);
        // Worked out when drawn: no new answer is needed.
        QCOMPARE(stage.views.fresh->text(), text);
    }

    // The age moves on with no new answer; a paint, as any hover or resize brings, gives the
    // line the width of what it reads now.
    void freshLineFitsItsTextAsTheAgeMovesOn_data()
    {
        // The second row is 12 * 24 * 60 = 17280 minutes, so it passes from the shortest age to
        // whole days in one step. Both texts differ from "Updated just now", for which the line
        // was first laid out.
        QTest::addColumn<int>("minutesLater");
        QTest::addColumn<QString>("text");
        QTest::newRow("45 minutes") << 45 << "Updated 45 min ago";
        QTest::newRow("12 days") << 12 * 24 * 60 << "Updated 12 days ago";
    }
    void freshLineFitsItsTextAsTheAgeMovesOn()
    {
        QFETCH(int, minutesLater);
        QFETCH(QString, text);
        InsightsPageFixture f;
        HomeStage stage(*f.model);
        f.load();
        // Lays the line out for its first text. Without this there would be no old width to grow
        // out of.
        render(&stage.window, false);
        InsightsFresh *fresh = stage.views.fresh;
        QCOMPARE(fresh->text(), QStringLiteral("Updated just now"));
        f.now = QDateTime(QDate(2025, 6, 15), QTime(9, 30), Qt::UTC).addSecs(60 * minutesLater);
        // repaint() paints before it returns, so the text can be compared at once. The new width
        // comes through the layout in later turns, which is why the width check waits.
        stage.window.repaint();
        QCOMPARE(fresh->text(), text);
        QTRY_VERIFY2(fresh->width() >= painting::textWidth(fresh->font(), text),
                     qPrintable(QString::number(fresh->width())));
        // The accessible name is stored on the widget, unlike the text worked out on demand, so it
        // has to be brought up to date by the paint too.
        QCOMPARE(fresh->accessibleName(), text);
    }

    // An error row keeps to one line where the page has room for it, and wraps, whole, where
    // it has not.
    void errorRowKeepsToOneLineWhereItFits_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<bool>("oneLine");
        QTest::newRow("short message, wide page") << 1000 << QByteArray("Service asleep") << true;
        QTest::newRow("long message, narrow page")
            << 360 << QByteArray("The service is asleep and will not answer for a while yet")
            << false;
    }
    void errorRowKeepsToOneLineWhereItFits()
    {
        QFETCH(int, width);
        QFETCH(QByteArray, message);
        QFETCH(bool, oneLine);
        InsightsPageFixture f;
        // The width is set before the failure comes in, so the error row is laid out for the page
        // width of the data row.
        HomeStage stage(*f.model, width);
        answerOnce(f, failureOf(message));
        render(&stage.window, false);
        auto *text = stage.views.home->errorRow()->findChild<QLabel *>();
        // The text must be the full message with its prefix, neither shortened nor broken by hand,
        // as the line count below is about wrapping alone.
        QCOMPARE(text->text(), QStringLiteral("Couldn’t load insights: ") + message);
        const int lineHeight = text->fontMetrics().lineSpacing();
        // Less than two line spacings counts as one line, which leaves room for margins: with a
        // spacing of 16, a height of 20 is one line and 32 is not.
        QCOMPARE(text->height() < 2 * lineHeight, oneLine);
        // Whole either way: the lines fit the label, and the label the page.
        QVERIFY(text->height() >= text->heightForWidth(text->width()));
        // The label's right edge in window coordinates; in the narrow row it may not pass 360.
        QVERIFY(text->mapTo(&stage.window, QPoint(text->width(), 0)).x() <= width);
    }

    void freshLineSaysUpdatingWhileLoading()
    {
        InsightsPageFixture f;
        HomeStage stage(*f.model);
        f.load();
        // Three days make the loaded answer old enough for refresh() to ask again, so no
        // markStale() is needed here.
        f.now = f.now.addDays(3);
        f.service.route(
            "GET", insightsPath,
            answerOf(f.local(realisticAnswerJson())).withDelay(std::chrono::milliseconds(300)));
        // The task is held so that the text can be read during the 300 ms of the answer's delay,
        // and then moved into await(), since a QCoro task cannot be copied.
        QCoro::Task<> load = f.insights().refresh();
        QTRY_VERIFY(f.insights().loading());
        QCOMPARE(stage.views.fresh->text(), QStringLiteral("Updating…"));
        await(std::move(load));
        // The second answer tells of the same build as the first, so the age is still 3 days
        // although it was fetched just now: the line counts from the answer's own time.
        QCOMPARE(stage.views.fresh->text(), QStringLiteral("Updated 3 days ago"));
    }

    void freshTooltipNamesTheNextCheck_data()
    {
        QTest::addColumn<QJsonValue>("nextCheck");
        QTest::addColumn<bool>("readable");
        // The three readable rows name the same minute: 11:35 at +02:00 is 09:35 UTC, and the
        // quarter second is lost in a time shown to the minute. A time without a zone is not
        // taken, as it names no single moment.
        QTest::newRow("whole seconds") << QJsonValue("2025-06-15T09:35:00Z") << true;
        QTest::newRow("fraction of a second") << QJsonValue("2025-06-15T09:35:00.250Z") << true;
        QTest::newRow("offset zone") << QJsonValue("2025-06-15T11:35:00+02:00") << true;
        QTest::newRow("no zone") << QJsonValue("2025-06-15T09:35:00") << false;
        QTest::newRow("not a date") << QJsonValue("soon") << false;
        QTest::newRow("no refresh record") << QJsonValue() << false;
    }
    void freshTooltipNamesTheNextCheck()
    {
        QFETCH(QJsonValue, nextCheck);
        QFETCH(bool, readable);
        QJsonObject answer = realisticAnswerJson();
        // The null row takes out the whole refresh record, not just its nextCheck.
        if (nextCheck.isNull()) {
            answer.remove(QStringLiteral("refresh"));
        } else {
            // toObject() gives a copy, so the changed record has to be put back into the answer.
            QJsonObject refresh = answer.value(u"refresh").toObject();
            refresh.insert(QStringLiteral("nextCheck"), nextCheck);
            answer.insert(QStringLiteral("refresh"), refresh);
        }
        InsightsPageFixture f;
        HomeStage stage(*f.model);
        f.load(answer);
        const QString prefix
            = QStringLiteral("Insights are rebuilt at most once a day, and only if "
                             "your library changed. Next check: ");
        const QString tip = stage.views.fresh->toolTip();
        QVERIFY2(tip.startsWith(prefix), qPrintable(tip));
        // What follows the prefix is the date; for an unreadable or absent check it is empty,
        // while the sentence before it stays.
        const QString when = tip.mid(prefix.size());
        QCOMPARE(!when.isEmpty(), readable);
        if (readable) {
            const QDateTime expected(QDate(2025, 6, 15), QTime(9, 35), Qt::UTC);
            // Formatted with the machine's own zone and locale, as the tooltip is, so the test
            // holds wherever it runs.
            QCOMPARE(when,
                     InsightsMath::mediumDateShortTime(expected, QTimeZone::systemTimeZone(),
                                                       QLocale()));
        }
    }

    void footnoteTellsOfUnreadableParts_data()
    {
        QTest::addColumn<bool>("malformed");
        QTest::newRow("clean answer") << false;
        QTest::newRow("a malformed part") << true;
    }
    void footnoteTellsOfUnreadableParts()
    {
        QFETCH(bool, malformed);
        InsightsPageFixture f;
        HomeStage stage(*f.model);
        QJsonObject answer = realisticAnswerJson();
        // A plain string stands where the record of the streak belongs. Only that part is lost;
        // the rest of the answer still gives a page with its footnote.
        if (malformed)
            answer = withMain(answer, QStringLiteral("streak"), QJsonValue(QStringLiteral("x")));
        f.load(answer);
        render(&stage.window, false);
        QVERIFY(stage.views.footnote->isVisible());
        QCOMPARE(stage.views.footnote->issues()->isVisible(), malformed);
        // The text is set in both rows, and only the visibility tells them apart.
        QCOMPARE(stage.views.footnote->issues()->text(),
                 QStringLiteral("Some insights couldn’t be read"));
    }

    void retryAsksOnceForTwoQuickPresses()
    {
        InsightsPageFixture f;
        HomeStage stage(*f.model);
        f.service.route("GET", insightsPath, failureOf("Down"));
        // A failure ends the load, so it can be awaited here, unlike a pending answer.
        await(f.insights().refresh());
        QCOMPARE(stage.views.home->state(), InsightsHome::State::failed);
        QCOMPARE(f.insightsRequests(), 1);

        // The delay keeps the first press's load in flight long enough for the second press to
        // meet it.
        f.service.route(
            "GET", insightsPath,
            answerOf(f.local(realisticAnswerJson())).withDelay(std::chrono::milliseconds(200)));
        MavixButton *retry = stage.views.home->retryButton();
        QCOMPARE(retry->objectName(), QStringLiteral("insights.retry"));
        render(&stage.window, false);
        QTest::mouseClick(retry, Qt::LeftButton);
        // The second press must come while the model is loading; pressed before that, it would not
        // test the joining.
        QTRY_VERIFY(f.insights().loading());
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE(stage.views.home->state(), InsightsHome::State::page);
        // The model joined the second press to the load in flight.
        QCOMPARE(f.insightsRequests(), 2);

        // With nothing in flight, a press asks again.
        f.service.route("GET", insightsPath, failureOf("Down again"));
        QTest::mouseClick(stage.views.home->retryButton(), Qt::LeftButton);
        // One request for the first failure, one for the two joined presses, one for this press.
        QTRY_COMPARE(f.insightsRequests(), 3);
        // "refresh" and no longer "load", because a page has arrived in between.
        QTRY_COMPARE(stage.views.home->errorText(),
                     QStringLiteral("Couldn’t refresh insights: Down again"));
    }

    void rendersEachState()
    {
        Sheet sheet;
        for (const bool dark : {false, true}) {
            const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
            using State = InsightsHome::State;
            for (const auto &[name, answers, state] :
                 QList<std::tuple<QString, QList<ScriptedResponse>, State>> {
                     {QStringLiteral("loading"), {}, State::loading},
                     {QStringLiteral("pending"), {answerOf(pendingJson())}, State::pending},
                     {QStringLiteral("failed"),
                      {failureOf("The service is asleep")},
                      State::failed},
                 }) {
                // Made anew for each render: the state needs a model of its own.
                InsightsPageFixture f;
                HomeStage stage(*f.model, 520);
                // The constructor made the window 700 high; a message alone needs far less, and
                // the sheet stays small.
                stage.window.resize(520, 200);
                for (const ScriptedResponse &answer : answers)
                    answerOnce(f, answer);
                // Checked before drawing, so that a picture cannot carry the name of a state it
                // does not show.
                QCOMPARE(stage.views.home->state(), state);
                const QImage image = render(&stage.window, dark);
                QVERIFY(drawnIn(image, dark));
                sheet.add(image, name + QLatin1Char(' ') + look);
            }
        }
        sheet.save(QStringLiteral("insights-home-states"), 3);
    }
};

QTEST_MAIN(TestInsightsHome)
#include "tst_insightshome.moc"
