// The plan page offscreen, over an app model at the stand-in service with a pinned date.

#include "planpagefixture.h"
#include "standinopener.h"
#include "textfaults.h"
#include "uitest.h"

#include "account/plancardview.h"
#include "account/planparts.h"
#include "account/plansections.h"
#include "account/planview.h"
#include "account/purchasestable.h"
#include "account/usagebars.h"
#include "records/checkouttexts.h"
#include "records/plantexts.h"
#include "sharing/webpageopener.h"
#include "ui/iconbutton.h"
#include "ui/mavixbutton.h"
#include "ui/textlabel.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QTest>

using namespace mavix;
using namespace mavix::test;
using namespace std::chrono_literals;

namespace {

// The ways the purchases request can stand before the page is judged. The last two both load one
// active pack and differ only in whether it names a payment provider, which decides whether a paid
// plan still offers its manage button.
enum class History { notLoaded, failed, provider, noProvider };

// A page over the fixture's model, not shown, so nothing loads unless the test asks.
struct PageFixture : PlanFixture
{
    // The second argument is passed only here. Tests that build a PlanView without it rely on
    // show() to start the loads, while tests on this fixture call the loads themselves.
    PageFixture() { view = std::make_unique<PlanView>(*model, true); }

    void loadHistory(History history)
    {
        if (history == History::notLoaded)
            return;
        // The answer has to be in place before the load below, since the request takes whatever
        // the service serves at that time.
        if (history == History::failed)
            serveHistory(failure());
        else
            serveHistory(historyAnswer({purchaseJSON(
                "pack", "active",
                history == History::provider ? std::optional<QString>("dodo") : std::nullopt)}));
        // The result is dropped on purpose: a failed load is one of the wanted outcomes here, not
        // a test failure.
        await(plan().loadHistory());
    }

    // Asks whether the widget would be visible if the page were, because isVisible() is false for
    // every widget of a page that was never shown. A null widget counts as not shown, so the
    // result of named() can be passed straight in; a negative check therefore passes both for a
    // hidden widget and for one that does not exist.
    bool shows(const QWidget *widget) const { return widget && widget->isVisibleTo(view.get()); }
    template<typename W = QWidget>
    W *named(const QString &name) const
    {
        // Searches all descendants by object name and gives null when no widget has both that name
        // and the type W.
        return view->findChild<W *>(name);
    }

    // Owned here and not in the base, so it is destroyed before the base's model, to which the
    // page was given a reference.
    std::unique_ptr<PlanView> view;
};

QString labelText(const QWidget *widget)
{
    // The widget must be a QLabel: the cast gives null for anything else, and the result is used
    // without a check.
    return qobject_cast<const QLabel *>(widget)->text();
}

// Delivers a hover move straight to the widget, so the test does not depend on where the real
// pointer is. The point is in the widget's own coordinates.
void sendMove(QWidget *widget, const QPointF &point)
{
    QMouseEvent move(QEvent::MouseMove, point, widget->mapToGlobal(point), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    // sendEvent handles the event before it returns, so callers can check the hover on the next
    // line without waiting.
    QCoreApplication::sendEvent(widget, &move);
}

// Fixes the size before drawing, so every picture of the page has the same width and height
// whatever size the test gave it before.
QImage renderPage(PlanView &view, bool dark)
{
    view.resize(720, 1100);
    return render(&view, dark);
}

} // namespace

// Qt Test runs each private slot as a test of its own and pairs a slot with the one of the same
// name ending in _data, which supplies its rows. The class has no fields: every test builds its
// own fixture, so no test depends on what another one loaded. A new slot has to be declared here
// to be run.
class TestPlanView : public QObject
{
    Q_OBJECT

private slots:
    // The setting belongs to the whole application, so it is made once, before the first test.
    void initTestCase() { QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, false); }

    void loadingThenFailureThenContent();
    void contentFollowsSummaryAndHistory_data();
    void contentFollowsSummaryAndHistory();
    void busyTitlesAndDisabledButtons_data();
    void busyTitlesAndDisabledButtons();
    void buyingOpensTheCheckoutAddress_data();
    void buyingOpensTheCheckoutAddress();
    void offersPutTheYearFirst_data();
    void offersPutTheYearFirst();
    void meterReadsAsOneElement();
    void infoTipOpensAndStaysOpenAcrossUpdates();
    void usageFailureRetriesUsageOnly();
    void usageEmptyState_data();
    void usageEmptyState();
    void barHeightsFollowThePeak_data();
    void barHeightsFollowThePeak();
    void hoverPassesStraightFromBarToBar();
    void emptyDaysDrawNoBars();
    void barsReadAsOneElementEach();
    void costLineOnlyWithACost();
    void purchasesCellsAndStates();
    void purchasesFailureIsReplacedByAnswer();
    void finePrintLinksOpenTheWebPages();
    void finePrintOpensOnlyWebAddresses_data();
    void finePrintOpensOnlyWebAddresses();
    void freeTierLineOnlyWhereItAdds_data();
    void freeTierLineOnlyWhereItAdds();
    void drebAnswerTakesTheLinesItNeeds_data();
    void drebAnswerTakesTheLinesItNeeds();
    void renders();
};

void TestPlanView::loadingThenFailureThenContent()
{
    PlanFixture plan;
    plan.serveSummary(failure());
    PlanView view(*plan.model);
    view.resize(720, 900);
    view.show();
    // No wait is possible here: the failing answer arrives through the event loop, which has not
    // run since show(), so the page must still be in its loading state.
    QVERIFY(view.loading()->isVisible());
    QCOMPARE(view.loading()->text(), QStringLiteral("Loading…"));
    QTRY_VERIFY(view.failure()->isVisible());
    QVERIFY(!view.loading()->isVisible());
    QVERIFY(!view.content()->isVisible());

    // The good answer is served before the retry is clicked, because the click sends its request
    // at once.
    plan.serveSummary(SummaryJSON().left(50).total(100).answer());
    // Usage and purchases load beside the failed summary. Both must be in before the requests are
    // counted, or a late one would be taken for part of the retry.
    QTRY_VERIFY(plan.plan().usage() && plan.plan().purchases());
    const qsizetype before = plan.fixture.service.requestCount();
    view.failure()->button()->click();
    QTRY_VERIFY(view.content()->isVisible());
    // Retrying after a failed summary asks for all three parts again, even though usage and
    // purchases had already loaded.
    QTRY_COMPARE(plan.fixture.service.requestCount(), before + 3);
    // Two requests for each path: one from showing the page and one from the retry.
    QCOMPARE(plan.requestsTo(plan::summaryPath), 2);
    QCOMPARE(plan.requestsTo(plan::historyPath), 2);
    QCOMPARE(plan.requestsTo(plan::usagePath), 2);
    QVERIFY(!view.failure()->isVisible());

    // A later failed summary keeps what was loaded.
    plan.serveSummary(failure());
    // Loading the summary gives a false result on failure, which shows that the request really
    // failed and that the checks below are not looking at a fresh answer.
    QVERIFY(!await(plan.plan().loadSummary()));
    QVERIFY(view.content()->isVisible());
    QVERIFY(!view.failure()->isVisible());
    QCOMPARE(view.card()->figure()->text(), QStringLiteral("50 drebs left"));
}

void TestPlanView::contentFollowsSummaryAndHistory_data()
{
    QTest::addColumn<QJsonObject>("summary");
    QTest::addColumn<History>("history");
    // Shown or not: step block, meter, drebs tip, waiting line, "Dreb all", offers, manage,
    // purchases.
    QTest::addColumn<QString>("shown");

    // The numbers in these bases agree with each other: 100 granted and 50 used leaves 50, which
    // is half and far from running low. The rows below change one thing at a time on top of them.
    const auto free = [] {
        return SummaryJSON().left(50).total(100).grant("welcome", 100, 50);
    };
    const auto paid = [] {
        return SummaryJSON().left(900).total(1000).paid().grant("pack", 1000, 100);
    };
    // 2,495 of the year's 2,500 are used, so 5 are left. That is low enough to bring up the step
    // block, while the year itself is still active.
    const auto yearly = [] {
        return SummaryJSON().left(5).total(2500).paid().grant("year", 2500, 2495);
    };
    QTest::newRow("unlimited, waiting")
        << SummaryJSON().unlimited().held(3).json() << History::notLoaded << "step waiting dreb";
    QTest::newRow("unlimited, history not loaded")
        << SummaryJSON().unlimited().json() << History::notLoaded << "step";
    QTest::newRow("drebs left, routine")
        << free().json() << History::noProvider << "meter tip offers purchases";
    QTest::newRow("drebs left and waiting") << free().held(2).json() << History::noProvider
                                            << "meter tip waiting dreb offers purchases";
    QTest::newRow("none left, waiting")
        << SummaryJSON().left(0).total(100).held(4).grant("welcome", 100, 100).json()
        << History::noProvider << "step tip waiting offers purchases";
    // With a total of 0 there is nothing for the meter to be a fraction of, so it is hidden while
    // the tip stays.
    QTest::newRow("no total") << SummaryJSON().left(5).total(0).json() << History::noProvider
                              << "tip offers purchases";
    // This row and the next pin the rule for an unknown history: a paid plan keeps its manage
    // button until a loaded history shows that no purchase went through the provider.
    QTest::newRow("paid, history not loaded")
        << paid().json() << History::notLoaded << "meter tip offers manage purchases";
    QTest::newRow("paid, history failed")
        << paid().json() << History::failed << "meter tip offers manage purchases";
    QTest::newRow("paid, provider purchase")
        << paid().json() << History::provider << "meter tip offers manage purchases";
    QTest::newRow("paid, no provider purchase")
        << paid().json() << History::noProvider << "meter tip offers purchases";
    QTest::newRow("active year, no provider: pack only")
        << yearly().json() << History::noProvider << "step meter tip offers purchases";
    QTest::newRow("active year, history failed: manage")
        << yearly().json() << History::failed << "step meter tip offers manage purchases";
    // A failed payment is the one alert here that takes the offers away; manage stays, as there is
    // a provider purchase. Refunded and disputed below keep the offers.
    QTest::newRow("payment failed") << paid().alert("payment_failed").json() << History::provider
                                    << "step meter tip manage purchases";
    QTest::newRow("refunded") << free().alert("refunded").json() << History::noProvider
                              << "step meter tip offers purchases";
    QTest::newRow("disputed") << free().alert("disputed").json() << History::noProvider
                              << "step meter tip offers purchases";
}

void TestPlanView::contentFollowsSummaryAndHistory()
{
    QFETCH(QJsonObject, summary);
    QFETCH(History, history);
    QFETCH(QString, shown);

    PageFixture page;
    // The row's JSON is served as it stands, so each row goes through the same parsing as a real
    // answer before the page sees it.
    page.serveSummary(ScriptedResponse::json(200, QJsonValue(summary)));
    QVERIFY(await(page.plan().loadSummary()));
    page.loadHistory(history);

    const QStringList expected = shown.split(u' ', Qt::SkipEmptyParts);
    // Checks both directions: a part named in the row must show, and a part left out of it must be
    // hidden. Adding a part to the page therefore means going through every row.
    const auto expect = [&](const char *name, const QWidget *widget) {
        const bool wanted = expected.contains(QLatin1String(name));
        // On failure QVERIFY2 returns from the lambda only, so the remaining parts are still
        // checked and one run reports every part that is wrong.
        QVERIFY2(
            page.shows(widget) == wanted,
            qPrintable(
                QStringLiteral("%1 should%2 show").arg(QLatin1String(name), wanted ? "" : " not")));
    };
    expect("step", page.view->stepBlock());
    expect("meter", page.view->card()->meter());
    expect("tip", page.view->card()->drebTip());
    expect("waiting", page.view->card()->waiting());
    expect("dreb", page.view->card()->drebAll());
    expect("offers", page.view->offers());
    expect("manage", page.view->card()->manage());
    expect("purchases", page.view->purchases());
    // The storage line and the fine print always show.
    QVERIFY(page.shows(page.named("plan.storage")));
    QVERIFY(page.shows(page.named("plan.fine")));
}

void TestPlanView::busyTitlesAndDisabledButtons_data()
{
    QTest::addColumn<QString>("busy");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QStringList>("titles"); // manage, year, pack

    const QString manage = PlanCardView::manageText;
    QTest::newRow("pack") << "pack"
                          << "plan.buy.pack" << plan::checkoutPath
                          << QStringList {manage, Product::year.buy, "Opening…"};
    QTest::newRow("year") << "year"
                          << "plan.buy.year" << plan::checkoutPath
                          << QStringList {manage, "Opening…", Product::pack.buy};
    QTest::newRow("portal") << "portal"
                            << "plan.manage" << plan::portalPath
                            << QStringList {"Opening…", Product::year.buy, Product::pack.buy};
    // The dreb request disables the buttons but leaves these three titles as they are, unlike the
    // other requests, which turn the title of their own button into "Opening…".
    QTest::newRow("dreb") << "dreb"
                          << "plan.dreball" << plan::drebPath
                          << QStringList {manage, Product::year.buy, Product::pack.buy};
}

void TestPlanView::busyTitlesAndDisabledButtons()
{
    QFETCH(QString, busy);
    QFETCH(QString, button);
    QFETCH(QByteArray, path);
    QFETCH(QStringList, titles);

    // Running low on a paid plan offers everything, with "Dreb all" for the waiting saves.
    PageFixture page;
    // Chosen so that all four buttons are on the page at once: 95 of 100 used leaves 5, which
    // brings the offers, the paid plan with a provider purchase brings manage, and the 3 held
    // saves bring "Dreb all".
    page.serveSummary(
        SummaryJSON().left(5).total(100).held(3).paid().grant("pack", 100, 95).answer());
    // The long delay keeps the request in flight while the titles and the disabled state are
    // checked. A quick answer could end the busy state before the checks were done.
    page.fixture.service.route("POST", path,
                               plan::addressAnswer("https://pay.example/1").withDelay(30s));
    QVERIFY(await(page.plan().loadSummary()));
    page.loadHistory(History::provider);

    auto *start = page.named<MavixButton>(button);
    QVERIFY(start && page.shows(start));
    page.view->resize(720, 1400);
    page.view->show();
    // A disabled button ignores click(), so the page must have its summary and no request under
    // way before the click, or nothing would start and the wait for busy would run out.
    QTRY_VERIFY(page.plan().summary() && !page.plan().busy());
    start->click();
    QTRY_COMPARE(page.plan().busy(), std::optional<QString>(busy));

    // The first three stand in the same order as the titles column. "Dreb all" comes last because
    // it has no entry there: the first loop runs over the titles and skips it, the second checks
    // that it is disabled too.
    const QList<MavixButton *> buttons {
        page.view->card()->manage(), page.named<MavixButton>("plan.buy.year"),
        page.named<MavixButton>("plan.buy.pack"), page.view->card()->drebAll()};
    for (qsizetype i = 0; i < titles.size(); ++i)
        QCOMPARE(buttons[i]->text(), titles[i]);
    for (MavixButton *disabled : buttons)
        QVERIFY2(!disabled->isEnabled(), qPrintable(disabled->objectName()));
}

void TestPlanView::buyingOpensTheCheckoutAddress_data()
{
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QString>("toast");
    const QString noBrowser = QStringLiteral("Couldn't open a web browser for pay.example.");
    // An empty toast text stands for no toast at all, as the check at the end of the test turns a
    // missing toast into an empty string.
    QTest::newRow("in the browser") << "exit 0" << QString();
    // The button does not do nothing: a toast says why, once the opener has ended.
    QTest::newRow("the opener finds no browser") << "exit 3" << noBrowser;
    QTest::newRow("the opener fails") << "exit 4" << noBrowser;
}

// The page goes through the desktop's opener program, here a stand-in run as a real process.
void TestPlanView::buyingOpensTheCheckoutAddress()
{
    QFETCH(QString, opener);
    QFETCH(QString, toast);
    // Made before the page, so it is destroyed after it: the opener set below holds a reference to
    // it.
    const StandInOpener program(opener);
    PageFixture page;
    page.fixture.desktop.opener = [&program](const QUrl &url, std::function<void(bool)> opened) {
        WebPageOpener(program.program()).open(url, std::move(opened));
    };
    page.fixture.service.route("POST", plan::checkoutPath,
                               plan::addressAnswer("https://pay.example/checkout/7"));
    page.loadEach();
    auto *buy = page.named<MavixButton>("plan.buy.pack");
    QVERIFY(page.shows(buy));
    buy->click();
    // The address is checked twice: here as the desktop was asked to open it, and next as the
    // started program received it. A fault in passing it to the process would show only in the
    // second.
    QTRY_COMPARE(page.fixture.desktop.openedURLs,
                 QList<QUrl> {QUrl("https://pay.example/checkout/7")});
    QTRY_COMPARE(program.page(), QStringLiteral("https://pay.example/checkout/7"));
    // The button must come back once the address has arrived, also when the opener then fails, so
    // the user can try again.
    QTRY_VERIFY(buy->isEnabled());
    QCOMPARE(buy->text(), Product::pack.buy);
    // The opener's answer has come once its process is gone.
    QTRY_VERIFY(QCoreApplication::instance()->findChildren<QProcess *>().isEmpty());
    const std::optional<Toast> shown = page.model->presentation().toast();
    QCOMPARE(shown ? shown->text : QString(), toast);
}

void TestPlanView::offersPutTheYearFirst_data()
{
    QTest::addColumn<QList<ProductKey>>("actions");
    QTest::addColumn<QStringList>("offers");

    QTest::newRow("pack only") << QList<ProductKey> {ProductKey::pack} << QStringList {"pack"};
    QTest::newRow("year, pack") << QList<ProductKey> {ProductKey::year, ProductKey::pack}
                                << QStringList {"year", "pack"};
    // The order of the actions does not decide the order of the buttons: pack, year, portal gives
    // year, pack. The portal is dropped, since it is not something to buy.
    QTest::newRow("pack, year, portal")
        << QList<ProductKey> {ProductKey::pack, ProductKey::year, ProductKey::portal}
        << QStringList {"year", "pack"};
    QTest::newRow("portal only") << QList<ProductKey> {ProductKey::portal} << QStringList {};
}

void TestPlanView::offersPutTheYearFirst()
{
    QFETCH(QList<ProductKey>, actions);
    QFETCH(QStringList, offers);

    PlanFixture plan;
    OffersSection section(*plan.model);
    section.refresh(actions);
    QStringList shown;
    // Cuts the common prefix from the object name, so "plan.buy.year" becomes "year" and can be
    // compared with the row.
    for (const MavixButton *buy : section.buyButtons())
        shown << buy->objectName().mid(QStringLiteral("plan.buy.").size());
    QCOMPARE(shown, offers);
}

void TestPlanView::meterReadsAsOneElement()
{
    PageFixture page;
    page.serveSummary(
        SummaryJSON().left(1250).total(2500).paid().grant("year", 2500, 1250).answer());
    QVERIFY(await(page.plan().loadSummary()));
    Meter *meter = page.view->card()->meter();
    QVERIFY(page.shows(meter));
    QCOMPARE(meter->accessibleName(), QStringLiteral("1,250 drebs left of 2,500"));
    // 1,250 of 2,500 is exactly one half, which a floating-point number holds without rounding.
    QCOMPARE(meter->fraction(), 0.5);
    // Without child objects the meter has no inner labels that a screen reader could stop at, so
    // the name above is all it reads.
    QVERIFY(meter->children().isEmpty());
}

void TestPlanView::infoTipOpensAndStaysOpenAcrossUpdates()
{
    PageFixture page;
    page.loadEach();
    page.view->resize(720, 1000);
    page.view->show();
    // The popup is placed in screen coordinates, so the window must really be on the screen before
    // the tip is opened and its position checked.
    QVERIFY(QTest::qWaitForWindowExposed(page.view.get()));
    InfoTip *tip = page.view->card()->drebTip();
    QCOMPARE(tip->button()->accessibleName(), PlanCardView::drebTipLabel);
    QCOMPARE(tip->button()->toolTip(), DREB_TIP);

    tip->button()->click();
    QVERIFY(tip->isShown());
    QTRY_VERIFY(tip->popup()->isVisible());
    QCOMPARE(tip->popup()->width(), InfoTip::popupWidth);
    // The popup stands above the button. Its geometry and the mapped point are both in screen
    // coordinates, where y grows downwards, so a smaller bottom edge means higher up.
    QVERIFY(tip->popup()->geometry().bottom() < tip->mapToGlobal(QPoint(0, 0)).y());
    const QLabel *explanation = tip->popup()->findChild<QLabel *>();
    QCOMPARE(explanation->text(), DREB_TIP);
    // The label must be at least as high as its wrapped text needs at this width, or the last line
    // of the explanation would be cut off.
    QVERIFY(explanation->height() >= explanation->heightForWidth(explanation->width()));
    savePng(grab(tip->popup()), QStringLiteral("plan-tip"));

    // A new summary redraws the page in place: the tip stays open.
    page.serveSummary(SummaryJSON().left(40).total(100).answer());
    QVERIFY(await(page.plan().loadSummary()));
    QCOMPARE(page.view->card()->figure()->text(), QStringLiteral("40 drebs left"));
    QVERIFY(tip->isShown());

    // A click elsewhere closes it.
    QWidget *popup = tip->popup();
    // The point lies left of and above the popup's own rectangle, so the popup receives a click
    // whose position is outside it.
    QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(-20, -20));
    QTRY_VERIFY(!tip->isShown());
}

void TestPlanView::usageFailureRetriesUsageOnly()
{
    PageFixture page;
    page.serveUsage(failure());
    page.loadEach();
    QWidget *failed = page.named("plan.usage.failure");
    QVERIFY(page.shows(failed));
    QVERIFY(!page.shows(page.named("plan.usage.loading")));

    // Served before the click and counted from here, so the single extra request below can only be
    // the retry.
    page.serveUsage(usageAnswer(usageJSON({{"2026-03-15", 3}}, {3, 0, 0, 0})));
    const qsizetype before = page.fixture.service.requestCount();
    static_cast<FailureRow *>(failed)->button()->click();
    QTRY_VERIFY(!page.shows(failed));
    // One more request, and to the usage path: unlike the page-wide failure, retrying this section
    // must leave the summary and the history alone.
    QCOMPARE(page.fixture.service.requestCount(), before + 1);
    QCOMPARE(page.fixture.service.lastRequest().path, plan::usagePath);
    QVERIFY(page.shows(page.view->usage()->bars()));
    QCOMPARE(page.named<QLabel>("plan.usage.line")->text(), QStringLiteral("3 drebed"));

    // A failed reload keeps the usage that was loaded.
    page.serveUsage(failure());
    // Once usage has loaded, a failure no longer replaces it. The failure row is only for a page
    // that has nothing to show yet.
    await(page.plan().loadUsage());
    QVERIFY(!page.shows(failed));
    QVERIFY(page.shows(page.view->usage()->bars()));
}

void TestPlanView::usageEmptyState_data()
{
    QTest::addColumn<qint64>("saved");
    QTest::addColumn<qint64>("drebed");
    QTest::addColumn<bool>("allTimeLine");

    QTest::newRow("nothing ever") << qint64(0) << qint64(0) << false;
    QTest::newRow("saved before") << qint64(3) << qint64(0) << true;
}

void TestPlanView::usageEmptyState()
{
    QFETCH(qint64, saved);
    QFETCH(qint64, drebed);
    QFETCH(bool, allTimeLine);

    // The days are present but all zero, and so are the totals, so the section shows its empty
    // state instead of a row of flat bars.
    PageFixture page;
    page.serveUsage(usageAnswer(
        usageJSON({{"2026-03-14", 0}, {"2026-03-15", 0}}, {0, 0, 0, 0}, {saved, drebed})));
    page.loadEach();
    QVERIFY(page.shows(page.named("plan.usage.empty")));
    QVERIFY(!page.shows(page.view->usage()->bars()));
    // The all-time line adds something only when there was activity before this period: 3 saved
    // brings the line, 0 and 0 leaves it out.
    QCOMPARE(page.shows(page.named("plan.usage.empty.alltime")), allTimeLine);
    if (allTimeLine)
        QCOMPARE(page.named<QLabel>("plan.usage.empty.alltime")->text(),
                 QStringLiteral("All time: 3 saved · 0 drebed"));
}

void TestPlanView::barHeightsFollowThePeak_data()
{
    QTest::addColumn<QList<qint64>>("drebs");
    QTest::addColumn<QList<qreal>>("heights");

    // The peak day gets the full 44 and the others their share of it: 50 of 100 gives 22. One of
    // 100 would give 0.44, too little to see, so a day with any drebs gets at least 6, and a day
    // with none gets a flat 2.
    QTest::newRow("peak 100") << QList<qint64> {1, 50, 100, 0} << QList<qreal> {6, 22, 44, 2};
    QTest::newRow("peak 1") << QList<qint64> {0, 1, 1} << QList<qreal> {2, 44, 44};
    QTest::newRow("peak 4") << QList<qint64> {1, 2, 4} << QList<qreal> {11, 22, 44};
    // With a peak of 0 there is nothing to divide by, and every day must still get the flat height
    // of 2.
    QTest::newRow("all zero") << QList<qint64> {0, 0} << QList<qreal> {2, 2};
}

void TestPlanView::barHeightsFollowThePeak()
{
    QFETCH(QList<qint64>, drebs);
    QFETCH(QList<qreal>, heights);

    QList<UsageDay> days;
    // Builds consecutive dates with a two-digit day, so index 0 becomes 2026-03-01.
    for (qsizetype i = 0; i < drebs.size(); ++i)
        days.append(UsageDay {QStringLiteral("2026-03-%1").arg(i + 1, 2, 10, QLatin1Char('0')),
                              drebs[i], 0, 0, 0});
    const QList<UsageBars::Bar> bars = UsageBars::layout(days, 300);
    QCOMPARE(bars.size(), days.size());
    // The width left after the gaps is shared equally. There is one gap fewer than there are days,
    // as none is left at the outer edges.
    const qreal slot = (300 - UsageBars::barGap * (days.size() - 1)) / days.size();
    for (qsizetype i = 0; i < bars.size(); ++i) {
        QCOMPARE(bars[i].bar.height(), heights[i]);
        QCOMPARE(bars[i].bar.bottom(), UsageBars::rowHeight);
        // The slot is the area that takes the hover. It has the full row height even when the bar
        // is only 2 high, so a day without drebs can be pointed at as easily as the peak.
        QCOMPARE(bars[i].slot.height(), UsageBars::rowHeight);
        QCOMPARE(bars[i].slot.width(), slot);
    }
}

void TestPlanView::hoverPassesStraightFromBarToBar()
{
    StillMotion still;
    UsageBars bars;
    const QList<UsageDay> days {
        {"2026-03-13", 4, 0, 0, 0}, {"2026-03-14", 0, 0, 0, 0}, {"2026-03-15", 2, 0, 0, 0}};
    bars.setDays(days);
    bars.resize(302, bars.sizeHint().height());
    bars.show();
    // Laid out with the widget's own days and width, so the points sent below fall into the same
    // slots that the widget uses for its hit test.
    const QList<UsageBars::Bar> layout = UsageBars::layout(days, bars.width());

    sendMove(&bars, layout[0].slot.center());
    QCOMPARE(bars.hovered(), std::optional<QString>("2026-03-13"));
    QCOMPARE(bars.hoverLabel()->text(), usageDayLabel(days[0]));
    // Both colors are resolved for the light look before they are compared, so this check is about
    // the color drawn and not only about the palette entry.
    MAVIX_COMPARE_COLOR(bars.barColor(days[0]).resolved(false), Palette::ink.resolved(false));

    // Straight into the next bar, its right edge touching the first's gap.
    sendMove(&bars, layout[1].slot.topLeft() + QPointF(0.5, 10));
    QCOMPARE(bars.hovered(), std::optional<QString>("2026-03-14"));
    QCOMPARE(bars.hoverLabel()->text(), usageDayLabel(days[1]));
    // Moving on must restore the first bar in the same step, with no moment in which both bars or
    // neither is marked.
    QCOMPARE(bars.barColor(days[0]), Palette::inkSecondary.withOpacity(0.85));
    QCOMPARE(bars.barColor(days[1]), Palette::ink);

    // Sent by hand because no real pointer ever entered the widget, so Qt would not send a leave
    // of its own.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&bars, &leave);
    QCOMPARE(bars.hovered(), std::nullopt);
    QCOMPARE(bars.hoverLabel()->text(), QStringLiteral(" "));
    // A day without drebs has its own resting color, the well, while a day with drebs rests in
    // secondary ink. Hovered, both turn to ink.
    QCOMPARE(bars.barColor(days[1]), Palette::well);

    // Hidden and shown again, the bars start without a hover.
    sendMove(&bars, layout[2].slot.center());
    QCOMPARE(bars.hovered(), std::optional<QString>("2026-03-15"));
    // Hiding has to clear the hover itself, since no leave event is sent here. Without that, the
    // bar would still be marked when the widget comes back.
    bars.hide();
    bars.show();
    QCOMPARE(bars.hovered(), std::nullopt);
}

void TestPlanView::emptyDaysDrawNoBars()
{
    PageFixture page;
    // The list of days is empty but one total is not zero, so the section is not in its empty
    // state: the bars widget shows and simply has nothing to draw or to read out.
    page.serveUsage(usageAnswer(usageJSON({}, {0, 0, 2, 0})));
    page.loadEach();
    UsageBars *bars = page.view->usage()->bars();
    QVERIFY(page.shows(bars));
    QVERIFY(bars->accessibleItems().isEmpty());
    QCOMPARE(bars->hoverLine(), QStringLiteral(" "));
}

void TestPlanView::barsReadAsOneElementEach()
{
    UsageBars bars;
    bars.setDays({{"2026-03-14", 2, 0, 0, 0}, {"2026-03-15", 0, 0, 0, 0}});
    bars.resize(200, bars.sizeHint().height());
    bars.show();
    // The interface belongs to Qt's accessibility cache, so the test must not delete it.
    QAccessibleInterface *chart = QAccessible::queryAccessibleInterface(&bars);
    QVERIFY(chart);
    QCOMPARE(chart->text(QAccessible::Name), UsageBars::accessibleLabel);
    // Both days are children, also the one without drebs, so a screen reader meets every day in
    // the period.
    QCOMPARE(chart->childCount(), 2);
    QCOMPARE(chart->child(0)->text(QAccessible::Name), QStringLiteral("14 Mar: 2 drebed"));
    QCOMPARE(chart->child(1)->text(QAccessible::Name), usageDayLabel({"2026-03-15", 0, 0, 0, 0}));
}

void TestPlanView::costLineOnlyWithACost()
{
    // Runs all four combinations to show that the two conditions are independent: the cost line
    // follows the cost alone and appears even over an empty period.
    for (const bool withCost : {true, false}) {
        for (const bool empty : {true, false}) {
            PageFixture page;
            page.serveUsage(usageAnswer(usageJSON({{"2026-03-15", empty ? 0 : 2}},
                                                  {empty ? 0 : 2, 0, 0, 0}, {0, 0}, withCost)));
            page.loadEach();
            QWidget *cost = page.named("plan.usage.cost");
            QCOMPARE(page.shows(cost), withCost);
            QCOMPARE(page.shows(page.named("plan.usage.empty")), empty);
            if (withCost)
                QVERIFY(labelText(cost).startsWith(UsageSection::costPrefix + "$0.12 drebing"));
        }
    }
}

void TestPlanView::purchasesCellsAndStates()
{
    PageFixture page;
    // Only the summary is loaded, so the purchases section must show that it is still waiting.
    QVERIFY(await(page.plan().loadSummary()));
    QVERIFY(page.shows(page.named("plan.purchases.loading")));

    // Four purchases, each with its own difficulty: a revoked one, a year that has run out, an
    // unknown currency with an unreadable end date, and one with no amount and an unknown status.
    page.serveHistory(
        historyAnswer({purchaseJSON("pack", "revoked"),
                       purchaseJSON("year", "active", "dodo", 1200, "USD", "2025-03-01T10:00:00Z",
                                    "2026-03-01T00:00:00Z"),
                       purchaseJSON("pack", "active", std::nullopt, 1250, "xyz",
                                    "2026-03-10T10:00:00Z", "not a date"),
                       purchaseJSON("founder", "<b>on hold</b>", std::nullopt, std::nullopt)}));
    await(page.plan().loadHistory());
    PurchasesTable *table = page.view->purchases()->table();
    QVERIFY(page.shows(table));
    const QList<QWidget *> rows = table->rows();
    // The header counts as a row, so four purchases give five.
    QCOMPARE(rows.size(), 5);
    QCOMPARE(rows[0]->accessibleName(), QStringLiteral("Date, What, Amount, Status"));
    QCOMPARE(rows[1]->accessibleName(), QStringLiteral("1 Mar, Dreb Pack, $5.00, Refunded"));
    // The service still calls this purchase active, but its end date has passed, so the table says
    // Expired. 1200 is in cents and gives $12.00, and the date carries its year because it is not
    // the current one.
    QCOMPARE(rows[2]->accessibleName(), QStringLiteral("1 Mar 2025, Dreb Yearly, $12.00, Expired"));
    // A currency without a known sign is written as its code in capitals before the amount: 1250
    // in xyz gives XYZ 12.50. An end date that cannot be read counts as none, so the purchase
    // stays Active.
    QCOMPARE(rows[3]->accessibleName(), QStringLiteral("10 Mar, Dreb Pack, XYZ 12.50, Active"));
    // A missing amount leaves its cell empty but keeps its place between the commas. An unknown
    // status is passed on as the service sent it, with its tags as plain characters.
    QCOMPARE(rows[4]->accessibleName(), QStringLiteral("1 Mar, Founder, , <b>on hold</b>"));
    for (QWidget *row : rows)
        QVERIFY(row->children().isEmpty());

    page.serveHistory(historyAnswer({}));
    await(page.plan().loadHistory());
    // An empty answer removes the table instead of leaving a lone header. The table and row
    // pointers taken above are not used from here on.
    QVERIFY(!page.view->purchases()->table());
    QVERIFY(page.shows(page.named("plan.purchases.nothing")));
    QCOMPARE(page.named<QLabel>("plan.purchases.nothing")->text(), PurchasesSection::nothingText);
}

void TestPlanView::purchasesFailureIsReplacedByAnswer()
{
    PageFixture page;
    page.serveHistory(failure());
    page.loadEach();
    auto *failed = page.named<FailureRow>("plan.purchases.failure");
    QVERIFY(page.shows(failed));
    QCOMPARE(failed->button()->text(), QStringLiteral("Retry"));

    // The retry button sends its request at once, so the new answer has to be in place before the
    // click.
    page.serveHistory(historyAnswer({}));
    const qsizetype before = page.fixture.service.requestCount();
    failed->button()->click();
    QTRY_VERIFY(page.shows(page.named("plan.purchases.nothing")));
    QVERIFY(!page.shows(failed));
    QCOMPARE(page.fixture.service.requestCount(), before + 1);
    QCOMPARE(page.fixture.service.lastRequest().path, plan::historyPath);
}

void TestPlanView::finePrintLinksOpenTheWebPages()
{
    PageFixture page;
    QVERIFY(await(page.plan().loadSummary()));
    QLabel *fine = page.view->finePrint()->linkedLabel();
    // The label holds HTML, so the text is escaped before it is compared; the space separates it
    // from the first link.
    QVERIFY(fine->text().startsWith(FINE_PRINT.toHtmlEscaped() + u' '));
    QCOMPARE(fine->palette().color(QPalette::Link), Palette::inkSecondary.resolved(false));
    // The label must not open links by itself, or they would bypass the page's own check of the
    // address and the desktop opener.
    QVERIFY(!fine->openExternalLinks());

    const QString origin = page.model->webOrigin().toString();
    const QString secondary = Palette::inkSecondary.resolved(false).name();
    for (const FinePrint::Link &link : FinePrint::links) {
        const QString address = origin + u'/' + link.path;
        // The anchor is built the way the page writes it, with the color in the markup. Filling
        // all three places in one arg() call keeps a percent sign in an address from being taken
        // for a place to fill.
        const QString anchor = QStringLiteral("<a href=\"%1\" style=\"color: %2; "
                                              "text-decoration: none\">%3</a>")
                                   .arg(address, secondary, link.label);
        QVERIFY2(fine->text().contains(anchor), qPrintable(fine->text()));
        // Emitting the signal stands in for a click on the link, which would need the exact
        // position of the text. The handler runs before the next line.
        emit fine->linkActivated(address);
        QCOMPARE(page.fixture.desktop.openedURLs.last(), QUrl(address));
    }
    // Each link opened its page exactly once; a second connection to the same signal would double
    // the count.
    QCOMPARE(page.fixture.desktop.openedURLs.size(), FinePrint::links.size());

    // The founder plan's fine print starts with its first link.
    page.serveSummary(SummaryJSON().unlimited().answer());
    QVERIFY(await(page.plan().loadSummary()));
    QVERIFY(fine->text().startsWith(QStringLiteral("<a href=\"%1/refunds\"").arg(origin)));
}

void TestPlanView::finePrintOpensOnlyWebAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opened");

    QTest::newRow("https") << "https://mavix.example/terms" << true;
    QTest::newRow("http") << "http://127.0.0.1:8787/refunds" << true;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    // Refused although it is a web address: the check is made on the text as given. QUrl turns a
    // scheme into lower case, so a check on the parsed address would let this one through.
    QTest::newRow("upper-case scheme") << "HTTPS://mavix.example/terms" << false;
    QTest::newRow("no scheme") << "mavix.example/terms" << false;
}

void TestPlanView::finePrintOpensOnlyWebAddresses()
{
    QFETCH(QString, address);
    QFETCH(bool, opened);

    PlanFixture plan;
    FinePrint fine(*plan.model);
    QCOMPARE(fine.openLink(address), opened);
    // A refused address must not reach the desktop at all; a false result alone would not prove
    // that.
    QCOMPARE(plan.fixture.desktop.openedURLs.size(), opened ? 1 : 0);
}

void TestPlanView::freeTierLineOnlyWhereItAdds_data()
{
    QTest::addColumn<QJsonObject>("summary");
    QTest::addColumn<bool>("freeTier");

    // At 50 of 100 the step already says what the free tier gives, so the fine print does not
    // repeat it. At 5 of 100, in the next row, the step speaks of running low, and the line moves
    // to the fine print.
    QTest::newRow("free, routine step is the free-tier line")
        << SummaryJSON().left(50).total(100).grant("welcome", 100, 50).json() << false;
    QTest::newRow("free, running low")
        << SummaryJSON().left(5).total(100).grant("welcome", 100, 95).json() << true;
    QTest::newRow("unlimited") << SummaryJSON().unlimited().json() << false;
}

void TestPlanView::freeTierLineOnlyWhereItAdds()
{
    QFETCH(QJsonObject, summary);
    QFETCH(bool, freeTier);

    PageFixture page;
    page.serveSummary(ScriptedResponse::json(200, QJsonValue(summary)));
    QVERIFY(await(page.plan().loadSummary()));
    QCOMPARE(page.shows(page.view->finePrint()->freeTier()), freeTier);
    // The label keeps its text also while it is hidden, so showing it is only a matter of
    // visibility.
    QCOMPARE(page.view->finePrint()->freeTier()->text(), FREE_TIER_LINE);
}

// The dreb answer stands beside "Dreb all" with the rest of the row empty: an answer that fits
// there stays on one line (a word-wrapped label asks for a fraction of its line and broke a short
// answer in two beside the empty room), and a longer one wraps with every line shown.
void TestPlanView::drebAnswerTakesTheLinesItNeeds_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("pageWidth");
    QTest::addColumn<bool>("oneLine");

    const QString running = QStringLiteral("A dreb is already running");
    const QString noDrebs = QStringLiteral("You're out of drebs, so the librarian can't do this "
                                           "yet. Add a Dreb Pack or Dreb Yearly on the Plan page.");
    // The status and body decide the answer: 202 gives the number of links started, 409 a dreb
    // that is already running, and 402 the text about being out of drebs.
    QTest::newRow("started") << 202 << QByteArray(R"({"started":3})")
                             << QStringLiteral("Drebing 3 links\u2026") << 720 << true;
    QTest::newRow("started, narrow page") << 202 << QByteArray(R"({"started":3})")
                                          << QStringLiteral("Drebing 3 links\u2026") << 420 << true;
    QTest::newRow("already running")
        << 409 << QByteArray(R"({"error":"busy"})") << running << 720 << true;
    QTest::newRow("already running, narrow page")
        << 409 << QByteArray(R"({"error":"busy"})") << running << 420 << true;
    // This answer is too long for the row even on the wide page, so it has to wrap at both widths,
    // while the shorter ones must stay on one line at both.
    QTest::newRow("out of drebs, wide page")
        << 402 << QByteArray(R"({"error":"no_links"})") << noDrebs << 720 << false;
    QTest::newRow("out of drebs, narrow page")
        << 402 << QByteArray(R"({"error":"no_links"})") << noDrebs << 420 << false;
}

void TestPlanView::drebAnswerTakesTheLinesItNeeds()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, answer);
    QFETCH(int, pageWidth);
    QFETCH(bool, oneLine);

    PageFixture page;
    page.serveSummary(SummaryJSON().left(50).total(100).held(3).answer());
    page.fixture.service.route("POST", plan::drebPath, ScriptedResponse::json(status, body));
    // Every part of the page in, so that none changes its lines after the render.
    page.loadEach();
    // The page has not been shown, but click() works on a hidden button as long as it is enabled.
    page.view->card()->drebAll()->click();
    QTRY_COMPARE(page.plan().drebMessage(), std::optional(answer));
    // The answer changes the text and the end of the request changes the buttons, so both must be
    // over before the page is drawn and measured.
    QTRY_VERIFY(!page.plan().busy());

    page.view->resize(pageWidth, 1100);
    // Drawing comes before measuring, as the label's width is read from the finished layout below.
    const QImage image = render(page.view.get(), false);
    // The row's name becomes part of the file name with hyphens for spaces, so rows do not
    // overwrite each other's picture.
    savePng(image,
            QStringLiteral("plan-dreb-answer-")
                + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
    const auto *label = page.named<QLabel>(QStringLiteral("plan.drebmessage"));
    QVERIFY(page.shows(label));
    QCOMPARE(label->text(), answer);
    // The lines the text takes in the width it was given.
    const QRect tall(0, 0, label->contentsRect().width(), 10000);
    const int lines = label->fontMetrics().boundingRect(tall, Qt::TextWordWrap, answer).height()
        / label->fontMetrics().lineSpacing();
    // Compares in both directions: a short answer broken in two fails, and so does a long one
    // forced onto a single line.
    QVERIFY2((lines == 1) == oneLine,
             qPrintable(QStringLiteral("%1 lines in %2 px of a %3 px page")
                            .arg(lines)
                            .arg(label->contentsRect().width())
                            .arg(page.view->width())));
    MAVIX_VERIFY_TEXT_WHOLE(page.view.get());
}

void TestPlanView::renders()
{
    StillMotion still;
    Sheet sheet;
    const auto shoot = [&sheet](PlanView &view, const QString &name) {
        QImage light;
        // Light has to come first, since the dark picture is compared with the light one kept from
        // the round before.
        for (const bool dark : {false, true}) {
            const QImage image = renderPage(view, dark);
            // Drawn in the look asked for: the dark picture is not the light one.
            if (dark)
                QVERIFY2(image != light, qPrintable(name));
            else
                light = image;
            const QString caption = name + (dark ? QStringLiteral(" dark") : QString());
            // The caption is copied because replace() changes the string it is called on, and the
            // sheet below needs it with its spaces.
            savePng(image, QStringLiteral("plan-") + QString(caption).replace(u' ', u'-'));
            sheet.add(image.scaledToWidth(360, Qt::SmoothTransformation), caption);
        }
    };

    {
        PlanFixture plan;
        // The answer is held back far longer than the drawing takes, so the page is still loading
        // in both pictures.
        plan.serveSummary(plan::summaryAnswer().withDelay(30s));
        PlanView view(*plan.model);
        shoot(view, QStringLiteral("loading"));
    }
    {
        PlanFixture plan;
        plan.serveSummary(failure());
        PlanView view(*plan.model);
        view.show();
        QTRY_VERIFY(view.failure()->isVisible());
        shoot(view, QStringLiteral("failure"));
    }
    // Draws one loaded state from its own model, so nothing carries over from one picture to the
    // next. The history is passed in because the step, the buttons and the table depend on it
    // together with the summary.
    const auto loaded = [&shoot](const SummaryJSON &summary, const QJsonArray &purchases,
                                 const QString &name, bool hover) {
        PlanFixture plan;
        plan.serveSummary(summary.answer());
        plan.serveHistory(historyAnswer(purchases));
        PlanView view(*plan.model);
        view.resize(720, 1100);
        view.show();
        // All three parts must be in before the drawing, or the dark picture could show more of
        // the page than the light one.
        QTRY_VERIFY(plan.plan().usage() && plan.plan().purchases() && plan.plan().summary());
        if (hover) {
            UsageBars *bars = view.usage()->bars();
            // The hover is set after the page has its size and data, since the slots are worked
            // out from the width of the bars. The drawing uses the same page size, so the mark
            // stays on the first day.
            sendMove(bars, UsageBars::layout(bars->days(), bars->width())[0].slot.center());
        }
        shoot(view, name);
    };
    // The grants add up to the summary: 100 less 10 and 1,900 less 756 leave 90 and 1,144,
    // together 1,234 of 2,000.
    loaded(SummaryJSON()
               .left(1234)
               .total(2000)
               .held(3)
               .grant("welcome", 100, 10)
               .grant("pack", 1900, 756),
           {}, QStringLiteral("free with offers"), false);
    loaded(SummaryJSON().left(2080).total(2500).paid().renews(true).grant("year", 2500, 420),
           {purchaseJSON("year", "active", "dodo", 1200, "USD"), purchaseJSON("pack", "revoked")},
           QStringLiteral("paid"), false);
    loaded(SummaryJSON().unlimited().held(2).grant("founder", std::nullopt, 0, "9999-12-31"),
           {purchaseJSON("founder", "active", std::nullopt, 0)}, QStringLiteral("founder"), false);
    loaded(SummaryJSON().left(50).total(100).grant("welcome", 100, 50), {},
           QStringLiteral("hovered usage"), true);
    // Six states, each in light and dark, so the sheet holds twelve pictures.
    sheet.save(QStringLiteral("sheet-plan"), 2);
}

// Creates the QApplication that widgets need before running the tests. The moc output is included
// after it because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestPlanView)
#include "tst_planview.moc"
