// The session store whose first read starts at once: the first load takes that read's answer,
// a write of this program's own before it wins over it, and the read never outlives the store
// by more than its limit.

#include "gatedsessionstore.h"

#include "client/readaheadsessionstore.h"

#include <QTest>

#include <functional>
#include <memory>
#include <optional>
#include <thread>

using namespace mavix;
using namespace mavix::test;
using namespace std::chrono_literals;

namespace {

using Write = std::function<void(SessionStoring &)>;

} // namespace

Q_DECLARE_METATYPE(Write)
Q_DECLARE_METATYPE(std::optional<QString>)

class TestReadAheadSessionStore : public QObject
{
    Q_OBJECT

private slots:
    void theFirstLoadTakesTheReadBegunAtConstruction()
    {
        const auto keychain = std::make_shared<GatedSessionStore>(QStringLiteral("at start"));
        ReadAheadSessionStore store(keychain, 0ms);
        // Read with no load asked for yet.
        QTRY_COMPARE(keychain->callsStarted(), 1);
        keychain->allow(1);
        QTRY_COMPARE(keychain->callsDone(), 1);
        // Another program changes the keychain afterwards.
        keychain->allow(1);
        keychain->save(QStringLiteral("changed"));

        QVERIFY(store.load() == QStringLiteral("at start"));
        QCOMPARE(keychain->callsStarted(), 2);
        // Every later load asks the keychain afresh.
        keychain->allow(1);
        QVERIFY(store.load() == QStringLiteral("changed"));
        QCOMPARE(keychain->callsStarted(), 3);
    }

    void aWriteBeforeTheFirstLoadWinsOverTheRead_data()
    {
        QTest::addColumn<Write>("write");
        QTest::addColumn<std::optional<QString>>("loaded");
        QTest::newRow("save") << Write([](SessionStoring &store) {
            store.save(QStringLiteral("new"));
        }) << std::optional<QString>(QStringLiteral("new"));
        QTest::newRow("clear") << Write([](SessionStoring &store) { store.clear(); })
                               << std::optional<QString>();
    }
    void aWriteBeforeTheFirstLoadWinsOverTheRead()
    {
        QFETCH(Write, write);
        QFETCH(std::optional<QString>, loaded);
        const auto keychain = std::make_shared<GatedSessionStore>(QStringLiteral("at start"));
        keychain->open();
        ReadAheadSessionStore store(keychain, 0ms);
        QTRY_COMPARE(keychain->callsDone(), 1);

        write(store);
        QVERIFY(store.load() == loaded);
        QVERIFY(keychain->load() == loaded);
    }

    void destructionWaitsForTheReadItBegan()
    {
        const auto keychain = std::make_shared<GatedSessionStore>(QStringLiteral("at start"));
        auto store = std::make_unique<ReadAheadSessionStore>(keychain, 1h);
        QTRY_COMPARE(keychain->callsStarted(), 1);
        const std::jthread keyringAnswers([&keychain] { keychain->allow(1); });
        store.reset();
        QCOMPARE(keychain->callsDone(), 1);
    }

    void aHungKeyringHoldsUpDestructionNoLongerThanTheLimit()
    {
        const auto keychain = std::make_shared<GatedSessionStore>(QStringLiteral("at start"));
        auto store = std::make_unique<ReadAheadSessionStore>(keychain, 0ms);
        QTRY_COMPARE(keychain->callsStarted(), 1);
        store.reset();
        QCOMPARE(keychain->callsDone(), 0);
        // The read still ends well once the keyring answers.
        keychain->open();
        QTRY_COMPARE(keychain->callsDone(), 1);
    }
};

QTEST_GUILESS_MAIN(TestReadAheadSessionStore)
#include "tst_readaheadsessionstore.moc"
