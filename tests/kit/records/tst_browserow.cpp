/*
 * Pins down how browse rows and pages are decoded, what a row derives from its fields, and that
 * writing it out and reading it back loses nothing. Most tests patch one minimal row and decode
 * it, then look at a field, at the path of the failure, or at a derived title, address or tag
 * list. Two rules run through the tables: strict fields fail the row and with it the page, while
 * the kind and the viewed flag tolerate odd values. The account and save records are checked
 * briefly at the end.
 */
#include "records/browsepagereader.h"
#include "records/browseresponse.h"
#include "records/browserow.h"
#include "records/me.h"
#include "records/saveresult.h"

#include "recordtesting.h"
#include "testsupport.h"

#include <QJsonArray>
#include <QTest>

using namespace mavix;
using mavix::test::failingPath;
using mavix::test::patched;

namespace {

// Holds just the keys a row cannot do without. A decoded copy therefore has its optionals unset
// and its kind not known, which many tests take as their starting point.
const QByteArray minimalRow = R"({
    "id": "itm_1", "kind": "link", "state": "active",
    "first_saved_at": "2024-03-05T14:07:09Z", "last_saved_at": "2024-03-05T14:07:09Z",
    "save_count": 1, "content_rating": "general", "status": "read"
})";

// Builds a new object on each call, so a test may change its copy freely.
QJsonObject baseRow()
{
    return mavix::test::object(minimalRow);
}

// Asks for null, not for empty: QString() becomes an unset optional, while "" stays a set one
// holding an empty text. Table rows rely on this difference.
std::optional<QString> optional(const QString &text)
{
    return text.isNull() ? std::nullopt : std::optional(text);
}

// Flattens tags to texts such as "(Later, true)", which fit into a table column and read well when
// a comparison fails. Both values go into one arg call, so a percent sign in a tag name is not
// taken as a placeholder.
QStringList describe(const QList<RowTag> &tags)
{
    QStringList out;
    for (const RowTag &tag : tags)
        out.append(QStringLiteral("(%1, %2)").arg(tag.name, tag.intent ? "true" : "false"));
    return out;
}

// The patch overwrites or adds keys, and the second list takes keys away. A DecodingError passes
// through to the caller, which the failure tests depend on.
BrowseRow rowWith(const QByteArray &patch, const QStringList &remove = {})
{
    return BrowseRow::decode(patched(baseRow(), patch, remove));
}

} // namespace

// No fixture state is kept between slots; each test decodes its own row or page.
class TestBrowseRow : public QObject
{
    Q_OBJECT

private slots:
    void decodesAPage()
    {
        const auto page
            = BrowseResponse::decode(parseJson(mavix::test::fixture("records/browse-page.json")));
        QCOMPARE(page.items.size(), 2);
        // The total is optional on a page, unlike the offset and the limit that are compared next.
        QCOMPARE(page.total, std::nullopt);
        QCOMPARE(page.offset, 0);
        QCOMPARE(page.limit, 50);

        const BrowseRow &first = page.items[0];
        QCOMPARE(first.id, "itm_01");
        QCOMPARE(first.canonicalUrl, QStringLiteral("https://example.org/post"));
        QCOMPARE(first.originalAddedAt, std::nullopt);
        QCOMPARE(first.saveCount, 2);
        QCOMPARE(first.siteKey, QStringLiteral("example.org"));
        QCOMPARE(first.kindId, QStringLiteral("recipe"));
        QVERIFY(first.kindKnown);
        QCOMPARE(first.viewed, true);

        const BrowseRow &second = page.items[1];
        QCOMPARE(second.title, std::nullopt);
        QCOMPARE(second.kindId, std::nullopt);
        // The kind is known although there is no kindId: the row was told to have none, which is
        // not the same as not being told.
        QVERIFY(second.kindKnown);
        QCOMPARE(second.viewed, true); // from "opened"
    }

    // The flag tells whether the server gave a usable answer. Text or null counts as one, while a
    // missing key or another type does not and leaves the id unset.
    void kindIsReadLeniently_data()
    {
        QTest::addColumn<QByteArray>("patch");
        QTest::addColumn<QStringList>("remove");
        QTest::addColumn<QString>("kindId");
        QTest::addColumn<bool>("kindKnown");
        QTest::newRow("missing") << QByteArray("{}") << QStringList() << QString() << false;
        QTest::newRow("null") << QByteArray(R"({"kind_id":null})") << QStringList() << QString()
                              << true;
        QTest::newRow("text") << QByteArray(R"({"kind_id":"recipe"})") << QStringList() << "recipe"
                              << true;
        // The word gets no special meaning. It stays an ordinary id, and just a JSON null says
        // that there is no kind.
        QTest::newRow("the word none")
            << QByteArray(R"({"kind_id":"none"})") << QStringList() << "none" << true;
        QTest::newRow("number") << QByteArray(R"({"kind_id":7})") << QStringList() << QString()
                                << false;
        QTest::newRow("object") << QByteArray(R"({"kind_id":{}})") << QStringList() << QString()
                                << false;
        // The flag is worked out from kind_id alone. Encoding does write kind_known, so a decoder
        // that read it back could contradict the id beside it.
        QTest::newRow("kind_known is not read")
            << QByteArray(R"({"kind_known":true})") << QStringList() << QString() << false;
    }
    void kindIsReadLeniently()
    {
        QFETCH(QByteArray, patch);
        QFETCH(QStringList, remove);
        QFETCH(QString, kindId);
        QFETCH(bool, kindKnown);
        const BrowseRow row = rowWith(patch, remove);
        QCOMPARE(row.kindId, optional(kindId));
        QCOMPARE(row.kindKnown, kindKnown);
    }

    // A boolean or a whole number in "viewed" decides, with numbers above 0 meaning true.
    // Otherwise "opened" is asked, and it can only say true: a number above 0 does so, and
    // anything else leaves the flag unset.
    void viewedIsReadLeniently_data()
    {
        QTest::addColumn<QByteArray>("patch");
        QTest::addColumn<int>("viewed"); // -1 absent, 0 false, 1 true
        QTest::newRow("number 2") << QByteArray(R"({"viewed":2})") << 1;
        QTest::newRow("number 0") << QByteArray(R"({"viewed":0})") << 0;
        // Negative numbers are false, not an error and not unset.
        QTest::newRow("number -1") << QByteArray(R"({"viewed":-1})") << 0;
        QTest::newRow("integral double") << QByteArray(R"({"viewed":1.0})") << 1;
        QTest::newRow("true") << QByteArray(R"({"viewed":true})") << 1;
        QTest::newRow("false") << QByteArray(R"({"viewed":false})") << 0;
        QTest::newRow("neither key") << QByteArray("{}") << -1;
        QTest::newRow("opened 3") << QByteArray(R"({"opened":3})") << 1;
        // Zero in "viewed" means false, but zero in "opened" means nothing is known.
        QTest::newRow("opened 0") << QByteArray(R"({"opened":0})") << -1;
        QTest::newRow("opened -2") << QByteArray(R"({"opened":-2})") << -1;
        QTest::newRow("opened as text") << QByteArray(R"({"opened":"3"})") << -1;
        // The older-looking spelling of a yes is not accepted here: "opened" has to be a number.
        QTest::newRow("opened true") << QByteArray(R"({"opened":true})") << -1;
        QTest::newRow("viewed text, opened 1") << QByteArray(R"({"viewed":"yes","opened":1})") << 1;
        QTest::newRow("viewed text alone") << QByteArray(R"({"viewed":"yes"})") << -1;
        QTest::newRow("viewed null, opened 2") << QByteArray(R"({"viewed":null,"opened":2})") << 1;
        // 1.5 is not a whole number, so it is skipped as if "viewed" had not been sent, and the 1
        // in "opened" gives true.
        QTest::newRow("fraction falls through to opened")
            << QByteArray(R"({"viewed":1.5,"opened":1})") << 1;
        QTest::newRow("fraction alone") << QByteArray(R"({"viewed":1.5})") << -1;
        // The value is whole but too large for a 64-bit integer, so it is unusable instead of
        // being true.
        QTest::newRow("beyond 64 bits") << QByteArray(R"({"viewed":1e30})") << -1;
        // A usable 0 ends the search. The 5 in "opened" is not looked at, and the result is false.
        QTest::newRow("viewed wins over opened") << QByteArray(R"({"viewed":0,"opened":5})") << 0;
    }
    void viewedIsReadLeniently()
    {
        QFETCH(QByteArray, patch);
        QFETCH(int, viewed);
        const BrowseRow row = rowWith(patch);
        // Translates the column: -1 becomes an unset optional, 0 a set false and 1 a set true.
        // Comparing optionals keeps unset and false apart.
        QCOMPARE(row.viewed, viewed < 0 ? std::nullopt : std::optional<bool>(viewed == 1));
    }

    // An empty patch changes nothing, so rows that use one fail through the removed key alone.
    void strictFieldsFailTheRow_data()
    {
        QTest::addColumn<QByteArray>("patch");
        QTest::addColumn<QStringList>("remove");
        QTest::addColumn<QString>("path");
        QTest::newRow("status missing") << QByteArray("{}") << QStringList {"status"} << "status";
        QTest::newRow("save_count as text")
            << QByteArray(R"({"save_count":"2"})") << QStringList() << "save_count";
        QTest::newRow("save_count with a fraction")
            << QByteArray(R"({"save_count":2.5})") << QStringList() << "save_count";
        QTest::newRow("id null") << QByteArray(R"({"id":null})") << QStringList() << "id";
        // Optional means that null or no value is fine. A value of the wrong type still fails the
        // row.
        QTest::newRow("title of another type")
            << QByteArray(R"({"title":12})") << QStringList() << "title";
        // Tags travel as one text with bars between them, so a JSON list is refused.
        QTest::newRow("tags as a list")
            << QByteArray(R"({"tags":["a"]})") << QStringList() << "tags";
        // Two fields are wrong at once, a numeric kind and a missing status. The path must name
        // the kind, which keeps the reported error the same from run to run.
        QTest::newRow("first failing field in declaration order")
            << QByteArray(R"({"kind":1})") << QStringList {"status"} << "kind";
    }
    void strictFieldsFailTheRow()
    {
        QFETCH(QByteArray, patch);
        QFETCH(QStringList, remove);
        QFETCH(QString, path);
        // The decoded row is of no interest here. The callable runs so that the path of the error
        // it throws can be compared.
        QCOMPARE(failingPath([&] { rowWith(patch, remove); }), path);
    }

    // Null in these fields has the same effect as leaving out the key.
    void optionalFieldsAcceptNull()
    {
        const BrowseRow row = rowWith(R"({"title":null,"gist":null,"read_at":null})");
        QCOMPARE(row.title, std::nullopt);
        QCOMPARE(row.gist, std::nullopt);
        QCOMPARE(row.readAt, std::nullopt);
    }

    // The good row at position 0 does not save the page. Bad rows are not skipped, so a caller
    // never gets a list with silent gaps, and the path points to position 1.
    void oneBadRowFailsThePage()
    {
        QJsonObject page {{"items", QJsonArray {baseRow(), patched(baseRow(), "{}", {"status"})}},
                          {"offset", 0},
                          {"limit", 50}};
        QCOMPARE(failingPath([&] { BrowseResponse::decode(page); }), "items[1].status");
    }

    // The literals carry LL because the column is a qint64, and the table rejects a plain int. A
    // total of -1 marks the unset case, as the totals sent here are not negative.
    void pageTotalIsOptional_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("total"); // -1: absent
        QTest::newRow("missing") << QByteArray(R"({"items":[],"offset":0,"limit":50})") << -1LL;
        QTest::newRow("null") << QByteArray(R"({"items":[],"total":null,"offset":0,"limit":50})")
                              << -1LL;
        QTest::newRow("given") << QByteArray(R"({"items":[],"total":7,"offset":0,"limit":50})")
                               << 7LL;
    }
    void pageTotalIsOptional()
    {
        QFETCH(QByteArray, json);
        QFETCH(qint64, total);
        const auto page = BrowseResponse::decode(parseJson(json));
        QCOMPARE(page.total, total < 0 ? std::nullopt : std::optional(total));
    }

    void pageRequiresOffsetAndLimit()
    {
        QCOMPARE(
            failingPath([] { BrowseResponse::decode(parseJson(R"({"items":[],"limit":5})")); }),
            "offset");
        // The list has no default: a page without items is refused, while an empty list is fine.
        QCOMPARE(
            failingPath([] { BrowseResponse::decode(parseJson(R"({"offset":0,"limit":5})")); }),
            "items");
    }

    // Splitting at the bars drops empty pieces and keeps the rest as written. For display,
    // "intent:" marks an intent and is cut off; otherwise the text up to the first colon goes.
    // Intents come first, and both groups keep their order.
    void tags_data()
    {
        QTest::addColumn<QString>("tags");
        QTest::addColumn<QStringList>("tagList");
        QTest::addColumn<QStringList>("rowTags");
        QTest::newRow("absent") << QString() << QStringList() << QStringList();
        QTest::newRow("empty") << "" << QStringList() << QStringList();
        QTest::newRow("one bar") << "|" << QStringList() << QStringList();
        QTest::newRow("double bar")
            << "a||b" << QStringList {"a", "b"} << QStringList {"(a, false)", "(b, false)"};
        QTest::newRow("outer bars")
            << "|a|b|" << QStringList {"a", "b"} << QStringList {"(a, false)", "(b, false)"};
        // The spaces around each piece belong to the tag and survive in both lists.
        QTest::newRow("pieces not trimmed")
            << " a | b" << QStringList {" a ", " b"} << QStringList {"( a , false)", "( b, false)"};
        // The piece itself is not empty, so it is kept, and cutting off the prefix leaves an
        // intent with an empty name.
        QTest::newRow("intent without name")
            << "intent:" << QStringList {"intent:"} << QStringList {"(, true)"};
        // The cut is made at the first colon alone, so "a:b:c" shows as "b:c".
        QTest::newRow("further colons stay")
            << "a:b:c" << QStringList {"a:b:c"} << QStringList {"(b:c, false)"};
        // With a capital the prefix is like any other: it is removed, but the tag does not become
        // an intent.
        QTest::newRow("prefix is case-sensitive")
            << "Intent:x" << QStringList {"Intent:x"} << QStringList {"(x, false)"};
        // The plain list keeps the order x, Later, y:z, Soon. For display, Later and Soon move to
        // the front in that order, followed by x and by z without its prefix.
        QTest::newRow("intents first")
            << "x|intent:Later|y:z|intent:Soon"
            << QStringList {"x", "intent:Later", "y:z", "intent:Soon"}
            << QStringList {"(Later, true)", "(Soon, true)", "(x, false)", "(z, false)"};
        QTest::newRow("prefix dropped")
            << "topic:Cooking|intent:Later|news"
            << QStringList {"topic:Cooking", "intent:Later", "news"}
            << QStringList {"(Later, true)", "(Cooking, false)", "(news, false)"};
    }
    void tags()
    {
        QFETCH(QString, tags);
        QFETCH(QStringList, tagList);
        QFETCH(QStringList, rowTags);
        BrowseRow row = rowWith("{}");
        // Set on the decoded row directly, so the splitting is tested apart from the decoding of
        // the field.
        row.tags = optional(tags);
        QCOMPARE(row.tagList(), tagList);
        QCOMPARE(describe(row.rowTags()), rowTags);
    }

    // The title comes first, then the canonical address, and a fixed word when neither is set.
    void displayTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("canonical");
        QTest::addColumn<QString>("expected");
        QTest::newRow("title") << "A post"
                               << "https://x.org/a"
                               << "A post";
        // The choice depends on whether a title is set, not on whether it has any letters, so an
        // empty one hides the address.
        QTest::newRow("empty title is kept") << ""
                                             << "https://x.org/a"
                                             << "";
        QTest::newRow("canonical with scheme") << QString() << "https://x.org/a"
                                               << "https://x.org/a";
        QTest::newRow("neither") << QString() << QString() << "Untitled";
    }
    void displayTitle()
    {
        QFETCH(QString, title);
        QFETCH(QString, canonical);
        QFETCH(QString, expected);
        BrowseRow row = rowWith("{}");
        row.title = optional(title);
        row.canonicalUrl = optional(canonical);
        QCOMPARE(row.displayTitle(), expected);
    }

    // The raw address is tried first and the canonical one second. To be accepted, an address must
    // parse, name a host and start with http or https in small letters. If neither passes, there
    // is nothing to open.
    void openURL_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("canonical");
        QTest::addColumn<QString>("expected"); // empty: none
        const QString web = "https://example.org/a";
        const QString other = "http://example.net/b";
        QTest::newRow("raw first") << web << other << web;
        QTest::newRow("raw absent") << QString() << other << other;
        QTest::newRow("raw file transfer") << "ftp://example.org/f" << other << other;
        QTest::newRow("raw mail") << "mailto:a@example.org" << other << other;
        // Schemes in capitals mean the same by the general rules for addresses, but the comparison
        // here is exact, so the canonical address is used.
        QTest::newRow("raw scheme in capitals") << "HTTPS://example.org/a" << other << other;
        // The space inside the host makes the address invalid, which counts like an absent one.
        QTest::newRow("raw does not parse") << "https://exa mple.org/" << other << other;
        // The scheme alone is not enough; without a host the next candidate is tried.
        QTest::newRow("raw without host") << "https://" << other << other;
        // With no canonical address to fall back on, a scheme other than the two web ones leaves
        // nothing to open.
        QTest::newRow("script address") << "javascript:alert(1)" << QString() << "";
        QTest::newRow("both absent") << QString() << QString() << "";
        QTest::newRow("neither is web") << "ftp://a.org/"
                                        << "file:///etc/passwd"
                                        << "";
        // The text is not trimmed first, so the space spoils an address that would otherwise pass.
        QTest::newRow("leading space") << " https://example.org/" << QString() << "";
    }
    void openURL()
    {
        QFETCH(QString, raw);
        QFETCH(QString, canonical);
        QFETCH(QString, expected);
        BrowseRow row = rowWith("{}");
        row.rawUrl = optional(raw);
        row.canonicalUrl = optional(canonical);
        const auto url = row.openURL();
        // No address is turned into an empty text, which is why the table can use "" for that
        // case.
        QCOMPARE(url ? url->toString() : QString(), expected);
    }

    // Rows have to survive being written and read again. Decoding ignores kind_known, so the
    // difference between "no kind" and "not told" has to be carried by the kind_id key itself.
    void cacheRoundTripKeepsTheRow_data()
    {
        QTest::addColumn<QByteArray>("patch");
        QTest::newRow("kind known, no kind") << QByteArray(R"({"kind_id":null})");
        QTest::newRow("kind not told") << QByteArray("{}");
        QTest::newRow("kind text") << QByteArray(R"({"kind_id":"recipe"})");
        QTest::newRow("viewed true") << QByteArray(R"({"viewed":true})");
        // False must come back as false. If it were left out on writing, it would return as unset.
        QTest::newRow("viewed false") << QByteArray(R"({"viewed":0})");
        QTest::newRow("every optional")
            << QByteArray(R"({"icon_url":"i","canonical_url":"c","original_added_at":"o",
                "read_at":"r","title":"t","description":"d","gist":"g","page_type":"p",
                "site_key":"s","raw_url":"u","tags":"a|b","kind_id":"k","viewed":1})");
    }
    void cacheRoundTripKeepsTheRow()
    {
        QFETCH(QByteArray, patch);
        const BrowseRow row = rowWith(patch);
        // Goes through real bytes instead of comparing objects in memory, so escaping and number
        // formatting are part of the trip.
        const QByteArray written = QJsonDocument(row.toJson()).toJson(QJsonDocument::Compact);
        QCOMPARE(BrowseRow::decode(parseJson(written)), row);
    }

    // Stamps and texts come back out exactly as they came in, whichever way the row was read
    // and however the row keeps them.
    void writesTextsAsRead_data()
    {
        // A row may keep a stamp in another form only if that form gives back the same characters.
        // The later entries look like dates but would change if they were parsed and written anew,
        // so they have to be kept as text.
        QTest::addColumn<QString>("text");
        QTest::newRow("milliseconds") << QStringLiteral("2021-07-30T01:35:30.606Z");
        QTest::newRow("seconds") << QStringLiteral("2024-03-05T14:07:09Z");
        // The three zeros must stay, so this stamp has to remain distinct from the same second
        // without a fraction.
        QTest::newRow("zero milliseconds") << QStringLiteral("2024-03-05T14:07:09.000Z");
        QTest::newRow("before 1970") << QStringLiteral("1969-12-31T23:59:59.999Z");
        QTest::newRow("first year") << QStringLiteral("0001-01-01T00:00:00Z");
        QTest::newRow("last moment") << QStringLiteral("9999-12-31T23:59:59.999Z");
        QTest::newRow("leap day") << QStringLiteral("2024-02-29T12:00:00Z");
        // Written from a millisecond count, .60 would become .600.
        QTest::newRow("two fraction digits") << QStringLiteral("2024-03-05T14:07:09.60Z");
        // Milliseconds would keep just .606 and lose the last three digits.
        QTest::newRow("microseconds") << QStringLiteral("2024-03-05T14:07:09.606123Z");
        // Converted to UTC this would read 12:07:09Z, the same moment in a different text.
        QTest::newRow("offset") << QStringLiteral("2024-03-05T14:07:09+02:00");
        QTest::newRow("lower-case z") << QStringLiteral("2024-03-05T14:07:09z");
        QTest::newRow("space for T") << QStringLiteral("2024-03-05 14:07:09Z");
        QTest::newRow("leap second") << QStringLiteral("2016-12-31T23:59:60Z");
        // 2023 is not a leap year, so a calendar would reject the day or move it to 1 March.
        QTest::newRow("no such day") << QStringLiteral("2023-02-29T12:00:00Z");
        QTest::newRow("year zero") << QStringLiteral("0000-01-01T00:00:00Z");
        QTest::newRow("hour 24") << QStringLiteral("2024-03-05T24:00:00Z");
        // The last digit is an Arabic-Indic nine. Unicode counts it as a digit, so a loose digit
        // test would take it and write back a plain 9.
        QTest::newRow("other digits") << QStringLiteral("2024-03-05T14:07:0\u0669Z");
        QTest::newRow("date only") << QStringLiteral("2024-03-05");
        QTest::newRow("not a date") << QStringLiteral("yesterday");
        // Built from a view so that the QString is empty but not null.
        QTest::newRow("empty") << QString(QLatin1StringView(""));
    }
    void writesTextsAsRead()
    {
        QFETCH(QString, text);
        // The title is included so that text shaped like a stamp is also tried in a field that
        // holds no stamp.
        const QStringList keys {"first_saved_at", "last_saved_at", "read_at", "original_added_at",
                                "title"};
        QJsonObject written = baseRow();
        for (const QString &key : keys)
            written.insert(key, text);
        written.insert("gist", QString(QLatin1StringView("")));

        const std::optional<BrowseResponse> quick = readBrowsePageQuickly(
            "{\"items\":[" + QJsonDocument(written).toJson(QJsonDocument::Compact)
            + "],\"offset\":0,\"limit\":1}");
        QVERIFY(quick.has_value());
        // The same row is read by both readers. Asking for value(0) gives a default row if the
        // list is empty, so a lost row fails a comparison instead of reading out of range.
        const QList<BrowseRow> rows {BrowseRow::decode(written), quick->items.value(0)};
        for (const BrowseRow &row : rows) {
            const QJsonObject again = row.toJson();
            for (const QString &key : keys)
                QCOMPARE(again.value(key).toString(), text);
            // A missing key would also give an empty text through toString, so the type has to be
            // checked as well.
            QVERIFY(again.value("gist").isString()); // an empty text stays apart from none
            QCOMPARE(again.value("gist").toString(), QString());
            QVERIFY(!again.contains("description"));
            QCOMPARE(BrowseRow::decode(again), row);
            // Equal rows must have equal hashes, or a lookup in a hashed container would miss
            // them. This matters most where the two were read in different ways.
            QCOMPARE(qHash(BrowseRow::decode(again)), qHash(row));
        }
    }

    void encodingWritesSnakeCaseKeys()
    {
        const QJsonObject written = rowWith(R"({"viewed":true})").toJson();
        QVERIFY(written.contains("first_saved_at"));
        // The minimal row has no kind_id, so the flag is false, and it is written out even though
        // decoding does not read it.
        QCOMPARE(written.value("kind_known"), QJsonValue(false));
        QCOMPARE(written.value("viewed"), QJsonValue(true));
        QVERIFY(!written.contains("title")); // absent optionals are left out
        // An unset flag leaves no key at all, neither null nor false, so it stays unset when read
        // back.
        QVERIFY(!rowWith("{}").toJson().contains("viewed"));
    }

    // Encodes the page and decodes the resulting object. The fixture has no total, so this also
    // shows that an unset total does not return as a number.
    void pageRoundTrip()
    {
        const QByteArray fixture = mavix::test::fixture("records/browse-page.json");
        const auto page = BrowseResponse::decode(parseJson(fixture));
        const auto again = BrowseResponse::decode(page.toJson());
        QCOMPARE(again.items, page.items);
        QCOMPARE(again.total, page.total);
        QCOMPARE(again.limit, page.limit);
    }

    void equalityTakesEveryField()
    {
        BrowseRow a = rowWith("{}");
        BrowseRow b = a;
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        b.viewed = false;
        QVERIFY(a != b);
        // Starts again from the original, so that kindKnown is the one difference left.
        b = a;
        b.kindKnown = true;
        QVERIFY(a != b);
    }

    // The call returns a changed copy and leaves the row it was called on as it was. Clearing the
    // date again gives back the original, which had none.
    void withReadAtChangesOnlyReadAt()
    {
        const BrowseRow row = rowWith(R"({"title":"t","viewed":true})");
        BrowseRow expected = row;
        expected.readAt = QStringLiteral("2024-03-05T14:07:09.000Z");
        QCOMPARE(row.withReadAt(expected.readAt), expected);
        QCOMPARE(expected.withReadAt(std::nullopt), row);
    }

    void meAndSaveResult()
    {
        const Me me
            = Me::decode(parseJson(R"({"account_id":"a1","library_id":"l1","email":"e@x.org"})"));
        // The values are given by position, so this also fixes the order of the members: account,
        // library, email. The outer parentheses protect the commas from the macro.
        QCOMPARE(me, (Me {"a1", "l1", "e@x.org"}));
        QCOMPARE(Me::decode(me.toJson()), me);
        QCOMPARE(failingPath([] { Me::decode(parseJson(R"({"account_id":"a","email":"e"})")); }),
                 "library_id");

        const SaveResult saved = SaveResult::decode(parseJson(R"({"item_id":"i9","new":true})"));
        // The JSON key "new" is a reserved word in C++, so the member behind it must have another
        // name, and the record is built by position.
        QCOMPARE(saved, (SaveResult {"i9", true}));
        QCOMPARE(saved.toJson().value("new"), QJsonValue(true));
        // A 1 is not accepted for true here, in contrast to the lenient "viewed" flag of a row.
        QCOMPARE(failingPath([] { SaveResult::decode(parseJson(R"({"item_id":"i","new":1})")); }),
                 "new");
    }
};

// No window system is needed, since the records are plain data and run under a core application
// object.
QTEST_GUILESS_MAIN(TestBrowseRow)
#include "tst_browserow.moc"
