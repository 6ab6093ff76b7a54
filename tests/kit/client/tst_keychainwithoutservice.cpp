// The keychain stores where no Secret Service can be reached: everything reads as nothing
// stored, nothing blocks, and no session bus is ever started on the stores' behalf.

#include "client/keychainstore.h"
#include "core/mavixconfig.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// GLib names a struct field "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

using namespace mavix;

class TestKeychainWithoutService : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Every operation of both stores, with and without a group: nothing is ever stored.
    static void exerciseStores()
    {
        for (const auto &group : {std::optional<QString>(), std::optional<QString>(u"G"_qs)}) {
            KeychainSessionStore session(group);
            QCOMPARE(session.load(), std::nullopt);
            session.save("tok");
            QCOMPARE(session.load(), std::nullopt);
            session.clear();

            KeychainDeviceIDStore device(group);
            device.save("device-1");
            QCOMPARE(device.load(), std::nullopt);
        }
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void cleanup() { MavixConfig::setInfoLookup({}); }

    void defaultGroup_data()
    {
        QTest::addColumn<QVariantMap>("info");
        QTest::addColumn<QString>("group");
        QTest::newRow("no team id") << QVariantMap {} << QString();
        QTest::newRow("empty") << QVariantMap {{"MavixTeamID", ""}} << QString();
        QTest::newRow("not text") << QVariantMap {{"MavixTeamID", 7}} << QString();
        QTest::newRow("unexpanded") << QVariantMap {{"MavixTeamID", "$(TEAM_ID)"}} << QString();
        QTest::newRow("team id") << QVariantMap {{"MavixTeamID", "AB12CD"}}
                                 << "AB12CD.codes.brenz.mavix.shared";
    }
    void defaultGroup()
    {
        QFETCH(QVariantMap, info);
        QFETCH(QString, group);
        MavixConfig::setInfoLookup([info] { return info; });
        QCOMPARE(KeychainSessionStore::defaultGroup().has_value(), !group.isNull());
        QCOMPARE(KeychainSessionStore::defaultGroup().value_or(QString()), group);
        QCOMPARE(KeychainSessionStore(KeychainSessionStore::defaultGroup()).accessGroup(),
                 KeychainSessionStore::defaultGroup());
    }

    // No bus address and no per-user bus socket, but a display: GLib would autolaunch a bus
    // through dbus-launch. A stand-in dbus-launch records any start.
    void noSessionBusStartsNone()
    {
        const QString bin = m_dir.filePath("bin");
        const QString runtime = m_dir.filePath("runtime");
        const QString launched = m_dir.filePath("launched");
        QVERIFY(QDir().mkpath(bin));
        QVERIFY(QDir().mkpath(runtime));
        QFile launcher(bin + "/dbus-launch");
        QVERIFY(launcher.open(QIODevice::WriteOnly));
        launcher.write("#!/bin/sh\ntouch '" + QFile::encodeName(launched) + "'\nexit 1\n");
        launcher.close();
        QVERIFY(launcher.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        qputenv("DISPLAY", ":97");
        qputenv("PATH", QFile::encodeName(bin) + ':' + qgetenv("PATH"));

        exerciseStores();
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY2(!QFile::exists(launched), "a keychain call tried to start a session bus");

        // The setting above does make GLib autolaunch when asked for the bus directly.
        GDBusConnection *bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        QVERIFY(!bus);
        QVERIFY(QFile::exists(launched));
    }

    void unreachableSessionBusAnswersAtOnce()
    {
        const QByteArray missing = QFile::encodeName(m_dir.filePath("no-such-bus"));
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + missing);

        QElapsedTimer timer;
        timer.start();
        exerciseStores();
        QVERIFY(!QTest::currentTestFailed());
        // Far below the 25 s a D-Bus call waits for an answer.
        QVERIFY2(timer.elapsed() < 10'000, "a keychain call waited for the bus");
    }
};

QTEST_GUILESS_MAIN(TestKeychainWithoutService)
#include "tst_keychainwithoutservice.moc"
