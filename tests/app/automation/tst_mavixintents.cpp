// The intents in-process, where a test can hold the keyring: a keyring that does not answer is
// a failure with its message (never "signed out") and sends nothing; the intents' client is
// built once, by the first intent that talks to the service, and never by an open intent.

#include "awaittask.h"
#include "gatedsessionstore.h"

#include "automation/mavixintents.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

class TestMavixIntents : public QObject
{
    Q_OBJECT

private slots:
    void keyringThatDoesNotAnswerFailsAndBuildsOneClient()
    {
        GatedKeyringFixture keyring;
        int clientsBuilt = 0;
        QList<DeepLink> handedOn;
        IntentsSetup setup;
        setup.makeClient = [&] {
            ++clientsBuilt;
            APIClientOptions options {std::chrono::seconds(60), &keyring.gate};
            options.keyringLimit = {GatedKeyringFixture::keyringLimit, keyring.clock};
            return std::make_unique<APIClient>(keyring.service.baseURL(), keyring.store,
                                               Cache(keyring.cacheRoot.path()),
                                               std::make_shared<MemoryDeviceIDStore>(), options);
        };
        setup.handToApp = [&](const DeepLink &link) {
            handedOn.append(link);
            return QString();
        };
        const auto context = std::make_shared<IntentsContext>(setup);
        const IntentCatalog catalog = mavixIntents(context);

        const IntentRun opened = await(
            runIntentCommand({"open-item", "--target", "i1"}, catalog, describeIntentFailure));
        QCOMPARE(opened.exitCode, 0);
        QCOMPARE(handedOn, QList<DeepLink> {DeepLink(DeepLink::Item {"i1"})});
        QCOMPARE(clientsBuilt, 0);

        QCoro::Task<IntentRun> saving = runIntentCommand(
            {"save-link", "--url", "https://example.com"}, catalog, describeIntentFailure);
        QTRY_COMPARE(keyring.store->callsStarted(), 1);
        keyring.clock->advance(GatedKeyringFixture::keyringLimit);
        const IntentRun failed = await(std::move(saving));
        QCOMPARE(failed.exitCode, 1);
        QCOMPARE(failed.error, QByteArray("The keyring did not answer\n"));
        QCOMPARE(keyring.service.requestCount(), 0);

        keyring.store->open();
        keyring.service.route("GET", "/api/suggest",
                              ScriptedResponse::json(200, QJsonObject {{"results", QJsonArray()}}));
        const IntentRun found
            = await(runIntentCommand({"items", "--matching", "x"}, catalog, describeIntentFailure));
        QCOMPARE(found.exitCode, 0);
        QCOMPARE(clientsBuilt, 1);
    }
};

QTEST_GUILESS_MAIN(TestMavixIntents)
#include "tst_mavixintents.moc"
