/*
 * Decodes the insights of a single year and checks the record, its issue count and its encoding.
 * Only the field y is essential: without a text there decode throws, while a fault elsewhere costs
 * just that field or list item and counts one issue. As with the main answer, the IssueLog and any
 * outer IssueScope have to be set up before decode is called.
 */
#include "issuelog.h"
#include "records/insightsissues.h"
#include "records/yearinsights.h"
#include "testsupport.h"

#include <QJsonArray>
#include <QTest>

using namespace mavix;

namespace {

QJsonValue fixtureJson(const char *name)
{
    return parseJson(test::fixture(QStringLiteral("insights/") + QLatin1String(name)));
}

// Leaves every other member at its default, which is what decoding {"y":"2024"} has to give.
YearInsights yearOnly(const QString &y)
{
    YearInsights year;
    year.y = y;
    return year;
}

} // namespace

class TestYearInsights : public QObject
{
    Q_OBJECT

private slots:
    void wellFormedYearDecodes()
    {
        IssueLog log;
        const YearInsights year = YearInsights::decode(fixtureJson("year-full.json"));
        QCOMPARE(year.y, QStringLiteral("2024"));
        QCOMPARE(year.n, 800);
        QCOMPARE(year.months.size(), 12);
        QCOMPARE(year.months.last(), 140);
        QCOMPARE(year.dead, 20);
        QCOMPARE(year.kinds, (QList<NameCount> {{"articles", 500}}));
        QCOMPARE(year.areas[0].name, QStringLiteral("Technology"));
        QCOMPARE(year.topics[0].id, QStringLiteral("t1"));
        QCOMPARE(year.signature, (TopicCount {"t1", "Rust", 90}));
        QCOMPARE(year.sites[0].ic, QStringLiteral("icon"));
        QCOMPARE(year.intents[0].n, 40);
        QCOMPARE(year.newSites, 12);
        QCOMPARE(year.activeDays, 200);
        QCOMPARE(year.busiest->about->topic, QStringLiteral("Rust"));
        QCOMPARE(year.first->title, QStringLiteral("First of the year"));
        QCOMPARE(year.senders[0].name, QStringLiteral("Ann"));
        QCOMPARE(year.picks[0].id, QStringLiteral("p1"));
        QCOMPARE(year.allYears, (QStringList {"2023", "2024", "2025"}));
        QCOMPARE(year.decodeIssues, 0); // a "decodeIssues" key on the wire is ignored
        QCOMPARE(log.lines(), QStringList());
        // Works as a comparison of whole records because decodeIssues is 0 here: equality includes
        // that count, but toJson leaves it out, so a record with issues would not come back equal.
        QCOMPARE(YearInsights::decode(year.toJson()), year);
    }

    void malformedFieldsTakeTheirDefaults()
    {
        IssueLog log;
        const YearInsights year = YearInsights::decode(fixtureJson("year-malformed.json"));
        // The depth of the path shows how much is lost. The fault at first.g costs only the gist
        // and the card stays, while signature and busiest are lost as a whole.
        const QStringList expected = {
            "n has the wrong type",
            "months has the wrong type",
            "dropped malformed NameCount at kinds.1",
            "signature has the wrong type",
            "busiest has the wrong type",
            "first.g has the wrong type",
            "allYears has the wrong type",
        };
        QCOMPARE(log.issues(), expected);
        QCOMPARE(year.decodeIssues, expected.size());
        QCOMPARE(year.n, 0);
        QVERIFY(year.months.isEmpty());
        QCOMPARE(year.kinds, (QList<NameCount> {{"articles", 3}}));
        QCOMPARE(year.signature, std::nullopt);
        QCOMPARE(year.busiest, std::nullopt);
        QCOMPARE(year.first->gist, std::nullopt);
        // None, not an empty list: allYears is optional, whereas the plain list months above falls
        // back to empty.
        QCOMPARE(year.allYears, std::nullopt);
    }

    void onlyTheYearIsRequired_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("decodes");
        QTest::newRow("only y") << QByteArray(R"({"y":"2024"})") << true;
        QTest::newRow("y a number") << test::fixture("insights/year-y-number.json") << false;
        // For y a null is as bad as a missing key or a number, and an array around a valid year is
        // not unwrapped.
        QTest::newRow("y null") << QByteArray(R"({"y":null,"n":3})") << false;
        QTest::newRow("y missing") << QByteArray(R"({"n":3,"months":[1]})") << false;
        QTest::newRow("array") << QByteArray(R"([{"y":"2024"}])") << false;
    }
    void onlyTheYearIsRequired()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, decodes);
        IssueLog log;
        InsightsIssues::IssueScope enclosing;
        try {
            const YearInsights year = YearInsights::decode(parseJson(body));
            QVERIFY(decodes);
            QCOMPARE(year, yearOnly(QStringLiteral("2024")));
        } catch (const DecodingError &) {
            QVERIFY(!decodes);
        }
        // A failed decode is told by the exception alone and leaves nothing in the log.
        QCOMPARE(log.lines(), QStringList());
        // The decode's scope is closed, whether it threw or not: what is reported next counts
        // into the scope that was open before.
        InsightsIssues::reportIssue(QStringLiteral("after the decode"));
        // The decode adds nothing in any row, so the 1 is the report made just above.
        QCOMPARE(enclosing.count(), qint64(1));
    }

    // Two records with the same data but different issue counts are not equal, so expected values
    // in tests need the right count too.
    void equalityIncludesDecodeIssues()
    {
        YearInsights a = yearOnly(QStringLiteral("2024"));
        YearInsights b = a;
        QCOMPARE(a, b);
        b.decodeIssues = 1;
        QVERIFY(a != b);
    }

    // Optional members without a value get no key at all. Once allYears is set, its key appears
    // with the list.
    void encodingLeavesOutAbsentParts()
    {
        YearInsights year = yearOnly(QStringLiteral("2024"));
        year.decodeIssues = 2;
        const QJsonObject encoded = year.toJson();
        QVERIFY(!encoded.contains("allYears"));
        QVERIFY(!encoded.contains("signature"));
        QVERIFY(!encoded.contains("decodeIssues"));
        QCOMPARE(encoded.value("months").toArray(), QJsonArray());
        year.allYears = QStringList {"2024"};
        QCOMPARE(year.toJson().value("allYears").toArray(), QJsonArray {"2024"});
    }
};

// Like the other test programs here, this needs no GUI, and the .moc include must follow the class
// it belongs to.
QTEST_GUILESS_MAIN(TestYearInsights)
#include "tst_yearinsights.moc"
