// Buying a pack at the sample service, the whole way round: the app model asks for the checkout,
// the browser pays on the local page, and the plan link brings the user back to see the pack
// arrive and the purchase in the history.

#include "awaittask.h"
#include "checkoutpage.h"
#include "endtoendfixture.h"
#include "manualclock.h"

#include "appcore/appmodel.h"
#include "appcore/planmodel.h"
#include "records/deeplink.h"

#include <QTest>

using namespace mavix;
using namespace mavix::test;

namespace {

const QString email = QStringLiteral("sam@example.com");

} // namespace

class TestPlanReturn : public QObject
{
    Q_OBJECT

private slots:
    void buyingAPackShowsItsArrivalAndPurchase()
    {
        EndToEndFixture fixture;
        QVERIFY2(fixture.isRunning(), qPrintable(fixture.failure()));
        fixture.signIn(email);

        QList<QUrl> opened;
        AppModelSetup setup = fixture.setup();
        setup.clock = std::make_shared<ManualClock>();
        setup.desktop.openURL = [&opened](const QUrl &url, std::function<void(bool)> done) {
            opened << url;
            if (done)
                done(true);
        };
        AppModel model(setup, fixture.settings);
        QVERIFY(model.signedIn());

        await(model.plan().loadAll());
        QVERIFY(model.plan().summary());
        await(model.plan().open("pack"));
        QCOMPARE(model.plan().message(), std::nullopt);
        QCOMPARE(opened.size(), 1);
        QVERIFY(model.plan().pending());
        QCOMPARE(payOnCheckoutPage(opened.first()), 200);

        const std::optional<DeepLink> back
            = DeepLink::fromURL(QUrl("mavix://plan?checkout=done"), fixture.service.baseURL());
        QVERIFY(back);
        model.handleLink(*back);
        QTRY_COMPARE(model.plan().banner(),
                     std::optional<QString>("Dreb Pack added: 1,000 drebs."));
        QCOMPARE(model.plan().pending(), std::nullopt);
        QVERIFY(!model.plan().rechecking());
        const std::optional<QList<BillingPurchase>> purchases = model.plan().purchases();
        QVERIFY(purchases);
        QVERIFY(std::any_of(purchases->cbegin(), purchases->cend(),
                            [](const BillingPurchase &p) { return p.kind == "pack"; }));
    }
};

QTEST_GUILESS_MAIN(TestPlanReturn)
#include "tst_planreturn.moc"
