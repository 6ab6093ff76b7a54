/*
 * Checks how insights JSON turns into records and what happens to values that don't fit. Most
 * tests open an IssueLog, decode a JSON literal, then compare the record with the logged issue
 * texts. Three outcomes are told apart: a missing or null optional value is silent, a value of the
 * wrong type is logged and replaced by a default, and a record without its required fields throws
 * DecodingError. The scope tests also follow how issue counts travel from an inner decode to the
 * scopes around it.
 */
#include "issuelog.h"
#include "records/insightcard.h"
#include "records/insightsissues.h"
#include "records/insightsmainrecords.h"
#include "records/insightsresponse.h"

#include <QJsonDocument>
#include <QTest>

using namespace mavix;

namespace {

// Only arrays and objects come through. For a bare scalar or broken text both checks end at
// document.object(), which is then empty, so a test that needs a JSON null has to build the
// QJsonValue itself.
QJsonValue json(const char *text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (document.isArray())
        return document.array();
    return document.object();
}

} // namespace

// The field rules, the issue texts and counting scopes, and the small records built on them.
class TestInsightsDecoding : public QObject
{
    Q_OBJECT

private slots:
    void issueIsLoggedAtErrorLevelWithItsText()
    {
        // ignoreMessage() has to come before the report, and the test fails if the message never
        // arrives. That pins the level and the full text, which an IssueLog split into prefix and
        // issue would not show.
        QTest::ignoreMessage(QtCriticalMsg, "Insights decode issue: main.kinds has the wrong type");
        InsightsIssues::reportIssue(InsightsIssues::wrongType(QStringLiteral("main.kinds")));
        QTest::ignoreMessage(
            QtCriticalMsg, "Insights decode issue: dropped malformed InsightCard at today.picks.1");
        InsightsIssues::reportIssue(InsightsIssues::droppedElement(
            QStringLiteral("InsightCard"), QStringLiteral("today.picks.1")));
    }

    // A number counts as whole by its value, not its spelling: 7.0 gives 7 and 1e2 gives 100.
    // Every row that breaks the rule yields 0 and one issue, while null and missing yield 0
    // without any.
    void countsWholeNumbers_data()
    {
        QTest::addColumn<QByteArray>("card");
        QTest::addColumn<qint64>("n");
        QTest::addColumn<int>("issues");
        QTest::newRow("integer") << QByteArray(R"({"name":"a","n":7})") << qint64(7) << 0;
        QTest::newRow("integral double") << QByteArray(R"({"name":"a","n":7.0})") << qint64(7) << 0;
        QTest::newRow("exponent") << QByteArray(R"({"name":"a","n":1e2})") << qint64(100) << 0;
        QTest::newRow("negative") << QByteArray(R"({"name":"a","n":-3})") << qint64(-3) << 0;
        QTest::newRow("2^53") << QByteArray(R"({"name":"a","n":9007199254740992})")
                              << qint64(9007199254740992LL) << 0;
        QTest::newRow("fraction") << QByteArray(R"({"name":"a","n":1.5})") << qint64(0) << 1;
        // 1e19 is a whole number, but the largest qint64 is about 9.22e18, so it has to be refused
        // rather than converted.
        QTest::newRow("past 64 bits") << QByteArray(R"({"name":"a","n":1e19})") << qint64(0) << 1;
        QTest::newRow("text") << QByteArray(R"({"name":"a","n":"7"})") << qint64(0) << 1;
        QTest::newRow("flag") << QByteArray(R"({"name":"a","n":true})") << qint64(0) << 1;
        QTest::newRow("null") << QByteArray(R"({"name":"a","n":null})") << qint64(0) << 0;
        QTest::newRow("missing") << QByteArray(R"({"name":"a"})") << qint64(0) << 0;
    }
    void countsWholeNumbers()
    {
        QFETCH(QByteArray, card);
        QFETCH(qint64, n);
        QFETCH(int, issues);
        // The log must exist before the decode, since it sees only what is reported while it
        // lives.
        IssueLog log;
        const NameCount count = NameCount::decode(json(card), QStringLiteral("kinds.0"));
        QCOMPARE(count.n, n);
        QCOMPARE(log.issues().size(), issues);
        if (issues)
            QCOMPARE(log.issues().first(), QStringLiteral("kinds.0.n has the wrong type"));
    }

    void lossyListKeepsGoodElementsInOrder_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<QStringList>("issues");
        QTest::newRow("missing") << QByteArray(R"({"main":{}})") << QStringList() << QStringList();
        QTest::newRow("null") << QByteArray(R"({"main":{"kinds":null}})") << QStringList()
                              << QStringList();
        // A lone object is not taken as a list of one. The list stays empty and the issue names
        // the list itself, not an element.
        QTest::newRow("object") << QByteArray(R"({"main":{"kinds":{"name":"a"}}})") << QStringList()
                                << QStringList {"main.kinds has the wrong type"};
        // The paths carry the index in the incoming list, not in the result: "d" is element 4 but
        // ends up second. A null element is dropped with an issue, although a null in place of the
        // whole list is silent. An element without "n" is kept.
        QTest::newRow("bad elements")
            << QByteArray(
                   R"({"main":{"kinds":[{"name":"a","n":1},{"n":2},"c",null,{"name":"d"}]}})")
            << QStringList {"a", "d"}
            << QStringList {"dropped malformed NameCount at main.kinds.1",
                            "dropped malformed NameCount at main.kinds.2",
                            "dropped malformed NameCount at main.kinds.3"};
    }
    void lossyListKeepsGoodElementsInOrder()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, kinds);
        QFETCH(QStringList, issues);
        IssueLog log;
        const InsightsResponse response = InsightsResponse::decode(json(answer));
        QVERIFY(response.main);
        QStringList names;
        for (const NameCount &kind : response.main->kinds)
            names.append(kind.name);
        QCOMPARE(names, kinds);
        QCOMPARE(log.issues(), issues);
        // The answer's own count must agree with the number of lines logged during its decode.
        QCOMPARE(response.decodeIssues, qint64(issues.size()));
    }

    // InsightsResponse::decode() counts its own issues, here one each for "pending" and "refresh",
    // and still passes them outwards. So the inner count is 2, the outer one 1 + 2 = 3, and the
    // enclosing scope reaches 4 with the report made after the lambda.
    void nestedScopesCountIntoTheEnclosingOne()
    {
        IssueLog log;
        InsightsIssues::IssueScope enclosing;
        // Starting at -1 makes the comparison fail if the decode never assigned a count.
        qint64 inner = -1;
        const qint64 outer = InsightsIssues::withIssueCount([&] {
            InsightsIssues::reportIssue(QStringLiteral("first"));
            inner = InsightsResponse::decode(json(R"({"pending":"yes","refresh":3})")).decodeIssues;
        });
        QCOMPARE(inner, qint64(2));
        QCOMPARE(outer, qint64(3));
        InsightsIssues::reportIssue(QStringLiteral("after"));
        QCOMPARE(enclosing.count(), qint64(4));
    }

    // A scope left by an exception must neither add its issues to the one around it nor stay
    // current. "kept" and "after the failures" give 2, and "after" brings the enclosing scope to
    // 3, which shows that later reports still land in the right place.
    void failedDecodeLeavesTheSlotAsItWas()
    {
        IssueLog log;
        InsightsIssues::IssueScope enclosing;
        const qint64 outer = InsightsIssues::withIssueCount([&] {
            InsightsIssues::reportIssue(QStringLiteral("kept"));
            QVERIFY_THROWS_EXCEPTION(DecodingError, InsightsResponse::decode(json("[1,2]")));
            QVERIFY_THROWS_EXCEPTION(
                DecodingError, InsightsIssues::withIssueCount([] {
                    // This issue is logged, but its count goes when the scope is left by the
                    // throw, so the outer total does not include it.
                    InsightsIssues::reportIssue(QStringLiteral("lost with its scope"));
                    throw DecodingError(QStringLiteral("y"), QStringLiteral("is missing"));
                }));
            InsightsIssues::reportIssue(QStringLiteral("after the failures"));
        });
        QCOMPARE(outer, qint64(2));
        InsightsIssues::reportIssue(QStringLiteral("after"));
        QCOMPARE(enclosing.count(), qint64(3));
    }

    // Reporting works with no IssueScope open. As decode() gets no path here, the issue names just
    // the key, "g".
    void recordOutsideAnyAnswerIsLoggedOnly()
    {
        IssueLog log;
        const InsightCard card = InsightCard::decode(json(R"({"id":"c","t":"T","g":4})"));
        QCOMPARE(card.gist, std::nullopt);
        QCOMPARE(log.issues(), QStringList {"g has the wrong type"});
    }

    // Bad optional fields cost an issue, bad required ones the whole card. In the rows that don't
    // decode the issue list is empty, because the failure travels in the exception and not in the
    // log.
    void cards_data()
    {
        QTest::addColumn<QByteArray>("card");
        QTest::addColumn<bool>("decodes");
        QTest::addColumn<bool>("isDead");
        QTest::addColumn<QStringList>("issues");
        QTest::newRow("required only")
            << QByteArray(R"({"id":"c","t":"T"})") << true << false << QStringList();
        QTest::newRow("dead 1") << QByteArray(R"({"id":"c","t":"T","dead":1})") << true << true
                                << QStringList();
        QTest::newRow("dead 0") << QByteArray(R"({"id":"c","t":"T","dead":0})") << true << false
                                << QStringList();
        // Only the number 1 marks a card as dead; 2 is a valid number, so it raises no issue
        // either.
        QTest::newRow("dead 2") << QByteArray(R"({"id":"c","t":"T","dead":2})") << true << false
                                << QStringList();
        QTest::newRow("dead as text") << QByteArray(R"({"id":"c","t":"T","dead":"1"})") << true
                                      << false << QStringList {"p.dead has the wrong type"};
        QTest::newRow("gist null")
            << QByteArray(R"({"id":"c","t":"T","g":null})") << true << false << QStringList();
        QTest::newRow("title under its long name")
            << QByteArray(R"({"id":"c","title":"T"})") << false << false << QStringList();
        // The gist is of the wrong type too, yet no issue is expected. This fixes the order: the
        // id is read first and its failure ends the decode before the gist is looked at.
        QTest::newRow("no id and a bad gist: stops at id")
            << QByteArray(R"({"t":"T","g":5})") << false << false << QStringList();
        QTest::newRow("id not text")
            << QByteArray(R"({"id":5,"t":"T"})") << false << false << QStringList();
        QTest::newRow("null") << QByteArray("null") << false << false << QStringList();
    }
    void cards()
    {
        QFETCH(QByteArray, card);
        QFETCH(bool, decodes);
        QFETCH(bool, isDead);
        QFETCH(QStringList, issues);
        IssueLog log;
        // json() would turn the text "null" into an empty object, so this row gets a real JSON
        // null.
        const QJsonValue value
            = card == "null" ? QJsonValue(QJsonValue::Null) : json(card.constData());
        try {
            const InsightCard decoded = InsightCard::decode(value, QStringLiteral("p"));
            // Reaching this line means decode() did not throw, so a row that expects a failure
            // must fail here.
            QVERIFY(decodes);
            QCOMPARE(decoded.isDead(), isDead);
        } catch (const DecodingError &) {
            QVERIFY(!decodes);
        }
        QCOMPARE(log.issues(), issues);
    }

    void cardEqualityAndEncoding()
    {
        InsightCard bare;
        bare.id = QStringLiteral("c");
        bare.title = QStringLiteral("T");
        // A null QString still fills the optional, so an empty gist and no gist are different
        // cards.
        InsightCard emptyGist = bare;
        emptyGist.gist = QString();
        QVERIFY(bare != emptyGist);
        // Unset optional fields are left out of the JSON instead of being written as null.
        QCOMPARE(bare.toJson().keys(), (QStringList {"id", "t"}));

        InsightCard full = bare;
        full.gist = QStringLiteral("g");
        full.dead = 1;
        full.at = QStringLiteral("2024-01-01T00:00:00Z");
        QCOMPARE(InsightCard::decode(full.toJson()), full);
    }

    void nestedRecords()
    {
        IssueLog log;
        const QJsonValue empty = QJsonObject();
        QCOMPARE(InsightsMain::Totals::decode(empty), InsightsMain::Totals());
        QCOMPARE(InsightsMain::Span::decode(empty), InsightsMain::Span());
        QCOMPARE(InsightsMain::Messages::decode(empty), InsightsMain::Messages());
        // Unlike the records above, a year summary has no default form: an empty object throws.
        QVERIFY_THROWS_EXCEPTION(DecodingError, InsightsMain::YearSummary::decode(empty));

        // The JSON key is "self", not the field name selfNotes. Reading must ignore "selfNotes",
        // and writing must not produce it.
        const auto messages = InsightsMain::Messages::decode(json(R"({"items":3,"selfNotes":3})"));
        QCOMPARE(messages.selfNotes, 0);
        InsightsMain::Messages own;
        own.selfNotes = 4;
        QCOMPARE(own.toJson().value("self").toInteger(), 4);
        QVERIFY(!own.toJson().contains("selfNotes"));

        const auto day = InsightsMain::Busiest::decode(
            json(R"({"d":"2024-03-05","n":9,"about":"x"})"), QStringLiteral("busiest.0"));
        QCOMPARE(day.d, QStringLiteral("2024-03-05"));
        QCOMPARE(day.n, 9);
        QCOMPARE(day.about, std::nullopt);

        const auto site = InsightsMain::SiteCount::decode(json(R"({"name":"s","ic":null})"));
        QCOMPARE(site.ic, std::nullopt);
        // One issue for the whole test: the empty objects, the thrown error and the null "ic" add
        // nothing to the log.
        QCOMPARE(log.issues(), QStringList {"busiest.0.about has the wrong type"});
    }

    void yearSummaryKindsIgnoreEntryOrder()
    {
        const auto a = InsightsMain::YearSummary::decode(
            json(R"({"y":"2024","kinds":{"articles":2,"videos":1}})"));
        const auto b = InsightsMain::YearSummary::decode(
            json(R"({"kinds":{"videos":1,"articles":2},"y":"2024"})"));
        QCOMPARE(a, b);
        IssueLog log;
        // One bad count discards all kinds of the year, even the good "articles", while the year
        // itself survives. The list under main.kinds differs: there only the bad elements go.
        const auto bad = InsightsMain::YearSummary::decode(
            json(R"({"y":"2024","kinds":{"articles":2,"videos":1.5}})"), QStringLiteral("years.0"));
        QVERIFY(bad.kinds.isEmpty());
        QCOMPARE(log.issues(), QStringList {"years.0.kinds has the wrong type"});
    }
};

QTEST_GUILESS_MAIN(TestInsightsDecoding)
#include "tst_insightsdecoding.moc"
