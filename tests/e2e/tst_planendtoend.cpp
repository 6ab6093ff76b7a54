// The plan page and the Home billing card at the sample service, offscreen: the seeded plan
// shows; a pack bought on the local checkout page arrives through the plan link; named plans
// of the service reach the page and the card.

#include "checkoutpage.h"
#include "endtoendfixture.h"
#include "manualclock.h"
#include "uitest.h"

#include "account/billingcard.h"
#include "account/plancardview.h"
#include "account/planparts.h"
#include "account/plansections.h"
#include "account/planview.h"
#include "account/purchasestable.h"
#include "account/usagebars.h"
#include "appcore/planmodel.h"
#include "records/deeplink.h"
#include "ui/mavixbutton.h"
#include "ui/textlabel.h"

#include <QTest>

using namespace mavix;
using namespace mavix::test;

namespace {

// Drives the plan page and the billing card with an app model signed in at a service that starts
// on a chosen plan. Each test, and each data row, builds its own computer, so a purchase made in
// one cannot change the figures another expects. Addresses the model wants opened are recorded,
// which lets a test pay on the checkout page itself and then hand the model the link that leads
// back. The texts compared are exact, so they depend on the service's seeded plans.
const QString email = QStringLiteral("pat@example.com");

// The sample service's options with only its starting plan named.
SampleService::Options startingPlan(const QString &plan)
{
    SampleService::Options options;
    options.plan = plan;
    return options;
}

// One computer signed in at a sample service started with a named plan (empty: the seed's),
// its app model recording the addresses it opens.
struct PlanComputer
{
    // When the service did not start, the body returns early and model stays null, so callers
    // check fixture.isRunning() before they touch the model.
    explicit PlanComputer(const QString &plan = {})
        : fixture(startingPlan(plan))
    {
        if (!fixture.isRunning())
            return;
        // Comes before the model is built, so the model finds the session at its start.
        fixture.signIn(email);
        AppModelSetup setup = fixture.setup();
        setup.clock = std::make_shared<ManualClock>();
        // The lambda keeps this, so the object must stay where it was built. An empty done is
        // skipped because calling an empty std::function throws; otherwise it is told at once that
        // the address opened.
        setup.desktop.openURL = [this](const QUrl &url, std::function<void(bool)> done) {
            opened << url;
            if (done)
                done(true);
        };
        model = std::make_unique<AppModel>(setup, fixture.settings);
    }

    EndToEndFixture fixture;
    QList<QUrl> opened;
    // Last member, so destroyed first, while the list its callback writes to and the fixture still
    // exist.
    std::unique_ptr<AppModel> model;
};

} // namespace

class TestPlanEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void buyingAPackOnThePageShowsItsArrival();
    void namedPlansReachThePageAndTheCard_data();
    void namedPlansReachThePageAndTheCard();
};

// Follows one purchase in order: the button yields an address, the payment is made there, and only
// then does the link come back. The waits mark answers that arrive later; the plain comparisons
// read what an earlier wait has already brought in.
void TestPlanEndToEnd::buyingAPackOnThePageShowsItsArrival()
{
    PlanComputer computer;
    QVERIFY2(computer.fixture.isRunning(), qPrintable(computer.fixture.failure()));
    QVERIFY(computer.model->signedIn());
    PlanView page(*computer.model);
    page.resize(720, 1200);
    page.show();

    // The seeded plan: welcome drebs, three saves waiting.
    QTRY_VERIFY(page.content()->isVisible());
    QCOMPARE(page.card()->chip()->text(), QStringLiteral("Welcome drebs only"));
    QCOMPARE(page.card()->figure()->text(), QStringLiteral("39 drebs left"));
    QVERIFY(page.card()->waiting()->isVisible());
    QTRY_VERIFY(page.findChild<QWidget *>("plan.purchases.nothing")->isVisible());
    QTRY_VERIFY(page.usage()->bars()->isVisible());
    savePng(grab(&page), QStringLiteral("plan-endtoend-seeded"));

    auto *buy = page.findChild<MavixButton *>("plan.buy.pack");
    QVERIFY(buy && buy->isVisible());
    buy->click();
    // The address need not be there when click() returns, and first() on an empty list would be
    // invalid, so the test waits for it.
    QTRY_COMPARE(computer.opened.size(), 1);
    QCOMPARE(payOnCheckoutPage(computer.opened.first()), 200);

    // Built by hand and passed to handleLink, in place of the desktop delivering it after
    // checkout.
    const std::optional<DeepLink> back
        = DeepLink::fromURL(QUrl("mavix://plan?checkout=done"), computer.fixture.service.baseURL());
    QVERIFY(back);
    computer.model->handleLink(*back);
    QTRY_VERIFY(page.banner()->isVisible());
    QCOMPARE(page.banner()->text(), QStringLiteral("Dreb Pack added: 1,000 drebs."));
    QTRY_VERIFY2(page.banner()->height() > 30,
                 qPrintable(QString::number(page.banner()->height())));
    QTRY_VERIFY(page.purchases()->table());
    const QList<QWidget *> rows = page.purchases()->table()->rows();
    // One heading row and one purchase. The check also guards rows[1] below, since a failed
    // comparison leaves the test.
    QCOMPARE(rows.size(), 2);
    QVERIFY2(rows[1]->accessibleName().contains(QStringLiteral("Dreb Pack, $5.00, Active")),
             qPrintable(rows[1]->accessibleName()));
    // The 39 welcome drebs seen at the start plus the pack's 1,000.
    QTRY_COMPARE(page.card()->figure()->text(), QStringLiteral("1,039 drebs left"));
    savePng(grab(&page), QStringLiteral("plan-endtoend-bought"));
}

void TestPlanEndToEnd::namedPlansReachThePageAndTheCard_data()
{
    QTest::addColumn<QString>("plan");
    QTest::addColumn<QString>("chip");
    QTest::addColumn<QString>("figure");
    // Number of purchases, with two special values: 0 means the whole section is hidden, and -1
    // means it shows the note that there is nothing yet.
    QTest::addColumn<int>("purchases");
    QTest::addColumn<QString>("card");

    QTest::newRow("founder") << "founder"
                             << "Founder"
                             << "Unlimited drebs" << 0 << "3 links are waiting to be drebed";
    QTest::newRow("paid") << "paid"
                          << "Dreb Yearly"
                          << "2,880 drebs left" << 3 << "3 links are waiting to be drebed";
    // The row's name is only a label for the test log; the hyphenated string after it is what the
    // service is started with.
    QTest::newRow("payment failed")
        << "payment-failed"
        << "Dreb Yearly"
        << "2,880 drebs left" << 3
        << "Your renewal didn't go through. Your library stays as it is until it's sorted.";
    QTest::newRow("refunded") << "refunded"
                              << "Welcome drebs only"
                              << "39 drebs left" << 1 << "Your payment was refunded.";
    QTest::newRow("out") << "out"
                         << "No active plan"
                         << "0 drebs left" << -1
                         << "You're out of drebs, and 3 items are waiting to be drebed. Dreb "
                            "Yearly covers everyday saving; a Dreb Pack catches up big imports.";
}

// Checks one data row on both places that show the plan, the page and the Home card, which share a
// single app model.
void TestPlanEndToEnd::namedPlansReachThePageAndTheCard()
{
    QFETCH(QString, plan);
    QFETCH(QString, chip);
    QFETCH(QString, figure);
    QFETCH(int, purchases);
    QFETCH(QString, card);

    PlanComputer computer(plan);
    QVERIFY2(computer.fixture.isRunning(), qPrintable(computer.fixture.failure()));
    // Parent of the card and never shown itself. It is declared after the computer, so it and the
    // card go before the model does.
    QWidget host;
    // The cast is unchecked, so it holds only while makeBillingCard returns a BillingCard.
    BillingCard *billing = static_cast<BillingCard *>(makeBillingCard(*computer.model, &host));
    PlanView page(*computer.model);
    page.resize(720, 1200);
    page.show();
    QTRY_VERIFY(page.content()->isVisible());
    // The content can be visible before the purchases have loaded, and the checks below do not
    // wait, so both are awaited first.
    QTRY_VERIFY(computer.model->plan().purchases());
    QCOMPARE(page.card()->chip()->text(), chip);
    QCOMPARE(page.card()->figure()->text(), figure);
    if (purchases < 0) {
        QVERIFY(page.findChild<QWidget *>("plan.purchases.nothing")->isVisible());
    } else if (purchases == 0) {
        QVERIFY(!page.purchases()->isVisible());
    } else {
        QVERIFY(page.purchases()->table());
        // The table counts its heading as a row, so 3 purchases make 4 rows.
        QCOMPARE(page.purchases()->table()->rows().size(), purchases + 1);
    }
    // isVisible() would be false under a host that was never shown; isVisibleTo asks whether the
    // card would show if the host did.
    QVERIFY(billing->card()->isVisibleTo(&host));
    QCOMPARE(billing->text()->text(), card);
    // The plan's name keeps the pictures apart, as in "plan-endtoend-paid".
    savePng(grab(&page), QStringLiteral("plan-endtoend-") + plan);
}

QTEST_MAIN(TestPlanEndToEnd)
#include "tst_planendtoend.moc"
