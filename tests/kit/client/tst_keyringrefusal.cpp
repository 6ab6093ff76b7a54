// The session and device stores where the keyring will or will not keep what they are given:
// a private D-Bus session (tests/support/with-keyring.sh) with an unlocked keyring, a locked one,
// or no Secret Service at all. MAVIX_KEYRING_STATE says which.

#include "client/keychainstore.h"
#include "client/memoryfallbacksessionstore.h"
#include "testsupport.h"

#include <QTest>

using namespace mavix;
using namespace mavix::test;

class TestKeyringRefusal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(qgetenv("MAVIX_PRIVATE_KEYRING") == "1",
                 "run through with-keyring.sh: this test writes to the keyring");
    }

    // A save says whether the keyring took the value, and a read gives only what it took.
    void storesSayWhetherTheyStored()
    {
        const StoreOutcome expected = keyringState();
        KeychainSessionStore session(u"G"_qs);
        KeychainDeviceIDStore device(u"G"_qs);
        QCOMPARE(session.canStore(), expected);
        QCOMPARE(session.save(u"token-1"_qs), expected);
        QCOMPARE(device.save(u"device-1"_qs), expected);
        const bool stored = expected == StoreOutcome::stored;
        QCOMPARE(session.load(), stored ? std::optional(u"token-1"_qs) : std::nullopt);
        QCOMPARE(device.load(), stored ? std::optional(u"device-1"_qs) : std::nullopt);
        // The unlock prompt is asked for once: a keyring that stayed locked is not asked again.
        QCOMPARE(session.save(u"token-2"_qs), expected);
        session.clear();
        QCOMPARE(session.load(), std::nullopt);
    }

    // A session the keyring refuses lives in memory for the life of the store, and nowhere else.
    void refusedSessionLastsInMemoryOnly()
    {
        const StoreOutcome expected = keyringState();
        const auto keychain = std::make_shared<KeychainSessionStore>(u"G"_qs);
        MemoryFallbackSessionStore store(keychain);
        const QString token = u"session-token-7f3c9a"_qs;

        QCOMPARE(store.save(token), expected);
        QCOMPARE(store.load(), token);
        if (expected == StoreOutcome::stored) {
            QVERIFY(!store.unstored());
            QCOMPARE(keychain->load(), token);
        } else {
            QVERIFY(store.unstored());
            QCOMPARE(store.unstored()->token, token);
            QCOMPARE(store.unstored()->reason, expected);
            QCOMPARE(keychain->load(), std::nullopt);
            // Another program reads the keychain, and finds nothing there either.
            QCOMPARE(KeychainSessionStore(u"G"_qs).load(), std::nullopt);
            QVERIFY(!anyFileHolds(qEnvironmentVariable("HOME"), token.toUtf8()));
        }

        store.clear();
        QCOMPARE(store.load(), std::nullopt);
        QVERIFY(!store.unstored());
    }
};

QTEST_GUILESS_MAIN(TestKeyringRefusal)
#include "tst_keyringrefusal.moc"
