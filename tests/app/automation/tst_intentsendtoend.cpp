// `mavix intent` end to end at the sample service: with the app model signed in over the same
// keyring, a link saved by the save-link intent heads Recently added in the running app.

#include "awaittask.h"
#include "endtoendfixture.h"

#include "appcore/appmodel.h"
#include "client/keychainstore.h"
#include "state/listmodel.h"

#include <QProcess>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

namespace {

const QString intentProgram = QStringLiteral(MAVIX_INTENT_TESTING_BINARY);
const QString email = QStringLiteral("intents@example.com");

} // namespace

class TestIntentsEndToEnd : public QObject
{
    Q_OBJECT

    EndToEndFixture m_fixture;
    std::unique_ptr<AppModel> m_model;

private slots:
    void initTestCase()
    {
        QVERIFY2(qgetenv("MAVIX_PRIVATE_KEYRING") == "1",
                 "run through with-keyring.sh: this test writes to the keyring");
        QVERIFY2(m_fixture.isRunning(), qPrintable(m_fixture.failure()));
        // The app keeps its session where the intents read it: the keyring.
        AppModelSetup setup = m_fixture.setup();
        setup.sessionStore
            = std::make_shared<KeychainSessionStore>(KeychainSessionStore::defaultGroup());
        m_model = std::make_unique<AppModel>(setup, m_fixture.settings);
        m_fixture.signIn(*m_model, email);
        QVERIFY(m_model->signedIn());
    }

    void savedLinkHeadsRecentlyAdded()
    {
        m_model->go(Place::view(ViewID::recent()));
        ListModel &recent = m_model->list(ViewID::recent());
        await(recent.refresh());

        const QString link = QStringLiteral("https://intents-end-to-end.example/from-a-shortcut");
        QProcess intent;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("MAVIX_INTENT_TEST_BASE_URL", m_fixture.service.baseURL().toString());
        intent.setProcessEnvironment(environment);
        intent.start(intentProgram, {"intent", "save-link", "--url", link});
        QVERIFY(intent.waitForFinished(60000));
        QCOMPARE(intent.exitCode(), 0);
        QVERIFY(intent.readAllStandardOutput().startsWith("Saved to Mavix.\n"));

        await(recent.refresh());
        QVERIFY(!recent.rows().isEmpty());
        const BrowseRow &first = recent.rows().first();
        QCOMPARE(first.rawUrl.value_or(first.canonicalUrl.value_or(QString())), link);
    }

    void cleanupTestCase()
    {
        m_model.reset();
        QVERIFY(m_fixture.service.stop());
    }
};

QTEST_MAIN(TestIntentsEndToEnd)
#include "tst_intentsendtoend.moc"
