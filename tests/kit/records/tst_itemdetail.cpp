/*
 * Checks how an item's detail is decoded from JSON, what its derived lists, URL and working state
 * give, and that it encodes back without loss. Most tests start from the small object in
 * baseDetail(), change it through detailWith(), and look at the decoded ItemDetail or at the path
 * of the decoding error. The rule throughout is that a wrong type fails the whole detail, while an
 * absent optional field becomes std::nullopt. The JSON held inside text fields is the exception:
 * unreadable content there just gives an empty list.
 */
#include "records/itemdetail.h"

#include "recordtesting.h"
#include "testsupport.h"

#include <QTest>

using namespace mavix;
using mavix::test::failingPath;
using mavix::test::patched;

namespace {

// Enough fields to decode. It leaves out folders, received_saves, refreshing and the *_json texts
// on purpose: tests rely on these being absent until they set them.
QJsonObject baseDetail()
{
    return mavix::test::object(R"({
        "id": "itm_1", "kind": "link", "state": "active", "content_rating": "general",
        "last_saved_at": "2024-03-05T14:07:09Z", "save_count": 1, "status": "read",
        "notes": [], "tags": []
    })");
}

// Lays the keys of patch over the base object, drops those named in remove, and decodes the
// result. A strict field that is wrong makes this throw, so a test that expects failure must call
// it inside failingPath().
ItemDetail detailWith(const QByteArray &patch, const QStringList &remove = {})
{
    return ItemDetail::decode(patched(baseDetail(), patch, remove));
}

// Null and empty differ here: QString() becomes std::nullopt, while "" becomes a present but empty
// text. The "absent" and "empty text" rows depend on that.
std::optional<QString> optional(const QString &text)
{
    return text.isNull() ? std::nullopt : std::optional(text);
}

} // namespace

class TestItemDetail : public QObject
{
    Q_OBJECT

private slots:
    void decodesADetail()
    {
        const ItemDetail detail
            = ItemDetail::decode(parseJson(mavix::test::fixture("records/item-detail.json")));
        QCOMPARE(detail.id, "itm_01");
        QCOMPARE(detail.imageUrl, QStringLiteral("https://example.org/cover.png"));
        QCOMPARE(detail.readAt, std::nullopt);
        // The field is an optional bool, so this also proves that the value was present:
        // std::nullopt would not equal false.
        QCOMPARE(detail.refreshing, false);
        QCOMPARE(detail.notes,
                 (QList<Note> {{"n1", "Try with less salt", "2024-03-07T10:00:00Z"}}));
        QCOMPARE(detail.tags.size(), 2);
        QCOMPARE(detail.tags[0].dimension, QStringLiteral("topic"));
        QCOMPARE(detail.tags[1].dimension, std::nullopt);
        QCOMPARE(detail.folders, (QList<ItemFolder> {{"f1", "Recipes"}}));
        // The trailing empty string is kept. Dropping blanks while decoding would change the
        // positions and number of the points.
        QCOMPARE(detail.keyPoints(), (QStringList {"One", "Two", ""}));
        QCOMPARE(detail.recallPhrases(), QStringList {"slow cooked beans"});
        QCOMPARE(detail.isNot(), QStringList {"A recipe blog"});
    }

    // Paths start at the detail itself, without a root name, and carry the index of the list
    // element, as in "notes[0].created_at". Fields that may be absent, such as refreshing and
    // folders, still fail when they are present with the wrong type.
    void strictFieldsFailTheDetail_data()
    {
        QTest::addColumn<QByteArray>("patch");
        QTest::addColumn<QStringList>("remove");
        QTest::addColumn<QString>("path");
        QTest::newRow("notes missing") << QByteArray("{}") << QStringList {"notes"} << "notes";
        QTest::newRow("tags null") << QByteArray(R"({"tags":null})") << QStringList() << "tags";
        QTest::newRow("note without created_at")
            << QByteArray(R"({"notes":[{"id":"n","body":"b"}]})") << QStringList()
            << "notes[0].created_at";
        QTest::newRow("tag without source") << QByteArray(R"({"tags":[{"id":"t","path":"p"}]})")
                                            << QStringList() << "tags[0].source";
        QTest::newRow("refreshing as text")
            << QByteArray(R"({"refreshing":"yes"})") << QStringList() << "refreshing";
        QTest::newRow("folders as an object")
            << QByteArray(R"({"folders":{}})") << QStringList() << "folders";
        QTest::newRow("folder without name")
            << QByteArray(R"({"folders":[{"id":"f"}]})") << QStringList() << "folders[0].name";
        QTest::newRow("received save without received_at")
            << QByteArray(R"({"received_saves":[{"id":"r"}]})") << QStringList()
            << "received_saves[0].received_at";
        QTest::newRow("received saves as text")
            << QByteArray(R"({"received_saves":"r"})") << QStringList() << "received_saves";
        QTest::newRow("status missing") << QByteArray("{}") << QStringList {"status"} << "status";
        // key_points_json must be a string that contains JSON. A real array is the wrong type and
        // fails, even though its content would make a valid list.
        QTest::newRow("key points as a list")
            << QByteArray(R"({"key_points_json":["a"]})") << QStringList() << "key_points_json";
    }
    void strictFieldsFailTheDetail()
    {
        QFETCH(QByteArray, patch);
        QFETCH(QStringList, remove);
        QFETCH(QString, path);
        // The decoded detail is thrown away; only the path carried by the error matters.
        QCOMPARE(failingPath([&] { detailWith(patch, remove); }), path);
    }

    // Missing and null both mean "not given". An empty array is different: it decodes to a list
    // that is present and has no elements.
    void optionalFields_data()
    {
        QTest::addColumn<QByteArray>("patch");
        QTest::addColumn<QStringList>("remove");
        QTest::addColumn<bool>("hasFolders");
        QTest::newRow("without folders") << QByteArray("{}") << QStringList() << false;
        QTest::newRow("folders null")
            << QByteArray(R"({"folders":null})") << QStringList() << false;
        QTest::newRow("folders empty") << QByteArray(R"({"folders":[]})") << QStringList() << true;
        QTest::newRow("without first_saved_at")
            << QByteArray("{}") << QStringList {"first_saved_at"} << false;
    }
    void optionalFields()
    {
        QFETCH(QByteArray, patch);
        QFETCH(QStringList, remove);
        QFETCH(bool, hasFolders);
        const ItemDetail detail = detailWith(patch, remove);
        QCOMPARE(detail.folders.has_value(), hasFolders);
        QCOMPARE(detail.receivedSaves, std::nullopt);
        QVERIFY(detail.notes.isEmpty());
    }

    // The result is all or nothing. One element that isn't a string empties the whole list, so
    // ["a",1] gives no entries instead of just "a". Repeats and blanks are kept in order.
    void jsonStringFields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("three strings") << R"(["a","b","c"])" << QStringList {"a", "b", "c"};
        QTest::newRow("repeats and empties kept")
            << R"(["a","","a"])" << QStringList {"a", "", "a"};
        QTest::newRow("empty array") << "[]" << QStringList();
        QTest::newRow("a number inside") << R"(["a",1])" << QStringList();
        QTest::newRow("nested array") << R"([["a"]])" << QStringList();
        QTest::newRow("object") << R"({"a":"b"})" << QStringList();
        QTest::newRow("null text") << "null" << QStringList();
        QTest::newRow("empty text") << "" << QStringList();
        QTest::newRow("not JSON") << "a, b" << QStringList();
        QTest::newRow("absent") << QString() << QStringList();
    }
    void jsonStringFields()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        ItemDetail detail = detailWith("{}");
        // Each list reads its own field only.
        detail.keyPointsJson = optional(text);
        QCOMPARE(detail.keyPoints(), expected);
        QCOMPARE(detail.recallPhrases(), QStringList());
        // Moves the text from one field to the next instead of setting it again. The base object
        // has none of the three fields, so each swap leaves std::nullopt behind, and the last
        // check shows that keyPoints() no longer finds anything.
        std::swap(detail.keyPointsJson, detail.recallPhrasesJson);
        QCOMPARE(detail.recallPhrases(), expected);
        std::swap(detail.recallPhrasesJson, detail.isNotJson);
        QCOMPARE(detail.isNot(), expected);
        QCOMPARE(detail.keyPoints(), QStringList());
    }

    // Only addresses that begin with lower-case http or https and that parse give a URL. An empty
    // expected value means there is none.
    void openURL_data()
    {
        QTest::addColumn<QString>("canonical");
        QTest::addColumn<QString>("expected");
        QTest::newRow("https") << "https://example.org/a"
                               << "https://example.org/a";
        QTest::newRow("http") << "http://example.org/a"
                              << "http://example.org/a";
        QTest::newRow("other scheme") << "ftp://example.org/a"
                                      << "";
        // QUrl turns schemes into lower case when it parses, so this row holds only if the scheme
        // is judged on the stored text and not on the parsed URL.
        QTest::newRow("scheme in capitals") << "HTTP://example.org/a"
                                            << "";
        QTest::newRow("does not parse") << "http://exa mple.org"
                                        << "";
        QTest::newRow("absent") << QString() << "";
    }
    void openURL()
    {
        QFETCH(QString, canonical);
        QFETCH(QString, expected);
        ItemDetail detail = detailWith("{}");
        detail.canonicalUrl = optional(canonical);
        const auto url = detail.openURL();
        // A null QString equals "", so a missing URL matches the rows that expect an empty string.
        QCOMPARE(url ? url->toString() : QString(), expected);
    }

    // An item is working while its status is saved, reading or enriching, or while refreshing is
    // true whatever the status. An absent refreshing counts the same as false.
    void isWorking_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("refreshing"); // -1 absent
        QTest::addColumn<bool>("working");
        QTest::newRow("reading, not refreshing") << "reading" << 0 << true;
        QTest::newRow("saved") << "saved" << -1 << true;
        QTest::newRow("enriching") << "enriching" << -1 << true;
        QTest::newRow("read, refreshing") << "read" << 1 << true;
        QTest::newRow("read, not refreshing") << "read" << 0 << false;
        QTest::newRow("read, refreshing absent") << "read" << -1 << false;
        QTest::newRow("status is case-sensitive") << "Saved" << -1 << false;
    }
    void isWorking()
    {
        QFETCH(QString, status);
        QFETCH(int, refreshing);
        QFETCH(bool, working);
        ItemDetail detail = detailWith("{}");
        detail.status = status;
        // Maps the column's three values: -1 to absent, 0 to false, 1 to true.
        detail.refreshing = refreshing < 0 ? std::nullopt : std::optional<bool>(refreshing == 1);
        QCOMPARE(detail.isWorking(), working);
    }

    void partsCompareEveryField()
    {
        const ItemTag topic {"t1", "Food", "librarian", QStringLiteral("topic")};
        const ItemTag plain {"t1", "Food", "librarian", std::nullopt};
        QVERIFY(topic != plain);
        // Equal hashes for unequal values would be legal, but a difference here shows that
        // dimension takes part in the hash.
        QVERIFY(qHash(topic) != qHash(plain));

        const ItemFolder folder {"f1", "Recipes"};
        const ItemFolder renamed {"f1", "Cooking"};
        // Equality covers the name as well as the id, so a renamed folder counts as changed
        // although it is still the same folder.
        QVERIFY(folder != renamed);
        QCOMPARE(folder.id, renamed.id);
    }

    void encodingRoundTrips()
    {
        const ItemDetail detail
            = ItemDetail::decode(parseJson(mavix::test::fixture("records/item-detail.json")));
        const QJsonObject written = detail.toJson();
        QVERIFY(written.contains("key_points_json"));
        // An absent value must leave its key out altogether. Writing null would not do, because
        // contains() is true for a key whose value is null.
        QVERIFY(!written.contains("status_reason"));
        // Decodes what was just written and encodes it again; a field that either direction loses
        // or alters shows up as a difference between the two objects.
        QCOMPARE(ItemDetail::decode(written).toJson(), written);
    }
};

QTEST_GUILESS_MAIN(TestItemDetail)
#include "tst_itemdetail.moc"
