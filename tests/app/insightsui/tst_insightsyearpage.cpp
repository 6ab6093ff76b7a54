// The year page over an app model whose insights model talks to the stand-in service: when it
// asks for its year, the states it shows (Retry keeps the keyboard), the year switcher, Back, the
// compact header, and the year body's sections from the realistic year.
#include "insights/insightsmath.h"
#include "insights/insightsmodel.h"
#include "insightspagefixture.h"
#include "insightsui/adaptivegrid.h"
#include "insightsui/insightbars.h"
#include "insightsui/insightsection.h"
#include "insightsui/insightsyearpage.h"
#include "insightsui/minicard.h"
#include "insightsui/pageparts.h"
#include "insightsui/stattile.h"
#include "insightsui/yearbody.h"
#include "ui/compactlayout.h"
#include "ui/elidedtext.h"
#include "ui/mavixbutton.h"
#include "uitest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace mavix;
using namespace mavix::test;

namespace {

// Used both to serve a year and to count its requests, so the two cannot drift apart; "2024" gives
// /api/insights/year/2024.
QByteArray yearPath(const QString &year)
{
    return "/api/insights/year/" + year.toUtf8();
}

// Read anew on each call, so a test can change its copy without touching the next one's.
QJsonObject realisticYearJson()
{
    return parseJson(fixture(QStringLiteral("insights/year-realistic.json"))).toObject();
}

// A year body makes its lower sections hidden and places them over a few turns; the sources'
// section comes last.
bool complete(const QWidget *body)
{
    // A null body counts as not complete, so callers can pass page.body() while the year is still
    // loading.
    const QWidget *last
        = body ? body->findChild<QWidget *>(QStringLiteral("insights.year.sites")) : nullptr;
    // isVisibleTo() asks whether the section would be seen if the body were shown, so this also
    // works for a body that is in no window.
    return last && last->isVisibleTo(body);
}

// A year page in a window, over an app model with the realistic main insights loaded.
struct YearStage
{
    // Declared before the window so that it is destroyed after it: the page in the window uses the
    // fixture's model until it goes. `page` does not own; the window deletes the page.
    InsightsPageFixture f;
    QWidget window;
    InsightsYearPage *page = nullptr;

    // With loadMain false the model is left without main insights, for the test in which nobody is
    // signed in.
    explicit YearStage(bool compact = false, bool loadMain = true)
    {
        if (loadMain)
            f.load();
        new QVBoxLayout(&window);
        window.layout()->setContentsMargins(0, 0, 0, 0);
        // Set before show() makes the page, so the page is built in the layout it is tested in.
        // The width chosen below, 420 or 1000, goes with it.
        CompactLayout::setCompact(&window, compact);
        window.resize(compact ? 420 : 1000, 700);
    }
    // Has to come before show(), because the page asks for its year as soon as it is shown. A
    // later call changes the answer to the next request only.
    void serveYear(const QString &year, const QJsonObject &json = realisticYearJson())
    {
        f.service.route("GET", yearPath(year), answerOf(f.local(json)));
    }
    // Puts the year into the model, builds the page over it and shows it. Meant for one call per
    // stage: a second would add another page to the layout and leave `page` pointing at the newer
    // one.
    InsightsYearPage &show(const QString &year)
    {
        // The page is given no year when it is made, so the model must hold it by then.
        f.model->setHomeYear(year);
        page = makeInsightsYearPage(*f.model, &window);
        window.layout()->addWidget(page);
        // Shows the window, and with it the page, which is what sets off the request; in the tests
        // the counts and states come after this.
        render(&window, false);
        return *page;
    }
    qsizetype asked(const QString &year) const { return f.requestsTo(yearPath(year)); }
    // The text of the state label on show, "body" when there is a year body and no such label, and
    // an empty string when there is neither. Needs show() first, as it reads through `page`.
    QString stateText() const
    {
        for (const char *name :
             {"insights.year.loading", "insights.year.missing", "insights.year.failure"}) {
            // A label that exists but is hidden is passed over, so a leftover of the former state
            // does not count.
            if (auto *label = page->findChild<QLabel *>(name); label && label->isVisibleTo(page))
                return label->text();
        }
        return page->body() ? QStringLiteral("body") : QString();
    }
    // The switcher that the layout shows: "prev|next" labels, empty for a hidden button.
    QString switcher() const
    {
        // The regular and the compact layout each have buttons under these names, so the one
        // visible is looked for. For 2023 between 2022 and 2024 the result is "← 2022|2024 →";
        // with both hidden it is "|".
        QStringList shown;
        for (const char *name : {"insights.year.prev", "insights.year.next"}) {
            QString text;
            for (auto *button : page->findChildren<MavixButton *>(name)) {
                if (button->isVisibleTo(page))
                    text = button->text();
            }
            shown << text;
        }
        return shown.join(QLatin1Char('|'));
    }
};

// A year record that says which years exist and which one it is. An empty list removes the key
// altogether, so it stands for a record without the list and not for a list of none.
QJsonObject yearWith(const QStringList &allYears, const QString &y)
{
    QJsonObject json = realisticYearJson();
    json.insert("y", y);
    if (allYears.isEmpty())
        json.remove("allYears");
    else
        json.insert("allYears", QJsonArray::fromStringList(allYears));
    return json;
}

} // namespace

class TestInsightsYearPage : public QObject
{
    Q_OBJECT

private slots:
    void asksForItsYearOnceAndAgainForANewBuild()
    {
        YearStage stage;
        stage.serveYear("2024");
        InsightsYearPage &page = stage.show("2024");
        // The answer comes through the event loop, so the tests wait for the state and then
        // compare the count, which by then includes the request.
        QTRY_COMPARE(stage.stateText(), QStringLiteral("body"));
        QCOMPARE(stage.asked("2024"), 1);
        // A rebuilt body is a new widget; the one replaced stays until the event loop ends it.
        const QPointer<QWidget> body = page.body();
        QVERIFY(body);

        // Hidden and shown again with the same build: the loaded year is shown, nothing asked.
        page.hide();
        page.show();
        // Gives a mistaken second request its turn to go out, or the count below would pass too
        // early.
        QCoreApplication::processEvents();
        QCOMPARE(stage.asked("2024"), 1);
        // Other signals of the model keep the body: another year loading and loaded, a mark.
        stage.serveYear("2023");
        stage.f.insights().loadYear(QStringLiteral("2023"), false);
        // Waits until the other year has gone through loading to loaded, so the body has met each
        // of those changes before it is compared.
        QTRY_COMPARE(stage.f.insights().yearState(QStringLiteral("2023")).kind,
                     InsightsModel::YearState::Kind::loaded);
        stage.f.insights().markStale();
        QCOMPARE(page.body(), body.data());

        // A new build of the main insights: the open page asks again by itself.
        stage.f.load(withMain(realisticAnswerJson(), "computedAt", "2025-06-16T09:30:00Z"));
        // The new computedAt, a day on, is what makes this a new build. The first answer for 2024
        // belongs to the old one, so the count goes from 1 to 2 without any call on the page.
        QTRY_COMPARE(stage.asked("2024"), 2);
        QTRY_COMPARE(stage.stateText(), QStringLiteral("body"));
    }

    void signedOutAsksNothing()
    {
        YearStage stage(false, false);
        // The year is there to be had, so a page that asked would be caught by the count and would
        // show a body.
        stage.serveYear("2024");
        stage.f.insights().signOut();
        stage.show("2024");
        // Lets a queued request go out before the count is taken; a page that was only slow would
        // otherwise pass.
        QCoreApplication::processEvents();
        QCOMPARE(stage.asked("2024"), 0);
        QCOMPARE(stage.stateText(), QStringLiteral("Loading…"));
    }

    void aYearWithoutARecordIsMissing()
    {
        YearStage stage;
        stage.f.service.route("GET", yearPath("2009"), failureOf("No saves in that year.", 404));
        stage.show("2009");
        // Waits for any state but loading, so that a wrong one is reported by the comparison below
        // with its text and not as a mere timeout.
        QTRY_VERIFY(stage.stateText() != QStringLiteral("Loading…"));
        // The 404 is told apart from other failures: the page gives its own explanation and leaves
        // out the service's message.
        QCOMPARE(stage.stateText(),
                 QStringLiteral("Nothing saved in 2009, or insights are still "
                                "being built. Open Home first."));
        // The neighbours come from the year's record, and without one there are none to offer,
        // though the main insights are loaded.
        QCOMPARE(stage.switcher(), QStringLiteral("|"));
    }

    void aFailureOffersRetryAndWaitsOtherwise()
    {
        YearStage stage;
        stage.f.service.route("GET", yearPath("2024"), failureOf("Service asleep"));
        InsightsYearPage &page = stage.show("2024");
        // A failure other than 404 names the year and passes on the service's message.
        QTRY_COMPARE(stage.stateText(), QStringLiteral("Couldn’t load 2024: Service asleep"));
        QCOMPARE(stage.asked("2024"), 1);
        QCOMPARE(stage.switcher(), QStringLiteral("|"));
        // One line on a page with room for it.
        render(&stage.window, false);
        auto *failure = page.findChild<QLabel *>("insights.year.failure");
        // Less than two line spacings is one line, with some room for margins.
        QVERIFY2(failure->height() < 2 * failure->fontMetrics().lineSpacing(),
                 qPrintable(QString::number(failure->height())));

        // Shown again before the retry time: the automatic load waits.
        page.hide();
        page.show();
        // The fixture's clock has not moved, so the retry time is still ahead; the turn of the
        // loop would bring out a request that did not wait.
        QCoreApplication::processEvents();
        QCOMPARE(stage.asked("2024"), 1);

        // Retry asks at once.
        stage.serveYear("2024");
        auto *retry = page.findChild<QAbstractButton *>("insights.year.retry");
        QVERIFY(retry);
        // Still at the same clock time, so the second request can only come from the press, which
        // does not keep to the wait.
        QTest::mouseClick(retry, Qt::LeftButton);
        QTRY_COMPARE(stage.asked("2024"), 2);
        QTRY_COMPARE(stage.stateText(), QStringLiteral("body"));
    }

    // Space on Retry: the keyboard waits in the state's place while the year loads ("Loading…"
    // has no control) and comes back to Retry when the load fails again.
    void retryByKeyKeepsTheKeyboardOnRetry()
    {
        YearStage stage;
        stage.f.service.route("GET", yearPath("2024"), failureOf("Service asleep"));
        InsightsYearPage &page = stage.show("2024");
        // QApplication::focusWidget() is null unless a window of the application is active, so the
        // focus checks need this and the wait after it.
        stage.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&stage.window));
        QTRY_COMPARE(stage.stateText(), QStringLiteral("Couldn’t load 2024: Service asleep"));
        // Guarded, because the reload replaces the failure state together with this button, and
        // the test watches for its deletion.
        const QPointer<QAbstractButton> retry
            = page.findChild<QAbstractButton *>("insights.year.retry");
        QVERIFY(retry);
        retry->setFocus(Qt::TabFocusReason);

        // A second wording, so that the later wait cannot be met by the first failure still on
        // show.
        stage.f.service.route("GET", yearPath("2024"), failureOf("Still asleep"));
        // Sent to whatever has the focus and not to the button, so the key goes the way a user's
        // would.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        // Compared without waiting: the press turns the page to loading before it returns.
        QCOMPARE(stage.stateText(), QStringLiteral("Loading…"));
        // The focus stays inside the page but on no button. Were it lost here, the page could not
        // tell later that it should go to the new Retry.
        QVERIFY(page.isAncestorOf(QApplication::focusWidget()));
        QVERIFY(!qobject_cast<QAbstractButton *>(QApplication::focusWidget()));
        QTRY_COMPARE(stage.stateText(), QStringLiteral("Couldn’t load 2024: Still asleep"));
        // The old button must be gone first, or findChild() below could return it and the
        // comparison would be made with the wrong widget.
        QTRY_VERIFY(!retry);
        QCOMPARE(QApplication::focusWidget(),
                 page.findChild<QAbstractButton *>("insights.year.retry"));
    }

    void switcherFollowsThePlaceOfTheYear_data()
    {
        QTest::addColumn<QStringList>("allYears");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("shown");
        // The expected string has the form of switcher(): previous, bar, next. At either end of
        // the list one side is empty. A year outside the list, a list of one and a record without
        // a list give no neighbours at all.
        const QStringList three {"2022", "2023", "2024"};
        QTest::newRow("first") << three << "2022"
                               << "|2023 →";
        QTest::newRow("middle") << three << "2023"
                                << "← 2022|2024 →";
        QTest::newRow("last") << three << "2024"
                              << "← 2023|";
        QTest::newRow("alone") << QStringList {"2024"} << "2024"
                               << "|";
        QTest::newRow("absent") << three << "2019"
                                << "|";
        QTest::newRow("no list") << QStringList {} << "2024"
                                 << "|";
    }
    void switcherFollowsThePlaceOfTheYear()
    {
        QFETCH(QStringList, allYears);
        QFETCH(QString, year);
        QFETCH(QString, shown);
        // Each layout has its own pair of buttons, so the same row has to hold for both.
        for (const bool compact : {false, true}) {
            YearStage stage(compact);
            stage.serveYear(year, yearWith(allYears, year));
            stage.show(year);
            QTRY_COMPARE(stage.stateText(), QStringLiteral("body"));
            QCOMPARE(stage.switcher(), shown);
        }
        // Each button shows its neighbour.
        YearStage stage;
        stage.serveYear(year, yearWith(allYears, year));
        stage.show(year);
        QTRY_COMPARE(stage.stateText(), QStringLiteral("body"));
        for (const char *name : {"insights.year.prev", "insights.year.next"}) {
            // The hidden pair of the other layout is skipped. In the rows without neighbours
            // nothing is left to press, and the first part of the test is the whole check.
            for (auto *button : stage.page->findChildren<MavixButton *>(name)) {
                if (!button->isVisibleTo(stage.page))
                    continue;
                // The press changes the model's year only; no one passes it on to the page here.
                // So for 2023 the first press gives 2022 and the next button still reads 2024 for
                // the second.
                QTest::mouseClick(button, Qt::LeftButton);
                // text() returns a copy, so taking off the arrow leaves the button as it is: "←
                // 2022" becomes "2022".
                const QString neighbour
                    = button->text().remove(QStringLiteral("← ")).remove(QStringLiteral(" →"));
                QCOMPARE(stage.f.model->homeYear(), std::optional(neighbour));
            }
        }
    }

    void switcherWaitsForTheRecord()
    {
        YearStage stage;
        stage.f.service.route(
            "GET", yearPath("2024"),
            answerOf(stage.f.local(realisticYearJson())).withDelay(std::chrono::milliseconds(300)));
        stage.show("2024");
        // The delay of 300 ms holds the page in this state, so it can be compared right after
        // showing.
        QCOMPARE(stage.stateText(), QStringLiteral("Loading…"));
        QCOMPARE(stage.switcher(), QStringLiteral("|"));
        QTRY_COMPARE(stage.stateText(), QStringLiteral("body"));
        // These neighbours stand in the realistic year's own list of years.
        QCOMPARE(stage.switcher(), QStringLiteral("← 2023|2025 →"));
    }

    // The next year's body is built over a few turns at the height of the one it replaces: the
    // page stays where it was scrolled to, and the body ends complete.
    void aSwitchKeepsTheScrollPosition()
    {
        YearStage stage;
        // Both years have the same content but for their name, so their finished bodies are
        // equally high and a changed scroll position cannot be due to the content.
        for (const QString year : {"2023", "2024"})
            stage.serveYear(year, yearWith({"2023", "2024"}, year));
        InsightsYearPage &page = stage.show("2023");
        // Loaded ahead, so the switch finds its record at hand and goes from body to body; a
        // loading state in between would be another case.
        stage.f.insights().loadYear(QStringLiteral("2024"), false);
        QTRY_VERIFY(complete(page.body()));
        QTRY_COMPARE(stage.f.insights().yearState(QStringLiteral("2024")).kind,
                     InsightsModel::YearState::Kind::loaded);
        auto *scroll = page.findChild<QScrollArea *>("insights.year.scroll");
        QScrollBar *bar = scroll->verticalScrollBar();
        // The range appears only when the body's height has reached the scroll area, and half of
        // zero would test nothing.
        QTRY_VERIFY(bar->maximum() > 0);
        // Halfway down, well inside the range once the body's last layout has run too (a pair
        // of sections side by side gets its width, and its height, a turn after it is placed).
        bar->setValue(bar->maximum() / 2);
        const int scrolled = bar->value();
        // The content stands at minus the bar's value, which shows that the bar really moves the
        // page.
        QCOMPARE(scroll->widget()->y(), -scrolled);
        // Comparing the value at the end would miss a jump away and back; the spy counts any
        // change on the way.
        QSignalSpy moved(bar, &QScrollBar::valueChanged);

        // Looked up within the top bar, because the compact header's button has the same name.
        QTest::mouseClick(page.topBar()->findChild<MavixButton *>("insights.year.next"),
                          Qt::LeftButton);
        // As the host does on the model's new year.
        page.setYear(stage.f.model->homeYear().value_or(QString()));
        QCOMPARE(qobject_cast<YearBody *>(page.body())->record().y, QStringLiteral("2024"));
        // The new body must be caught half built. If it were complete already, the test would no
        // longer cover the turns in which it is too short.
        QVERIFY(!complete(page.body()));
        QTRY_VERIFY(complete(page.body()));
        // One more turn for a layout that comes after the last section is shown.
        QCoreApplication::processEvents();
        QCOMPARE(bar->value(), scrolled);
        QCOMPARE(moved.size(), 0);
    }

    // A new build of the insights while a topic row far down the list has the keyboard: the same
    // row of the new body gets it, though the new body places its topics turns after it
    // replaced the old one.
    void aRebuiltBodyGivesTheKeyboardBackToItsRow()
    {
        YearStage stage;
        stage.serveYear("2024");
        InsightsYearPage &page = stage.show("2024");
        stage.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&stage.window));
        QTRY_VERIFY(complete(page.body()));
        // Guarded, as the rebuild deletes this body while the test still compares with it.
        const QPointer<QWidget> old = page.body();
        const QRegularExpression topicRows("^insights\\.year\\.topics\\.bar\\.");
        // The rows are drawn by charts and are no widgets of their own, so they are found as drawn
        // items, each with its chart and its identifier.
        const QList<test::DrawnItem> rows = test::drawnItems(old, topicRows);
        // With so many rows the last one is clearly not the first, which a body that only focused
        // its first row would land on.
        QVERIFY(rows.size() > 2);
        rows.first().chart->setFocus(Qt::TabFocusReason);
        // Begins at 1, since the focus already stands on the first row: five rows take four
        // presses. Each goes to the present focus widget, which may be another chart by then.
        for (qsizetype tab = 1; tab < rows.size(); ++tab)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const auto focusedRow = [&](const QWidget *body) {
            for (const test::DrawnItem &drawn : test::drawnItems(body, topicRows)) {
                // A row has the keyboard only if it is the chart's marked one and the chart itself
                // has the focus; an empty result means no topic row has it.
                if (drawn.item.focused && drawn.chart->hasFocus())
                    return drawn.item.identifier;
            }
            return QString();
        };
        const QString row = focusedRow(old);
        // Makes sure the walk ended on the last row, or the comparison after the rebuild would
        // prove less than it seems.
        QCOMPARE(row, rows.last().item.identifier);

        stage.f.load(withMain(realisticAnswerJson(), "computedAt", "2025-06-16T09:30:00Z"));
        QTRY_COMPARE(stage.asked("2024"), 2);
        // Both conditions count: the old body is complete too, and the new one has no rows to
        // focus until its later turns. If the old one is deleted by now, `old` is null and
        // complete() still requires a body.
        QTRY_VERIFY(page.body() != old && complete(page.body()));
        // The focus is given back once the row exists, which may be a turn later than the last
        // section.
        QTRY_COMPARE(focusedRow(page.body()), row);
    }

    void backAndTheCompactHeader_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::newRow("regular") << false;
        QTest::newRow("compact") << true;
    }
    void backAndTheCompactHeader()
    {
        QFETCH(bool, compact);
        YearStage stage(compact);
        stage.serveYear("2024");
        InsightsYearPage &page = stage.show("2024");
        // The two headers exclude each other: the top bar in the regular layout, the header row in
        // the compact one.
        QCOMPARE(page.topBar()->isVisibleTo(&page), !compact);
        QCOMPARE(page.headerRow()->isVisibleTo(&page), compact);
        ElidedText *title = nullptr;
        // Both headers hold a title under this name; the loop keeps the visible one, and the check
        // after it fails if neither is.
        for (auto *heading : page.findChildren<ElidedText *>("insights.year.title"))
            title = heading->isVisibleTo(&page) ? heading : title;
        QVERIFY(title);
        QCOMPARE(title->text(), QStringLiteral("2024"));
        auto *back = page.findChild<QAbstractButton *>("insights.year.back");
        QCOMPARE(back->isVisibleTo(&page), !compact);
        // The button is hidden in the compact layout, so there is nothing to press.
        if (compact)
            return;
        QSignalSpy changes(stage.f.model.get(), &AppModel::homeYearChanged);
        QTest::mouseClick(back, Qt::LeftButton);
        // No year means the Home page itself.
        QCOMPARE(stage.f.model->homeYear(), std::nullopt);
        QCOMPARE(changes.size(), 1);
        // Already home: nothing changes and nobody is told.
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(changes.size(), 1);
    }

    void bodyHero_data()
    {
        QTest::addColumn<bool>("signature");
        QTest::addColumn<QJsonValue>("busiest");
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QStringList>("tiles");
        QTest::addColumn<QString>("help");
        // The labels of the three tiles that each row expects. A busiest day adds a fourth, so a
        // row joins its label with a bar and splits the whole into a list.
        const QString three = "days you saved something|new sites found|links gone since";
        QTest::newRow("signature, busiest with topic")
            << true
            << QJsonValue(QJsonObject {
                   {"d", "2024-03-05"}, {"n", 41}, {"about", QJsonObject {{"topic", "Rust"}}}})
            << "things saved in 2024 · the year of Rust"
            << (three + "|on " + InsightsMath::longDate("2024-03-05", QLocale())
                + ", the busiest day")
                   .split('|')
            << "mostly Rust";
        QTest::newRow("no signature, busiest without topic")
            << false << QJsonValue(QJsonObject {{"d", "2024-03-05"}, {"n", 41}})
            << "things saved in 2024"
            << (three + "|on " + InsightsMath::longDate("2024-03-05", QLocale())
                + ", the busiest day")
                   .split('|')
            << "";
        // A day that cannot be read as a date is shown as it was sent and does not make the tile
        // go away.
        QTest::newRow("busiest day that is no date")
            << false << QJsonValue(QJsonObject {{"d", "spring"}, {"n", 3}})
            << "things saved in 2024" << (three + "|on spring, the busiest day").split('|') << "";
        QTest::newRow("no busiest day")
            << false << QJsonValue() << "things saved in 2024" << three.split('|') << "";
    }
    void bodyHero()
    {
        QFETCH(bool, signature);
        QFETCH(QJsonValue, busiest);
        QFETCH(QString, sentence);
        QFETCH(QStringList, tiles);
        QFETCH(QString, help);
        QJsonObject json = realisticYearJson();
        if (!signature)
            json.remove("signature");
        // A null column stands for a record without the key.
        if (busiest.isNull())
            json.remove("busiest");
        else
            json.insert("busiest", busiest);
        // Built straight from the decoded record, with no page, model or actions. The hero is made
        // along with the body, so unlike the lower sections it can be read without waiting.
        YearBody body(YearInsights::decode(QJsonValue(InsightsPageFixture::local(json))), {});
        QCOMPARE(body.findChild<SpansText *>("insights.year.sentence")->text(), sentence);
        QStringList labels;
        QList<StatTile *> shown = body.findChildren<StatTile *>();
        // The accessible name begins with the number; dropping the first word leaves the label, so
        // "1 day you saved something" gives "day you saved something".
        for (StatTile *tile : shown)
            labels << tile->accessibleName().section(QLatin1Char(' '), 1);
        QCOMPARE(labels, tiles);
        // The tooltip belongs to the fourth tile and is read only when there is one. The
        // comparison before this line also guarantees the index used next.
        QCOMPARE(shown.size() == 4 ? shown[3]->toolTip() : QString(), help);
        // 56 and 935 are the counts in the realistic year. The percentage is worked out by the
        // same function as the tile's, so its rounding is not what is tested.
        QCOMPARE(shown[2]->accessibleName(),
                 QString::number(InsightsMath::percent(56, 935)) + "% links gone since");
    }

    void heroCountsAgreeWithTheirNouns_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QStringList>("texts");
        // Only 1 takes the singular; 0 goes with the plural. The row of 1000 takes its digits from
        // the locale, so it holds with any grouping sign. The sentence has the noun but no number.
        QTest::newRow("0") << 0
                           << QStringList {"things saved in 2024", "0 days you saved something",
                                           "0 new sites found"};
        QTest::newRow("1") << 1
                           << QStringList {"thing saved in 2024", "1 day you saved something",
                                           "1 new site found"};
        QTest::newRow("2") << 2
                           << QStringList {"things saved in 2024", "2 days you saved something",
                                           "2 new sites found"};
        QTest::newRow("1,000") << 1000
                               << QStringList {"things saved in 2024",
                                               QLocale().toString(1000)
                                                   + " days you saved something",
                                               QLocale().toString(1000) + " new sites found"};
    }
    void heroCountsAgreeWithTheirNouns()
    {
        QFETCH(int, n);
        QFETCH(QStringList, texts);
        QJsonObject json = realisticYearJson();
        // Keeps "the year of" and its topic out of the sentence, which leaves just the noun to
        // compare.
        json.remove("signature");
        // One value goes into all three counts, so each row tests the three nouns at once.
        for (const char *key : {"n", "activeDays", "newSites"})
            json.insert(key, n);
        YearBody body(YearInsights::decode(QJsonValue(InsightsPageFixture::local(json))), {});
        const QList<StatTile *> tiles = body.findChildren<StatTile *>();
        QCOMPARE((QStringList {body.findChild<SpansText *>("insights.year.sentence")->text(),
                               tiles[0]->accessibleName(), tiles[1]->accessibleName()}),
                 texts);
    }

    void bodySectionsAndClicks()
    {
        // Declared before the window, so it outlives the body whose actions write to it.
        ActionLog log;
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        QJsonObject json = realisticYearJson();
        auto *body = new YearBody(
            YearInsights::decode(QJsonValue(InsightsPageFixture::local(json))), log.actions());
        layout->addWidget(body);
        // High enough for all the sections, so rows far down can be pressed without scrolling.
        window.resize(1000, 2000);
        render(&window, false);
        QTRY_VERIFY(complete(body));
        QStringList titles;
        for (auto *section : body->findChildren<InsightSection *>())
            titles << section->heading()->text();
        // The titles come in the order in which the sections were made, which is that of the page.
        QCOMPARE(titles,
                 (QStringList {"Month by month", "From your 2024", "What it was about", "What kind",
                               "Where from", "Firsts and people"}));
        // The intents have no title of their own and so are looked for by name.
        QVERIFY(body->findChild<QWidget *>("insights.year.intents"));

        const auto clickFirst = [&](const QString &prefix) {
            const QList<test::DrawnItem> rows = test::drawnItems(
                body, QRegularExpression("^" + QRegularExpression::escape(prefix)));
            // A failed check leaves only the lambda, not the test; the missing call then shows up
            // in the count of three below.
            QVERIFY(!rows.isEmpty());
            test::click(rows.first());
        };
        clickFirst("insights.year.topics.bar.");
        clickFirst("insights.year.sites.bar.");
        QTest::mouseClick(body->findChild<MiniCard *>(), Qt::LeftButton);
        QCOMPARE(log.calls.size(), 3);
        QVERIFY(log.calls[0].startsWith("topic:"));
        QVERIFY(log.calls[1].startsWith("site:"));
        QVERIFY(log.calls[2].startsWith("item:"));

        // Sender rows do nothing.
        InsightSection *people = nullptr;
        for (auto *section : body->findChildren<InsightSection *>())
            people = section->heading()->text() == u"Firsts and people" ? section : people;
        auto *senders = people->findChild<InsightBars *>();
        // Without rows the loop below would press nothing and the test would pass for the wrong
        // reason.
        QVERIFY(senders->rowCount() > 0);
        // Presses the middle of every row, as the rows are drawn on one widget and only the
        // position tells them apart.
        for (qsizetype i = 0; i < senders->rowCount(); ++i)
            QTest::mouseClick(senders, Qt::LeftButton, {}, senders->rowRect(i).center());
        QCOMPARE(log.calls.size(), 3);
    }

    // The picks take as many columns as their width holds, and a layout that asks for the
    // grid's height at a width before giving it (a fresh body, a resize) gets the height of
    // that width's columns, so nothing is laid out in the columns of another width.
    void picksTakeTheColumnsOfTheirWidth_data()
    {
        // The widths lie well within the range of their column count, so small changes of spacing
        // do not upset the rows.
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("one") << 400 << 1;
        QTest::newRow("two") << 600 << 2;
        QTest::newRow("three") << 1000 << 3;
    }
    void picksTakeTheColumnsOfTheirWidth()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        YearBody body(
            YearInsights::decode(QJsonValue(InsightsPageFixture::local(realisticYearJson()))), {});
        // The body is in no window here; its sections are still placed by the event loop, and the
        // grid is among them.
        QTRY_VERIFY(complete(&body));
        auto *grid = body.findChild<AdaptiveGrid *>("insights.year.picks");
        QVERIFY(grid);
        // Only asks for the height. The grid has not been resized, so the column count compared
        // next must come from the width in the question.
        const int asked = grid->layout()->totalHeightForWidth(width);
        QCOMPARE(grid->columns(), columns);
        // Shown alone at that width, it keeps those columns and that height.
        std::unique_ptr<AdaptiveGrid> alone(grid);
        // Taken out of the body, which would otherwise delete it as well as the pointer above;
        // that pointer is destroyed before the body.
        alone->setParent(nullptr);
        alone->resize(width, asked);
        render(grid, false);
        QCOMPARE(grid->columns(), columns);
        QCOMPARE(grid->layout()->totalHeightForWidth(width), asked);
        QSet<int> lefts;
        // Cards must lie inside the grid, and their distinct left edges are counted: three columns
        // give three edges, however many rows there are.
        for (auto *card : grid->findChildren<MiniCard *>()) {
            QVERIFY2(grid->rect().contains(card->geometry()),
                     qPrintable(describe(card->geometry())));
            lefts << card->x();
        }
        // With fewer cards than columns there can be only as many edges as cards.
        QCOMPARE(lefts.size(),
                 std::min<qsizetype>(columns, grid->findChildren<MiniCard *>().size()));
    }

    void emptyListsKeepTheirSections()
    {
        QJsonObject json = realisticYearJson();
        // The lists are there but empty, which is not the same as a record without them.
        for (const char *key : {"picks", "intents", "senders", "topics", "sites"})
            json.insert(key, QJsonArray());
        json.remove("first");
        YearBody body(YearInsights::decode(QJsonValue(json)), {});
        QTRY_VERIFY(complete(&body));
        QStringList titles;
        for (auto *section : body.findChildren<InsightSection *>())
            titles << section->heading()->text();
        // Only the picks lose their section, "From your 2024"; the others keep their title even
        // with nothing to list.
        QCOMPARE(titles,
                 (QStringList {"Month by month", "What it was about", "What kind", "Where from",
                               "Firsts and people"}));
        QVERIFY(!body.findChild<QWidget *>("insights.year.intents"));
        // With neither firsts nor senders, the small labels within the sections go too.
        QVERIFY(body.findChildren<SectionLabel *>().isEmpty());
    }

    void renders()
    {
        Sheet sheet;
        for (const bool compact : {false, true}) {
            for (const bool dark : {false, true}) {
                const QString look = QStringLiteral("%1 %2").arg(compact ? "compact" : "regular",
                                                                 dark ? "dark" : "light");
                for (const char *state : {"loaded", "loading", "missing", "failed"}) {
                    YearStage stage(compact);
                    // Held as a byte array so that == compares the letters; two plain char
                    // pointers would be compared by address.
                    const QByteArray which(state);
                    if (which == "loaded")
                        stage.serveYear("2024");
                    else if (which == "loading")
                        stage.f.service.route("GET", yearPath("2024"),
                                              answerOf(realisticYearJson())
                                                  .withDelay(std::chrono::milliseconds(2000)));
                    else if (which == "missing")
                        stage.f.service.route("GET", yearPath("2024"), failureOf("none", 404));
                    else
                        stage.f.service.route("GET", yearPath("2024"), failureOf("Service asleep"));
                    stage.show("2024");
                    // The loading picture must not wait: its answer is held back for two seconds,
                    // which leaves time to draw it.
                    if (which != "loading")
                        QTRY_VERIFY(stage.stateText() != QStringLiteral("Loading…"));
                    if (which == "loaded") {
                        // Completed before the window grows to 1800, so that the picture has the
                        // lower sections in it.
                        QTRY_VERIFY(complete(stage.page->body()));
                        stage.window.resize(stage.window.width(), 1800);
                    }
                    const QImage image = render(&stage.window, dark);
                    QVERIFY(drawnIn(image, dark));
                    // Spaces become hyphens, so the compact dark failure is saved as
                    // insights-year-failed-compact-dark.
                    savePng(image,
                            QStringLiteral("insights-year-%1-%2")
                                .arg(QString::fromLatin1(state), look)
                                .replace(' ', '-'));
                    // The single pictures keep their full size; the sheet takes them at half the
                    // width.
                    sheet.add(image.scaledToWidth(image.width() / 2, Qt::SmoothTransformation),
                              QString::fromLatin1(state) + QLatin1Char(' ') + look);
                }
            }
        }
        sheet.save(QStringLiteral("insights-year"), 4);
    }
};

QTEST_MAIN(TestInsightsYearPage)
#include "tst_insightsyearpage.moc"
