// Buying a pack at the sample service, the whole way round: the app model asks for the checkout,
// the browser pays on the local page, and the plan link brings the user back to see the pack
// arrive and the purchase in the history.

#include "awaittask.h"
#include "manualclock.h"
#include "sampleservice.h"

#include "client/apiclient.h"
#include "client/recheckgate.h"
#include "client/sessionstore.h"
#include "core/appmodel.h"
#include "core/planmodel.h"
#include "core/settings.h"
#include "records/deeplink.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

namespace {

const QString email = QStringLiteral("sam@example.com");

// What the browser does on the checkout page: presses "Pay".
int payOnPage(const QUrl &page)
{
    QUrl complete = page;
    complete.setPath(page.path() + QStringLiteral("/complete"));
    QNetworkAccessManager network;
    QNetworkRequest request(complete);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    std::unique_ptr<QNetworkReply> reply(network.post(request, QByteArray()));
    if (!QTest::qWaitFor([&] { return reply->isFinished(); }, 10000))
        return 0;
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

} // namespace

class TestPlanReturn : public QObject
{
    Q_OBJECT

private slots:
    void buyingAPackShowsItsArrivalAndPurchase()
    {
        SampleService service;
        QVERIFY2(service.isRunning(), qPrintable(service.failure()));
        const auto store = std::make_shared<MemorySessionStore>();
        const auto devices = std::make_shared<MemoryDeviceIDStore>();
        {
            APIClient signIn(service.baseURL(), store, std::nullopt, devices);
            await(signIn.requestCode(email));
            const std::optional<QString> code = service.codeFor(email);
            QVERIFY(code);
            await(signIn.verify(email, *code, std::nullopt, MavixClient::mac));
        }

        QTemporaryDir cacheRoot;
        MemorySettings settings;
        RecheckGate gate {60, std::chrono::seconds(600), [] {
                              return std::chrono::system_clock::now();
                          }};
        QList<QUrl> opened;
        AppModelSetup setup;
        setup.origin = service.baseURL();
        setup.sessionStore = store;
        setup.deviceStore = devices;
        setup.cacheBase = cacheRoot.path();
        setup.clock = std::make_shared<ManualClock>();
        setup.gate = &gate;
        setup.desktop.openURL = [&opened](const QUrl &url) {
            opened << url;
        };
        AppModel model(setup, settings);
        QVERIFY(model.signedIn());

        await(model.plan().loadAll());
        QVERIFY(model.plan().summary());
        await(model.plan().open("pack"));
        QCOMPARE(model.plan().message(), std::nullopt);
        QCOMPARE(opened.size(), 1);
        QVERIFY(model.plan().pending());
        QCOMPARE(payOnPage(opened.first()), 200);

        const std::optional<DeepLink> back
            = DeepLink::fromURL(QUrl("mavix://plan?checkout=done"), service.baseURL());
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
