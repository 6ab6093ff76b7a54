/*
 * Checks the values MavixConfig derives from an application info map, and the escaping and
 * in-memory stores used around it. The info tests install a lookup that returns the row's map,
 * then read the static getters, so the lookup is state shared by the whole process and is reset
 * after each test. In their tables a null QString stands for "no value". The URL and escaping
 * tests fix which characters survive in a query and in a path segment.
 */
#include "client/sessionstore.h"
#include "core/mavixconfig.h"
#include "core/pathescaping.h"

#include <QTest>

using namespace mavix;

class TestMavixConfig : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs this after every test function and data row. Without it compiledInValues, which
    // needs the default lookup, would see the last row's map.
    void cleanup() { MavixConfig::setInfoLookup({}); }

    void teamIDAndAppGroup_data()
    {
        QTest::addColumn<QVariantMap>("info");
        QTest::addColumn<QString>("team");
        QTest::addColumn<QString>("appGroup");
        // Expected whenever no usable team ID is found.
        const QString fallback = QStringLiteral("group.codes.brenz.mavix");
        QTest::newRow("absent") << QVariantMap {} << QString() << fallback;
        // A number is not converted to text; it counts as absent.
        QTest::newRow("not text") << QVariantMap {{"MavixTeamID", 42}} << QString() << fallback;
        QTest::newRow("empty") << QVariantMap {{"MavixTeamID", ""}} << QString() << fallback;
        // A build variable that was never filled in counts as absent too, rather than becoming
        // part of the group name.
        QTest::newRow("unexpanded")
            << QVariantMap {{"MavixTeamID", "$(TEAM)"}} << QString() << fallback;
        // The team ID takes the place of "group" in front: AB12 gives AB12.codes.brenz.mavix.
        QTest::newRow("team") << QVariantMap {{"MavixTeamID", "AB12"}} << "AB12"
                              << "AB12.codes.brenz.mavix";
        QTest::newRow("untrimmed") << QVariantMap {{"MavixTeamID", " AB "}} << " AB "
                                   << " AB .codes.brenz.mavix";
    }
    void teamIDAndAppGroup()
    {
        QFETCH(QVariantMap, info);
        QFETCH(QString, team);
        QFETCH(QString, appGroup);
        MavixConfig::setInfoLookup([info] { return info; });
        QCOMPARE(MavixConfig::teamID().value_or(QString()), team);
        // Needed besides the comparison above, because QString treats null and empty text as
        // equal; only has_value() tells them apart.
        QCOMPARE(MavixConfig::teamID().has_value(), !team.isNull());
        QCOMPARE(MavixConfig::appGroup(), appGroup);
    }

    void clientVersion_data()
    {
        QTest::addColumn<QVariantMap>("info");
        QTest::addColumn<QString>("version");
        QTest::newRow("short and build")
            << QVariantMap {{"CFBundleShortVersionString", "1.2"}, {"CFBundleVersion", "34"}}
            << "1.2 (34)";
        QTest::newRow("short alone")
            << QVariantMap {{"CFBundleShortVersionString", "1.2"}} << "1.2";
        // The build number is dropped when it is not text, but the short version still counts.
        // Without a short version there is no client version at all, as the last two rows show.
        QTest::newRow("build not text")
            << QVariantMap {{"CFBundleShortVersionString", "1.2"}, {"CFBundleVersion", 34}}
            << "1.2";
        QTest::newRow("build alone") << QVariantMap {{"CFBundleVersion", "34"}} << QString();
        QTest::newRow("short not text")
            << QVariantMap {{"CFBundleShortVersionString", 1}} << QString();
    }
    void clientVersion()
    {
        QFETCH(QVariantMap, info);
        QFETCH(QString, version);
        MavixConfig::setInfoLookup([info] { return info; });
        QCOMPARE(MavixConfig::clientVersion().value_or(QString()), version);
        QCOMPARE(MavixConfig::clientVersion().has_value(), !version.isNull());
    }

    void compiledInValues()
    {
        QVERIFY(MavixConfig::clientVersion().has_value());
        const QUrl base = MavixConfig::baseURL();
        QVERIFY(base.isValid());
        // The base has neither a path nor a trailing slash, so webURL can append "/item/" without
        // doubling the slash.
        QVERIFY(base.path().isEmpty());
        QVERIFY(!MavixConfig::baseURLText().endsWith(QLatin1Char('/')));
    }

    void webURLEscapesTheId()
    {
        const QString base = MavixConfig::baseURLText();
        QCOMPARE(MavixConfig::webURL("it_1").toString(), base + "/item/it_1");
        // Compared fully encoded, since the default toString() would show %20 as a space. The
        // slash in the ID becomes %2F and so stays inside one path segment.
        QCOMPARE(MavixConfig::webURL("a/b c").toString(QUrl::FullyEncoded),
                 base + "/item/a%2Fb%20c");
        // Dot segments would climb out of "/item/" when the URL is resolved, so these IDs give an
        // empty URL.
        QVERIFY(MavixConfig::webURL("..").isEmpty());
        QVERIFY(MavixConfig::webURL(".").isEmpty());
    }

    void escaping_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("segment");
        QTest::newRow("plain") << "abc-._~"
                               << "abc-._~"
                               << "abc-._~";
        // Both forms escape the UTF-8 bytes, so é becomes %C3%A9. "&" and "=" separate query items
        // and are escaped there, but mean nothing special in a path segment and stay.
        QTest::newRow("reserved") << "a b&c=d/é"
                                  << "a%20b%26c%3Dd%2F%C3%A9"
                                  << "a%20b&c=d%2F%C3%A9";
        QTest::newRow("query marks") << "x?y#z%"
                                     << "x%3Fy%23z%25"
                                     << "x%3Fy%23z%25";
        QTest::newRow("colon") << "a:b@c"
                               << "a%3Ab%40c"
                               << "a:b@c";
        // One or two dots alone have a meaning in a path, so only the segment form escapes them;
        // three dots are an ordinary name.
        QTest::newRow("dot") << "."
                             << "."
                             << "%2E";
        QTest::newRow("dot dot") << ".."
                                 << ".."
                                 << "%2E%2E";
        QTest::newRow("three dots") << "..."
                                    << "..."
                                    << "...";
    }
    void escaping()
    {
        QFETCH(QString, text);
        QFETCH(QString, query);
        QFETCH(QString, segment);
        QCOMPARE(percentEncode(text), query);
        QCOMPARE(escapePathSegment(text), segment);
    }

    void memoryStores()
    {
        MemorySessionStore session;
        QCOMPARE(session.load(), std::nullopt);
        session.save("t1");
        session.save("t2");
        // The second save replaced the first.
        QCOMPARE(session.load(), QStringLiteral("t2"));
        session.clear();
        QCOMPARE(session.load(), std::nullopt);

        MemoryDeviceIDStore device(QStringLiteral("d1"));
        QCOMPARE(device.load(), QStringLiteral("d1"));
        device.save("d2");
        QCOMPARE(device.load(), QStringLiteral("d2"));
    }
};

QTEST_GUILESS_MAIN(TestMavixConfig)
#include "tst_mavixconfig.moc"
