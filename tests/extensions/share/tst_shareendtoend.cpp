// mavix-share end to end: a link shared through the real program, with the session the
// application keeps in the keyring, heads Recently added at the sample service.

#include "awaittask.h"
#include "endtoendfixture.h"

#include "appcore/appmodel.h"
#include "client/keychainstore.h"
#include "state/listmodel.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

// Signs a client in at the fixture's service so that its session lands in the keyring, then runs
// the share binary as a child process and reads the last line of its output for the final phase.
// The session is then copied from the keyring store to the fixture's session store, so that a
// model made afterwards starts signed in and can refresh its recent list. The slots share one
// fixture, whose service runs until the cleanup.
class TestShareEndToEnd : public QObject
{
    Q_OBJECT

    EndToEndFixture m_fixture;

private slots:
    void initTestCase()
    {
        // A failed check in initTestCase makes Qt Test skip the test functions, so without the
        // value "1" nothing is written to the keyring.
        QVERIFY2(qgetenv("MAVIX_PRIVATE_KEYRING") == "1",
                 "run through with-keyring.sh: this test writes to the keyring");
        QVERIFY2(m_fixture.isRunning(), qPrintable(m_fixture.failure()));
    }

    void aSharedLinkHeadsRecentlyAdded()
    {
        // The application signed in on this computer: its session is in the keyring.
        auto keychain
            = std::make_shared<KeychainSessionStore>(KeychainSessionStore::defaultGroup());
        const std::unique_ptr<APIClient> app
            = m_fixture.makeClient(keychain, std::make_shared<MemoryDeviceIDStore>());
        m_fixture.signIn(*app, QStringLiteral("sam@example.com"));
        QVERIFY(keychain->load());

        const QString link = QStringLiteral("https://share-end-to-end.example/article");
        QTemporaryDir home;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("MAVIX_SHARE_TEST_BASE_URL", m_fixture.service.baseURL().toString());
        environment.insert("MAVIX_SHARE_TEST_ACTION", "save");
        // The temporary folder keeps the child's cache apart from the user's.
        environment.insert("XDG_CACHE_HOME", home.path());
        QProcess share;
        share.setProcessEnvironment(environment);
        share.start(QStringLiteral(MAVIX_SHARE_TESTING_BINARY),
                    {"--title", "Shared article", link});
        // Closing the channel gives the child an end of file, so a read of its standard input
        // could not wait for more.
        share.closeWriteChannel();
        QVERIFY(share.waitForFinished(30000));
        const QByteArray output = share.readAllStandardOutput();
        QCOMPARE(share.exitStatus(), QProcess::NormalExit);
        QVERIFY2(share.exitCode() == 0, output + share.readAllStandardError());
        // Trimming comes before the split: output ending in a newline would otherwise have an
        // empty last piece, which parses to an empty object.
        const QJsonObject last
            = QJsonDocument::fromJson(output.trimmed().split('\n').last()).object();
        QCOMPARE(last["phase"].toString(), QString("done"));

        // The application, started on this computer, shows it first.
        m_fixture.sessionStore->save(*keychain->load());
        const std::unique_ptr<AppModel> model = m_fixture.makeModel();
        QVERIFY(model->signedIn());
        model->go(Place::view(ViewID::recent()));
        ListModel &recent = model->list(ViewID::recent());
        await(recent.refresh());
        QVERIFY(!recent.rows().isEmpty());
        const BrowseRow &first = recent.rows().first();
        QCOMPARE(first.rawUrl.value_or(first.canonicalUrl.value_or(QString())), link);
    }

    void cleanupTestCase() { QVERIFY(m_fixture.service.stop()); }
};

QTEST_MAIN(TestShareEndToEnd)
#include "tst_shareendtoend.moc"
