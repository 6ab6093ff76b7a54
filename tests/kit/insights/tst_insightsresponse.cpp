/*
 * Feeds JSON from fixtures and inline text to InsightsResponse::decode and compares the records
 * that come out. Decoding is tolerant: a bad part falls back to its default or is dropped and
 * counts as an issue, while a top-level value that is not an object throws DecodingError. Issues
 * are read in two places, the decodeIssues count in the result and the messages caught by an
 * IssueLog, which has to exist before the decode starts. Entity tabs are flattened to one line of
 * text, so a table row can state a whole result.
 */
#include "issuelog.h"
#include "records/insightsissues.h"
#include "records/insightsresponse.h"
#include "testsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace mavix;

namespace {

QJsonValue fixtureJson(const char *name)
{
    return parseJson(test::fixture(QStringLiteral("insights/") + QLatin1String(name)));
}

QJsonValue json(const QByteArray &text)
{
    return parseJson(text);
}

// Writes each tab as key/title:name n,name n and joins the tabs with " | ", for example
// "tech/Technologies:A 1,B 5". The order of tabs and items is kept, so a comparison checks the
// sorting too. No tabs give an empty string.
QString tabsText(const QList<EntityTab> &tabs)
{
    QStringList parts;
    for (const EntityTab &tab : tabs) {
        QStringList items;
        for (const NameCount &item : tab.items)
            items.append(item.name + QLatin1Char(' ') + QString::number(item.n));
        parts.append(tab.key + QLatin1Char('/') + tab.title + QLatin1Char(':')
                     + items.join(QLatin1Char(',')));
    }
    return parts.join(QStringLiteral(" | "));
}

} // namespace

// The main insights answer: its blocks, defaults, issue counting and entity tabs.
class TestInsightsResponse : public QObject
{
    Q_OBJECT

private slots:
    void wrongTypeOfAListCountsOneIssueAndLogsIt()
    {
        IssueLog log;
        const InsightsResponse response
            = InsightsResponse::decode(fixtureJson("main-kinds-wrong-type.json"));
        QVERIFY(response.main);
        QVERIFY(response.main->kinds.isEmpty());
        QCOMPARE(response.decodeIssues, 1);
        // lines() holds the full log line with its prefix, whereas issues(), used further down,
        // gives the message without it.
        QCOMPARE(log.lines(), QStringList {"Insights decode issue: main.kinds has the wrong type"});
        QCOMPARE(log.types, QList<QtMsgType> {QtCriticalMsg});
    }

    void wellFormedAnswerDecodesEveryField()
    {
        IssueLog log;
        const InsightsResponse response = InsightsResponse::decode(fixtureJson("main-full.json"));
        QCOMPARE(response.decodeIssues, 0);
        QCOMPARE(log.lines(), QStringList());
        QCOMPARE(response.pending, false);
        // QVERIFY leaves the test when it fails, so the dereferences below are reached only if all
        // four blocks are there.
        QVERIFY(response.main && response.today && response.live && response.refresh);

        const InsightsMain &main = *response.main;
        QCOMPARE(main.computedAt, QStringLiteral("2025-01-15T10:00:00Z"));
        QCOMPARE(main.mode, QStringLiteral("all"));
        QCOMPARE(main.hiddenCount, 2);
        // Braced values are matched to members by position, so a change in the order of the
        // members changes what is compared here. The outer parentheses keep the preprocessor from
        // splitting the macro's arguments at the commas.
        QCOMPARE(main.totals, (InsightsMain::Totals {1234, 1000, 200, 34, 120, 45, 3, 400}));
        QCOMPARE(main.years.size(), 2);
        QCOMPARE(main.years[0].kinds.value("videos"), 300);
        QCOMPARE(main.months[1], (InsightsMain::MonthCount {"2025-01", 30}));
        QCOMPARE(main.days.value("2025-01-15"), 5);
        QCOMPARE(main.grid, (QList<QList<qint64>> {{0, 1}, {2, 3}}));
        QCOMPARE(main.streak, (InsightsMain::Span {12, "2024-11-01", "2024-11-12"}));
        QCOMPARE(main.gap, (InsightsMain::Gap {9, "2024-08-01", "2024-08-09"}));
        QCOMPARE(main.busiest[0].about, (InsightsMain::About {"Rust", 12}));
        // A busiest day without a topic is normal: about is none and no issue was counted above.
        QCOMPARE(main.busiest[1].about, std::nullopt);
        QCOMPARE(main.areas[0].kids, (QList<TopicCount> {{"t1", "Rust", 90}}));
        QCOMPARE(main.rising[0].prev12, 10);
        QCOMPARE(main.fading[0].name, QStringLiteral("Perl"));
        QCOMPARE(main.newcomers[0].first, QStringLiteral("2024-10-02"));
        QCOMPARE(main.quiet[0].last, QStringLiteral("2019-01-01"));
        QCOMPARE(main.intents[0].waiting, 5);
        QCOMPARE(main.depth.videos, 25);
        QCOMPARE(main.depth.longest->site, QStringLiteral("example.org"));
        QCOMPARE(main.langs.size(), 2);
        QCOMPARE(main.sites[0].since, QStringLiteral("2020-01-01"));
        QCOMPARE(main.discovered.value("2024"), 30);
        QCOMPARE(main.newSources[0].ic, std::nullopt);
        QCOMPARE(main.channels[1].name, QStringLiteral("fax"));
        QCOMPARE(main.messages->selfNotes, 5);
        QCOMPARE(main.messages->chats[0].name, QStringLiteral("Family"));
        QCOMPARE(main.entities.keys(), (QStringList {"companies", "tech"}));
        QVERIFY(main.firstEver->isDead());
        QCOMPARE(main.firstEver->kind, QStringLiteral("articles"));
        QCOMPARE(main.oldestAlive->gist, std::nullopt);
        QCOMPARE(main.rediscover.size(), 2);

        QCOMPARE(response.today->mmdd, QStringLiteral("0115"));
        QCOMPARE(response.today->years[1], (YearN {"2024", 4}));
        QCOMPARE(response.today->picks[0].at, QStringLiteral("2023-01-15T09:00:00Z"));
        QCOMPARE(*response.live, (InsightsResponse::Live {3, false}));
        QCOMPARE(*response.refresh,
                 (InsightsResponse::RefreshInfo {"2025-01-15T10:00:00Z", true,
                                                 "2025-01-15T10:05:00Z", true}));
    }

    // Encoding leaves out keys the records do not know, so the result is not compared with the
    // fixture itself. Instead the encoded form is decoded and encoded once more and must come out
    // unchanged.
    void encodingRoundTrips()
    {
        const InsightsResponse response = InsightsResponse::decode(fixtureJson("main-full.json"));
        const QJsonObject encoded = response.toJson();
        QVERIFY(!encoded.value("main").toObject().contains("unknownKey"));
        QCOMPARE(InsightsResponse::decode(encoded).toJson(), encoded);
    }

    void malformedPartsCostOnlyThemselves()
    {
        IssueLog log;
        const InsightsResponse response
            = InsightsResponse::decode(fixtureJson("main-malformed.json"));
        // The list is in the order in which issues are reported. A field of the wrong type takes
        // its default; a bad list item is "dropped". Paths use the positions in the JSON, not in
        // the result: entities.places.1 keeps its 1 although item 0 was dropped before it.
        const QStringList expected = {
            "pending has the wrong type",
            "main.mode has the wrong type",
            "main.hiddenCount has the wrong type",
            "main.totals.dead has the wrong type",
            "main.years.0.kinds has the wrong type",
            "dropped malformed YearSummary at main.years.1",
            "dropped malformed YearSummary at main.years.2",
            "main.days has the wrong type",
            "main.grid has the wrong type",
            "main.streak has the wrong type",
            "main.busiest.0.about has the wrong type",
            "main.areas.0.kids has the wrong type",
            "main.rising.0.last12 has the wrong type",
            "main.depth.longest has the wrong type",
            "dropped malformed SiteCount at main.sites.1",
            "dropped malformed NameCount at main.messages.senders.0",
            "dropped malformed Array<Lossy<NameCount>> at main.entities.people",
            "dropped malformed NameCount at main.entities.places.0",
            "dropped malformed NameCount at main.entities.places.1",
            "main.firstEver has the wrong type",
            "main.rediscover.0.dead has the wrong type",
            "today.total has the wrong type",
            "dropped malformed InsightCard at today.picks.1",
            "live.capped has the wrong type",
            "refresh has the wrong type",
        };
        QCOMPARE(log.issues(), expected);
        QCOMPARE(response.decodeIssues, expected.size());

        // An optional field turns to none on a wrong type, so a bad pending cannot be mistaken for
        // false.
        QCOMPARE(response.pending, std::nullopt);
        const InsightsMain &main = *response.main;
        QCOMPARE(main.mode, QStringLiteral("hidden"));
        // Only totals.dead was bad; its neighbours keep the values sent.
        QCOMPARE(main.totals.items, 10);
        QCOMPARE(main.years.size(), 1);
        // A bad inner map does not cost the year: kinds is empty, but the entry and its n of 5
        // stay. Years 1 and 2 were malformed as entries and are gone, which leaves one.
        QVERIFY(main.years[0].kinds.isEmpty());
        QCOMPARE(main.years[0].n, 5);
        QVERIFY(main.days.isEmpty());
        QVERIFY(main.grid.isEmpty());
        QCOMPARE(main.streak, InsightsMain::Span());
        QCOMPARE(main.busiest[0].n, 9);
        QCOMPARE(main.rising[0].last12, 0);
        QCOMPARE(main.rising[0].prev12, 2);
        QCOMPARE(main.depth.readingMinutes, 120);
        QCOMPARE(main.depth.longest, std::nullopt);
        QCOMPARE(main.sites.size(), 1);
        QCOMPARE(main.messages->items, 4);
        QCOMPARE(main.messages->selfNotes, 0);
        // The value of people was no list at all, so its key is missing. The value of places was a
        // list with only bad items, so its key stays with an empty list.
        QCOMPARE(main.entities.keys(), (QStringList {"companies", "places"}));
        QVERIFY(main.entities.value("places").isEmpty());
        QCOMPARE(main.firstEver, std::nullopt);
        QCOMPARE(main.rediscover[0].dead, std::nullopt);
        QCOMPARE(response.today->total, 0);
        QCOMPARE(response.today->picks.size(), 1);
        QCOMPARE(response.live->newSince, 3);
        QCOMPARE(response.refresh, std::nullopt);
    }

    void topLevelValues_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("decodes");
        QTest::addColumn<bool>("hasMain");
        QTest::addColumn<int>("issues");
        QTest::newRow("empty object") << QByteArray("{}") << true << false << 0;
        // An explicit null counts as absent and is no issue, while a number in the same place is
        // one.
        QTest::newRow("main null") << QByteArray(R"({"main":null})") << true << false << 0;
        QTest::newRow("main a number") << QByteArray(R"({"main":5})") << true << false << 1;
        QTest::newRow("pending a text") << QByteArray(R"({"pending":"no"})") << true << false << 1;
        QTest::newRow("array") << QByteArray("[{}]") << false << false << 0;
        QTest::newRow("text") << QByteArray(R"("main")") << false << false << 0;
        QTest::newRow("null") << QByteArray("null") << false << false << 0;
    }
    void topLevelValues()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, decodes);
        QFETCH(bool, hasMain);
        QFETCH(int, issues);
        IssueLog log;
        // Opened before the decode, so that the decode's own scope is nested in it.
        InsightsIssues::IssueScope enclosing;
        // QJsonDocument parses only an object or an array at the top level, so a bare text or null
        // could not be read directly. The body is wrapped in an array and taken out again: [{}]
        // becomes [[{}]], whose first element is [{}].
        const QJsonValue value = QJsonDocument::fromJson("[" + body + "]").array().first();
        try {
            const InsightsResponse response = InsightsResponse::decode(value);
            // Reached only if decode did not throw, so a row that expects an error fails here; the
            // catch block covers the opposite case.
            QVERIFY(decodes);
            QCOMPARE(response.main.has_value(), hasMain);
            QCOMPARE(response.decodeIssues, issues);
        } catch (const DecodingError &) {
            QVERIFY(!decodes);
        }
        QCOMPARE(log.issues().size(), issues);
        // The decode's scope is closed: its issues went into the scope open before it (none when
        // it threw), and so does what is reported next.
        InsightsIssues::reportIssue(QStringLiteral("after the decode"));
        // For "main a number" this is 1 from the decode plus 1 from the report, so 2. For a row
        // that throws it is 0 plus 1.
        QCOMPARE(enclosing.count(), qint64(decodes ? issues : 0) + 1);
    }

    // An empty main still counts as present. Missing members take their defaults without an issue,
    // since only a wrong type is reported.
    void emptyMainTakesEveryDefault()
    {
        IssueLog log;
        const InsightsResponse response = InsightsResponse::decode(json(R"({"main":{}})"));
        const InsightsMain &main = *response.main;
        QCOMPARE(main.computedAt, QString());
        QCOMPARE(main.mode, QStringLiteral("hidden"));
        QCOMPARE(main.totals, InsightsMain::Totals());
        QCOMPARE(main.streak, InsightsMain::Span());
        QCOMPARE(main.gap, InsightsMain::Gap());
        QCOMPARE(main.depth, InsightsMain::Depth());
        QVERIFY(main.years.isEmpty() && main.days.isEmpty() && main.grid.isEmpty());
        QVERIFY(main.entities.isEmpty() && main.rediscover.isEmpty());
        QVERIFY(!main.messages && !main.firstEver && !main.oldestAlive);
        QCOMPARE(response.decodeIssues, 0);
        QCOMPARE(log.lines(), QStringList());
    }

    // The card has two faults, no id and a number for g, yet one issue is counted. Without an id
    // the card cannot be decoded, so the whole field is reported and g gets no message of its own.
    void cardWithoutIdInATolerantField()
    {
        IssueLog log;
        const InsightsResponse response
            = InsightsResponse::decode(json(R"({"main":{"firstEver":{"t":"x","g":3}}})"));
        QCOMPARE(response.main->firstEver, std::nullopt);
        QCOMPARE(log.issues(), QStringList {"main.firstEver has the wrong type"});
        QCOMPARE(response.decodeIssues, 1);
    }

    // The count describes one decode and is not part of the data. It is left out when encoding,
    // and a key of that name in the JSON is ignored without an issue.
    void decodeIssuesIsNoWireKey()
    {
        InsightsResponse response;
        response.decodeIssues = 3;
        QVERIFY(!response.toJson().contains("decodeIssues"));
        QCOMPARE(response.toJson(), QJsonObject());
        const InsightsResponse again
            = InsightsResponse::decode(json(R"({"decodeIssues":3,"pending":true})"));
        QCOMPARE(again.decodeIssues, 0);
        QCOMPARE(again.pending, true);
    }

    void entityTabs_data()
    {
        QTest::addColumn<QByteArray>("entities");
        QTest::addColumn<QString>("tabs");
        // Both keys feed one tab and equal names are added up: Qt has 2 + 1 = 3 and so comes
        // before Rust with 1.
        QTest::newRow("technologies and tech merge")
            << QByteArray(R"({"technologies":[{"name":"Qt","n":2}],
                             "tech":[{"name":"Qt","n":1},{"name":"Rust","n":1}]})")
            << "technologies/Technologies:Qt 3,Rust 1";
        // With a single list nothing is merged and nothing sorted, so A 1 stays before B 5. The
        // tab keeps the key tech but has the same title.
        QTest::newRow("only tech keeps the order sent")
            << QByteArray(R"({"tech":[{"name":"A","n":1},{"name":"B","n":5}]})")
            << "tech/Technologies:A 1,B 5";
        // A key with an empty list gives no tab. Keys outside the table get a title made from the
        // key with its first letter in upper case.
        QTest::newRow("empty known key, others alphabetical")
            << QByteArray(R"({"companies":[],"zeta":[{"name":"z","n":1}],
                             "alpha":[{"name":"a","n":1}]})")
            << "alpha/Alpha:a 1 | zeta/Zeta:z 1";
        QTest::newRow("known tab before others")
            << QByteArray(R"({"aardvark":[{"name":"x","n":1}],"places":[{"name":"Rome","n":2}]})")
            << "places/Places:Rome 2 | aardvark/Aardvark:x 1";
        // Alphabetical order would put places before products, so the expected text can only come
        // from a fixed order.
        QTest::newRow("known tabs in table order")
            << QByteArray(R"({"places":[{"name":"p","n":1}],"people":[{"name":"q","n":1}],
                             "companies":[{"name":"c","n":1}],"products":[{"name":"r","n":1}]})")
            << "companies/Companies:c 1 | people/People:q 1 | products/Products:r 1 | "
               "places/Places:p 1";
        // All three sums are 2, so the name decides. Upper case sorts before lower case, and B and
        // b remain two entries.
        QTest::newRow("equal sums by name, case kept apart")
            << QByteArray(R"({"technologies":[{"name":"b","n":2},{"name":"B","n":2}],
                             "tech":[{"name":"a","n":2}]})")
            << "technologies/Technologies:B 2,a 2,b 2";
        // One name has é as a single character, the other as e with a combining accent. They count
        // as the same name, 2 + 3 = 5, and so come before X with 4; unmerged, X would be first.
        QTest::newRow("canonically equal names merge")
            << QByteArray(
                   "{\"technologies\":[{\"name\":\"Caf\xc3\xa9\",\"n\":2}],"
                   "\"tech\":[{\"name\":\"Cafe\xcc\x81\",\"n\":3},{\"name\":\"X\",\"n\":4}]}")
            << QString::fromUtf8("technologies/Technologies:Caf\xc3\xa9 5,X 4");
        // QString compares UTF-16 units, where a character beyond U+FFFF starts with a surrogate
        // from the D800 range and would sort before U+FF41. By code point U+FF41 comes first, so a
        // plain QString comparison fails this row.
        QTest::newRow("names ordered by code point")
            << QByteArray("{\"technologies\":[{\"name\":\"\xf0\x9d\x92\x9c\",\"n\":1}],"
                          "\"tech\":[{\"name\":\"\xef\xbd\x81\",\"n\":1}]}")
            << QString::fromUtf8("technologies/Technologies:\xef\xbd\x81 1,\xf0\x9d\x92\x9c 1");
        // The same rule for tab keys. The second key has no upper-case form, so its title equals
        // the key.
        QTest::newRow("keys ordered by code point")
            << QByteArray("{\"\xf0\x9d\x92\x9c\":[{\"name\":\"a\",\"n\":1}],"
                          "\"\xef\xbd\x9a\":[{\"name\":\"b\",\"n\":1}]}")
            << QString::fromUtf8("\xef\xbd\x9a/\xef\xbc\xba:b 1 | "
                                 "\xf0\x9d\x92\x9c/\xf0\x9d\x92\x9c:a 1");
        QTest::newRow("nothing") << QByteArray("{}") << "";
    }
    void entityTabs()
    {
        QFETCH(QByteArray, entities);
        QFETCH(QString, tabs);
        const InsightsResponse response
            = InsightsResponse::decode(json(R"({"main":{"entities":)" + entities + "}}"));
        // Unknown keys and empty lists are valid input, so no row may count an issue.
        QCOMPARE(response.decodeIssues, 0);
        QCOMPARE(tabsText(response.main->entityTabs()), tabs);
    }
};

QTEST_GUILESS_MAIN(TestInsightsResponse)
#include "tst_insightsresponse.moc"
