// Signing in at the sample service on a computer whose keyring answers, is locked, or is not
// there at all (a private D-Bus session from tests/support/with-keyring.sh; MAVIX_KEYRING_STATE
// says which). Without a keyring that keeps the session the app stays signed in for the run,
// says once why it cannot remember the sign-in, and ends the session at the service when it
// quits.

#include "awaittask.h"
#include "endtoendfixture.h"
#include "testsupport.h"

#include "account/signinview.h"
#include "appcore/appmodel.h"
#include "appcore/signinflow.h"
#include "client/apiclient.h"
#include "client/keychainstore.h"
#include "client/keyringtext.h"
#include "ui/mavixfield.h"

#include <QTest>

using namespace mavix;
using namespace mavix::test;

namespace {

const QString email = QStringLiteral("kestrin@example.com");

} // namespace

class TestKeyringRefusalEndToEnd : public QObject
{
    Q_OBJECT

    EndToEndFixture m_fixture;
    // Another computer of the account, signed in with memory stores: it counts the devices.
    std::unique_ptr<APIClient> m_other;
    qsizetype m_devicesBefore = 0;
    std::unique_ptr<AppModel> m_model;
    QStringList m_toasts; // every toast the model showed
    QString m_token;

    // A start of the program over the keychain stores, as `mavix` makes one.
    std::unique_ptr<AppModel> makeModel()
    {
        AppModelSetup setup = m_fixture.setup();
        setup.sessionStore
            = std::make_shared<KeychainSessionStore>(KeychainSessionStore::defaultGroup());
        setup.deviceStore
            = std::make_shared<KeychainDeviceIDStore>(KeychainSessionStore::defaultGroup());
        auto model = std::make_unique<AppModel>(setup, m_fixture.settings);
        const Presentation *presentation = &model->presentation();
        connect(presentation, &Presentation::toastChanged, this, [this, presentation] {
            if (const std::optional<Toast> toast = presentation->toast())
                m_toasts.append(toast->text);
        });
        return model;
    }

    qsizetype timesToldWhy() const
    {
        const std::optional<QString> why = KeyringText::forApp(keyringState());
        return why ? m_toasts.count(*why) : 0;
    }

    // Waits until every keyring call queued so far has run and its answer was taken.
    void keyringSettled()
    {
        (void)await(m_model->api().signedIn());
        QVERIFY(queuedCallsRan(m_model.get()));
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(qgetenv("MAVIX_PRIVATE_KEYRING") == "1",
                 "run through with-keyring.sh: this test writes to the keyring");
        QVERIFY2(m_fixture.isRunning(), qPrintable(m_fixture.failure()));
        m_other = m_fixture.makeClient(std::make_shared<MemorySessionStore>(),
                                       std::make_shared<MemoryDeviceIDStore>());
        m_fixture.signIn(*m_other, email);
        m_devicesBefore = await(m_other->devices()).size();
    }

    // A start without a session says why the keyring could not keep one, where the sign-in
    // screen is; with a keyring that keeps it there is nothing to say.
    void aStartSaysWhyNoSessionIsKept()
    {
        m_model = makeModel();
        QVERIFY(!m_model->signedIn());
        if (keyringState() == StoreOutcome::stored) {
            keyringSettled();
            QCOMPARE(m_toasts, QStringList());
        } else {
            QTRY_COMPARE(timesToldWhy(), 1);
        }
    }

    // The printed code signs in once: no loop back to the sign-in screen, one new device, and
    // the requests after it carry the session.
    void signingInStaysSignedIn()
    {
        SignInView view(*m_model);
        view.show();
        view.emailField()->setText(email);
        view.flow().sendCode();
        QTRY_COMPARE(view.flow().stage(), SignInFlow::Stage::code);
        const std::optional<QString> code = m_fixture.service.codeFor(email);
        QVERIFY2(code.has_value(), "the service printed a code");
        view.codeField()->setText(*code);
        QTRY_VERIFY(m_model->signedIn());
        QTRY_VERIFY(m_model->me().has_value());
        QCOMPARE(m_model->me()->email, email);
        QTRY_VERIFY(m_model->sidebar().has_value());
        QVERIFY(m_model->signedIn());

        QCOMPARE(await(m_other->devices()).size(), m_devicesBefore + 1);
        const std::optional<QString> token = m_model->api().store().load();
        QVERIFY(token.has_value());
        m_token = *token;
        // Told once a run: the start said it already.
        keyringSettled();
        QCOMPARE(timesToldWhy(), keyringState() == StoreOutcome::stored ? 0 : 1);
    }

    // The session lives in memory only: no other program finds it, no file holds it.
    void theSessionIsKeptNowhereElse()
    {
        QVERIFY(!m_token.isEmpty());
        const bool stored = keyringState() == StoreOutcome::stored;
        KeychainSessionStore otherProgram(KeychainSessionStore::defaultGroup());
        QCOMPARE(otherProgram.load(), stored ? std::optional(m_token) : std::nullopt);
        if (!stored) {
            QVERIFY(!anyFileHolds(qEnvironmentVariable("HOME"), m_token.toUtf8()));
            QVERIFY(!anyFileHolds(m_fixture.cacheRoot.path(), m_token.toUtf8()));
        }
    }

    // Quitting ends a session that only this run held; one the keyring keeps lives on.
    void quittingEndsTheUnstoredSession()
    {
        QVERIFY(!m_token.isEmpty());
        await(m_model->endUnstoredSession({}));
        m_model.reset();
        const std::unique_ptr<APIClient> later = m_fixture.makeClient(
            std::make_shared<MemorySessionStore>(m_token), std::make_shared<MemoryDeviceIDStore>());
        int status = 200;
        try {
            await(later->me());
        } catch (const APIError &error) {
            status = error.status();
        }
        QCOMPARE(status, keyringState() == StoreOutcome::stored ? 200 : 401);
        // The other computer's session is none of this.
        QCOMPARE(await(m_other->devices()).size(), m_devicesBefore + 1);
    }
};

QTEST_MAIN(TestKeyringRefusalEndToEnd)
#include "tst_keyringrefusalendtoend.moc"
