/*
 * Checks the identifier of a view in its two written forms, the short raw string and the keyed
 * JSON object. Raw strings go through fromRaw, which either gives a view or nothing; JSON goes
 * through decode, which throws an error with a path and a problem. Further tables send views out
 * and back through both forms and check titles, equality and hashing. The two forms name some
 * cases differently: a user folder is "mine:" in the raw string but "folder" in JSON.
 */
#include "records/jsonreader.h"
#include "records/viewid.h"

#include <QJsonDocument>
#include <QSet>
#include <QTest>

using namespace mavix;

Q_DECLARE_METATYPE(mavix::ViewID)

namespace {

// 26 characters long. The bad rows below swap the last one or change the length by one, so each
// breaks a single rule.
const QString importID = QStringLiteral("01J0ABCDEFGHJKMNPQRSTVWXYZ");

// Malformed text gives an empty object and no error, so a typo in a literal shows up as a key
// count failure.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

} // namespace

class TestViewID : public QObject
{
    Q_OBJECT

private slots:
    void parsing_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<ViewID>("view");
        const auto good = [](const char *name, const QString &raw, const ViewID &view) {
            QTest::newRow(name) << raw << true << view;
        };
        // The table needs a view in every row. The default one here is a filler, since parsing()
        // compares views only when valid is true.
        const auto bad = [](const char *name, const QString &raw) {
            QTest::newRow(name) << raw << false << ViewID();
        };
        good("everything", "everything", ViewID::everything());
        good("trailing slash", "recent/", ViewID::recent());
        // Any run of slashes at the end is cut before the word is looked up.
        good("trailing slashes", "trash///", ViewID::trash());
        // An empty value after the colon is the same as none, but a real value, as in "recent:x",
        // makes a fixed view invalid.
        good("fixed with empty value", "viewed:", ViewID::viewed());
        good("archived", "archived", ViewID::archived());
        good("hidden", "hidden", ViewID::hidden());
        // The words are matched with their exact case.
        bad("capitalised", "Everything");
        bad("fixed with value", "recent:x");
        bad("unknown word", "inbox");
        bad("empty", "");
        bad("colon", ":");
        bad("colons and slashes", "::/");

        good("list", "list:L1", ViewID::list("L1"));
        bad("list without id", "list:");
        // A leading slash is refused for list, topic, kind and mine, while site accepts it further
        // down.
        bad("list id with leading slash", "list:/L1");
        // The first colon after the word ends it; later ones belong to the id.
        good("colon inside id", "list:a:b", ViewID::list("a:b"));
        // The second colon is kept as the start of the id, giving ":x".
        good("doubled colon", "list::x", ViewID::list(":x"));
        // Colons in front of the word are skipped, unlike those behind it.
        good("leading colon", ":list:L1", ViewID::list("L1"));
        good("trailing slash after an id", "list:L1/", ViewID::list("L1"));
        good("topic", "topic:T1", ViewID::topic("T1"));
        bad("topic with leading slash", "topic:/T1");
        good("kind", "kind:video", ViewID::kind("video"));
        bad("kind with leading slash", "kind:/video");
        // In raw strings "mine" is the user's own folder, and "folder" is a folder inside an
        // import, which is why "folder:F1" is refused below.
        good("user folder", "mine:F1", ViewID::folder("F1"));
        bad("mine with leading slash", "mine:/F1");
        bad("folder without path", "folder:F1");
        good("site", "site:example.com", ViewID::site("example.com"));
        good("site with leading slash", "site:/x", ViewID::site("/x"));
        // No percent decoding and no Unicode change: the id is taken as it stands.
        good("id kept unescaped", "list:a%20b é", ViewID::list("a%20b é"));

        good("import", "import:" + importID, ViewID::imported(importID));
        // Still 26 characters, so it is the lower-case letter that fails.
        bad("import with lower case", "import:" + importID.left(25) + "z");
        bad("import too short", "import:" + importID.left(25));
        bad("import too long", "import:" + importID + "A");
        // A capital letter, and the length is right, but it lies outside ASCII. A check built on
        // QChar::isUpper or isLetter would let it through.
        bad("import with non-ASCII", "import:" + importID.left(25) + QChar(0x00C9));
        // The first slash ends the import id; the path keeps its own slashes.
        good("import folder", "folder:" + importID + "/Bookmarks/News",
             ViewID::importFolder(importID, "Bookmarks/News"));
        // The trailing slash goes first, which leaves an import id without a path.
        bad("import folder with empty path", "folder:" + importID + "/");
        good("import folder loses trailing slash", "folder:" + importID + "/Bookmarks/",
             ViewID::importFolder(importID, "Bookmarks"));
        // One slash is the separator and the second one starts the path.
        good("import folder with doubled slash", "folder:" + importID + "//x",
             ViewID::importFolder(importID, "/x"));
        bad("import folder with bad import", "folder:" + importID.toLower() + "/Bookmarks");
        bad("import folder without import", "folder:/Bookmarks");
    }
    void parsing()
    {
        QFETCH(QString, raw);
        QFETCH(bool, valid);
        QFETCH(ViewID, view);
        const std::optional<ViewID> parsed = ViewID::fromRaw(raw);
        QCOMPARE(parsed.has_value(), valid);
        // A refused string has no value to dereference.
        if (valid)
            QCOMPARE(*parsed, view);
    }

    void stringForms_data()
    {
        QTest::addColumn<ViewID>("view");
        QTest::addColumn<QString>("raw");
        QTest::newRow("everything") << ViewID::everything() << "everything";
        QTest::newRow("recent") << ViewID::recent() << "recent";
        QTest::newRow("viewed") << ViewID::viewed() << "viewed";
        QTest::newRow("archived") << ViewID::archived() << "archived";
        QTest::newRow("hidden") << ViewID::hidden() << "hidden";
        QTest::newRow("trash") << ViewID::trash() << "trash";
        QTest::newRow("list") << ViewID::list("L1") << "list:L1";
        // A colon in the id is written without escaping, and reading still works because the first
        // colon is the one that splits.
        QTest::newRow("topic") << ViewID::topic("T:1") << "topic:T:1";
        QTest::newRow("folder") << ViewID::folder("F1") << "mine:F1";
        QTest::newRow("kind") << ViewID::kind("video") << "kind:video";
        QTest::newRow("site") << ViewID::site("/x") << "site:/x";
        QTest::newRow("imported") << ViewID::imported(importID) << "import:" + importID;
        QTest::newRow("import folder")
            << ViewID::importFolder(importID, "A/B c") << "folder:" + importID + "/A/B c";
    }
    void stringForms()
    {
        QFETCH(ViewID, view);
        QFETCH(QString, raw);
        QCOMPARE(view.raw(), raw);
        // Compares an optional with a plain view, so a string that fails to parse is a mismatch
        // too.
        QCOMPARE(ViewID::fromRaw(raw), view);
        // The keyed JSON form goes there and back as well.
        QCOMPARE(ViewID::decode(view.toJson()), view);
    }

    void fixedTitles_data()
    {
        QTest::addColumn<ViewID>("view");
        QTest::addColumn<QString>("title");
        QTest::newRow("everything") << ViewID::everything() << "Everything";
        QTest::newRow("recent") << ViewID::recent() << "Recently added";
        QTest::newRow("viewed") << ViewID::viewed() << "Recently viewed";
        QTest::newRow("archived") << ViewID::archived() << "Archive";
        QTest::newRow("hidden") << ViewID::hidden() << "Hidden";
        QTest::newRow("trash") << ViewID::trash() << "Trash";
        // A null string means that the view has no title of its own; the test tells it apart from
        // an empty one.
        QTest::newRow("topic") << ViewID::topic("T1") << QString();
        QTest::newRow("import folder") << ViewID::importFolder(importID, "x") << QString();
    }
    void fixedTitles()
    {
        QFETCH(ViewID, view);
        QFETCH(QString, title);
        QCOMPARE(view.fixedTitle().value_or(QString()), title);
        // QString treats null and empty as equal, so the line above could not tell an empty title
        // from a missing one.
        QCOMPARE(view.fixedTitle().has_value(), !title.isNull());
    }

    void equalityAndHashing()
    {
        // The same id under another case is another view.
        QVERIFY(ViewID::list("a") != ViewID::topic("a"));
        QVERIFY(ViewID::importFolder("I", "a/b") != ViewID::importFolder("I", "a"));
        // One string is built from a char literal and the other from static data: the hash must
        // depend on the content.
        QCOMPARE(qHash(ViewID::list("a")), qHash(ViewID::list(QStringLiteral("a"))));
        const QSet<ViewID> views {ViewID::list("a"), ViewID::topic("a"), ViewID::list("a"),
                                  ViewID::recent()};
        // Four entries go in and the repeated list counts once; the topic with the same id stays
        // separate.
        QCOMPARE(views.size(), 3);
    }

    void jsonEncoding_data()
    {
        QTest::addColumn<ViewID>("view");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("fixed") << ViewID::recent() << QByteArray(R"({"recent":{}})");
        QTest::newRow("user folder uses the case name")
            << ViewID::folder("F1") << QByteArray(R"({"folder":{"_0":"F1"}})");
        // The factory takes "I" as it is, although fromRaw refuses even an id one character short.
        // The import id rule belongs to parsing.
        QTest::newRow("import uses the case name")
            << ViewID::imported("I") << QByteArray(R"({"imported":{"_0":"I"}})");
        QTest::newRow("import folder")
            << ViewID::importFolder("I", "a/b")
            << QByteArray(R"({"importFolder":{"importID":"I","path":"a/b"}})");
    }
    void jsonEncoding()
    {
        QFETCH(ViewID, view);
        QFETCH(QByteArray, json);
        // Compared as objects, so key order and spacing do not matter.
        QCOMPARE(view.toJson(), QJsonDocument::fromJson(json).object());
    }

    void jsonDecodingErrors_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        // One message covers both too few and too many keys, because just the known case names are
        // counted.
        const QString keyCount = QStringLiteral("Invalid number of keys found, expected one.");
        QTest::newRow("empty object") << QByteArray("{}") << keyCount;
        QTest::newRow("two cases") << QByteArray(R"({"recent":{},"trash":{}})") << keyCount;
        // "mine" is the raw word and not a case name, so it counts as no key at all.
        QTest::newRow("only unknown keys") << QByteArray(R"({"mine":{"_0":"F1"}})") << keyCount;
        QTest::newRow("payload missing")
            << QByteArray(R"({"list":{}})") << QStringLiteral("list._0 is missing");
        QTest::newRow("payload of wrong type")
            << QByteArray(R"({"list":{"_0":3}})")
            << QStringLiteral("list._0 expected a string, found a number");
        QTest::newRow("import folder without path")
            << QByteArray(R"({"importFolder":{"importID":"I"}})")
            << QStringLiteral("importFolder.path is missing");
        // Even a case without a payload needs an object as its value.
        QTest::newRow("inner value not an object")
            << QByteArray(R"({"recent":true})")
            << QStringLiteral("recent expected an object, found a boolean");
    }
    void jsonDecodingErrors()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        try {
            ViewID::decode(QJsonDocument::fromJson(json).object());
            // Without this, a decode that succeeds by mistake would pass unnoticed.
            QFAIL("decoded");
        } catch (const DecodingError &error) {
            QCOMPARE(QString::fromUtf8(error.what()), message);
        }
    }

    void jsonDecodingIgnoresOtherKeys()
    {
        // Unknown keys are ignored beside the case name and inside its object.
        QCOMPARE(ViewID::decode(json(R"({"recent":{"x":1},"note":"kept apart"})")),
                 ViewID::recent());
        try {
            // The second argument is the path of the value being decoded. A key count error
            // belongs to the whole object, so its path is exactly that one.
            ViewID::decode(json(R"({"recent":{},"trash":{}})"), QStringLiteral("scope"));
            QFAIL("decoded");
        } catch (const DecodingError &error) {
            QCOMPARE(error.path(), QStringLiteral("scope"));
            QCOMPARE(error.problem(),
                     QStringLiteral("Invalid number of keys found, expected one."));
        }
        // The raw string form is not accepted as JSON.
        QVERIFY_THROWS_EXCEPTION(DecodingError, ViewID::decode(QJsonValue("recent")));
    }
};

QTEST_GUILESS_MAIN(TestViewID)
#include "tst_viewid.moc"
