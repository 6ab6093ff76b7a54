/*
 * Checks decoding, encoding and equality of search answers, their results and suggestions. Most
 * tests start from a small valid answer, change or remove one key and compare the JSON path at
 * which decoding fails, with an empty path standing for success. The rest read a stored answer
 * from a fixture and send it through toJson and back. A row should hold a single fault, since one
 * path is all that is compared.
 */
#include "records/searchresponse.h"
#include "records/suggestion.h"

#include "recordtesting.h"
#include "testsupport.h"

#include <QJsonArray>
#include <QTest>

using namespace mavix;
using mavix::test::failingPath;
using mavix::test::patched;

namespace {

// Holds just enough to decode, so a failure in a row comes from that row's own change.
QJsonObject baseResult()
{
    return mavix::test::object(R"({"id":"itm_1","tags":["a","b"],"tier":"match"})");
}

// The patch and the removals act on the outer answer. To change the result inside it, patch it
// before passing it in, as tiers() does.
QJsonObject answerWith(const QJsonObject &result, const QByteArray &patch = "{}",
                       const QStringList &remove = {})
{
    QJsonObject answer {{"search_id", "s1"},
                        {"mode", "keywords"},
                        {"results", QJsonArray {result}},
                        {"no_match", false},
                        {"words", QJsonArray()}};
    return patched(answer, patch, remove);
}

} // namespace

class TestSearchRecords : public QObject
{
    Q_OBJECT

private slots:
    void decodesAnAnswer()
    {
        const auto answer
            = SearchResponse::decode(parseJson(mavix::test::fixture("records/search.json")));
        QCOMPARE(answer.searchId, "s_123");
        QCOMPARE(answer.mode, "full");
        QCOMPARE(answer.results.size(), 2);
        // An absent icon is nullopt, not an empty string.
        QCOMPARE(answer.results[0].icon, std::nullopt);
        QCOMPARE(answer.results[0].tags, (QStringList {"Cooking", "Later"}));
        QCOMPARE(answer.results[1].tier, SearchTier::partial);
        QVERIFY(answer.results[1].tags.isEmpty());
        QVERIFY(!answer.noMatch);
        // A word with no hits stays in the list with 0, and the order of the answer is kept.
        QCOMPARE(answer.words, (QList<SearchResponse::WordCount> {{"beans", 2}, {"slow", 0}}));
    }

    void tiers_data()
    {
        QTest::addColumn<QByteArray>("patch");
        QTest::addColumn<QStringList>("remove");
        QTest::addColumn<QString>("failure"); // empty: decodes
        QTest::newRow("match") << QByteArray(R"({"tier":"match"})") << QStringList() << "";
        QTest::newRow("partial") << QByteArray(R"({"tier":"partial"})") << QStringList() << "";
        // Tier words are matched with their exact case; there is no fallback tier for an unknown
        // word.
        QTest::newRow("capital letter")
            << QByteArray(R"({"tier":"Partial"})") << QStringList() << "results[0].tier";
        QTest::newRow("other word")
            << QByteArray(R"({"tier":"close"})") << QStringList() << "results[0].tier";
        QTest::newRow("number") << QByteArray(R"({"tier":1})") << QStringList()
                                << "results[0].tier";
        QTest::newRow("missing") << QByteArray("{}") << QStringList {"tier"} << "results[0].tier";
        QTest::newRow("without tags")
            << QByteArray("{}") << QStringList {"tags"} << "results[0].tags";
        // The path names the element and not just the list: "a" at index 0 passes, the number 2 at
        // index 1 fails.
        QTest::newRow("tag of another type")
            << QByteArray(R"({"tags":["a",2]})") << QStringList() << "results[0].tags[1]";
        // Null is accepted for an optional field, while a value of the wrong type, as in the title
        // row below, is an error.
        QTest::newRow("icon null") << QByteArray(R"({"icon":null})") << QStringList() << "";
        QTest::newRow("title of another type")
            << QByteArray(R"({"title":false})") << QStringList() << "results[0].title";
    }
    void tiers()
    {
        QFETCH(QByteArray, patch);
        QFETCH(QStringList, remove);
        QFETCH(QString, failure);
        const QJsonObject answer = answerWith(patched(baseResult(), patch, remove));
        // A decode without error gives no path, which becomes an empty string and so equals the ""
        // of the good rows.
        QCOMPARE(failingPath([&] { SearchResponse::decode(answer); }).value_or(QString()), failure);
    }

    void answerFieldsAreRequired_data()
    {
        QTest::addColumn<QByteArray>("patch");
        QTest::addColumn<QStringList>("remove");
        QTest::addColumn<QString>("failure");
        QTest::newRow("without no_match")
            << QByteArray("{}") << QStringList {"no_match"} << "no_match";
        QTest::newRow("without words") << QByteArray("{}") << QStringList {"words"} << "words";
        // The key must be there, but its list may be empty.
        QTest::newRow("words empty") << QByteArray(R"({"words":[]})") << QStringList() << "";
        QTest::newRow("word without n")
            << QByteArray(R"({"words":[{"word":"a"}]})") << QStringList() << "words[0].n";
        // Null does not count as a string for a required field.
        QTest::newRow("search_id null")
            << QByteArray(R"({"search_id":null})") << QStringList() << "search_id";
    }
    void answerFieldsAreRequired()
    {
        QFETCH(QByteArray, patch);
        QFETCH(QStringList, remove);
        QFETCH(QString, failure);
        const QJsonObject answer = answerWith(baseResult(), patch, remove);
        QCOMPARE(failingPath([&] { SearchResponse::decode(answer); }).value_or(QString()), failure);
    }

    void resultEqualityTakesEveryField()
    {
        const SearchResult a = SearchResult::decode(baseResult());
        SearchResult b = a;
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        // Same tags in another order: the order is part of equality.
        b.tags = {"b", "a"};
        QVERIFY(a != b);
        // Back to an equal copy, so that the next inequality can come from pageType alone.
        b = a;
        b.pageType = QStringLiteral("article");
        QVERIFY(a != b);
    }

    void encodingRoundTrips()
    {
        const auto answer
            = SearchResponse::decode(parseJson(mavix::test::fixture("records/search.json")));
        const QJsonObject written = answer.toJson();
        // The second result was decoded to an enum value; it must be written as the word that
        // decoding accepts.
        QCOMPARE(written.value("results").toArray().at(1).toObject().value("tier"),
                 QJsonValue("partial"));
        const auto again = SearchResponse::decode(written);
        QCOMPARE(again.results, answer.results);
        QCOMPARE(again.words, answer.words);
        QCOMPARE(again.searchId, answer.searchId);
    }

    void suggestions()
    {
        const Suggestion bare = Suggestion::decode(parseJson(R"({"id":"itm_1"})"));
        // Only the id is required; the other four fields stay unset.
        QCOMPARE(bare, (Suggestion {"itm_1", {}, {}, {}, {}}));
        const auto full = Suggestion::decode(parseJson(
            R"({"id":"i","icon_url":"u","title":"t","site_key":"s","canonical_url":"c"})"));
        QCOMPARE(Suggestion::decode(full.toJson()), full);
        QVERIFY(full != bare);

        // The first element is good and the second lacks its id, so the path must carry index 1
        // behind the list name given by the caller.
        const QJsonArray list {QJsonObject {{"id", "a"}}, QJsonObject {{"title", "no id"}}};
        QCOMPARE(failingPath([&] {
                     JsonReader::decodeArray(list, QStringLiteral("results"), &Suggestion::decode);
                 }),
                 "results[1].id");
    }
};

QTEST_GUILESS_MAIN(TestSearchRecords)
#include "tst_searchrecords.moc"
