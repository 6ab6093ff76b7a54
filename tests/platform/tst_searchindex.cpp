// The desktop search index in a temporary folder: what it keeps, who may read it, and how it
// finds entries.

#include "core/mavixconfig.h"
#include "desktopsearch/searchindex.h"

#include "filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace mavix;

namespace {

// An entry made without an address keeps its default QUrl. The default domain is the one the tests
// pass to removeDomain, so entries made without a domain of their own are the ones removed there.
SearchableItem entry(const QString &id, const QString &title, const QString &url = {},
                     const QString &domain = QStringLiteral("codes.brenz.mavix.items"))
{
    SearchableItem item;
    item.id = id;
    item.domain = domain;
    item.title = title;
    if (!url.isEmpty())
        item.url = QUrl(url);
    return item;
}

// Keeps the order of the list, so comparing the result checks the order of the entries as well as
// which ones are there.
QStringList ids(const QList<SearchableItem> &items)
{
    QStringList result;
    for (const SearchableItem &item : items)
        result.append(item.id);
    return result;
}

// Which file is at the path (0 when none).
ino_t inode(const QString &path)
{
    // The word struct is needed because stat is also the name of the function called below.
    struct stat status
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

} // namespace

// Each test that writes an index makes its own temporary folder, so no entries pass from one test
// to the next.
class TestSearchIndex : public QObject
{
    Q_OBJECT

private slots:
    void onlyTheUserMayReadTheFile()
    {
        QTemporaryDir dir;
        // The folder "group" does not exist yet, so the first add succeeds only if it is made on
        // the way.
        SearchIndex index(dir.filePath("group/search-index.json"));
        QVERIFY(index.add({entry("a", "Pasta")}));
        // For a file of the current user Qt reports the owner's rights twice, as Owner and as
        // User, so mode 0600 reads as these four flags.
        QCOMPARE(QFile::permissions(index.filePath()),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        // Also when the file was there with wider rights.
        QFile::setPermissions(index.filePath(),
                              QFile::permissions(index.filePath()) | QFile::ReadOther
                                  | QFile::ReadGroup);
        QVERIFY(index.add({entry("b", "Soup")}));
        // Masked to the two rights that were added by hand: the second add must have taken both
        // away again.
        QCOMPARE(QFile::permissions(index.filePath()) & (QFile::ReadOther | QFile::ReadGroup),
                 QFileDevice::Permissions());
    }

    void entriesRoundTripAndTheSameIdReplaces()
    {
        QTemporaryDir dir;
        SearchIndex index(dir.filePath("search-index.json"));
        // The escaped "é" in the query shows whether the address comes back from the file
        // unchanged.
        SearchableItem full = entry("a", "Pasta", "https://example.com/p?q=%C3%A9");
        full.description = "How to cook";
        full.keywords = {"example.com", "topic:Cooking"};
        QVERIFY(index.add({full, entry("b", "Soup")}));
        // A second object on the same path has to read the file, so nothing the first one may hold
        // in memory can make this pass.
        QCOMPARE(SearchIndex(index.filePath()).items(),
                 QList<SearchableItem>({full, entry("b", "Soup")}));

        // The old "a" goes and the new one is put at the end, so the order a, b becomes b, a.
        QVERIFY(index.add({entry("a", "Pasta, again")}));
        QCOMPARE(ids(index.items()), QStringList({"b", "a"}));
        QCOMPARE(index.item("a")->title, "Pasta, again");
    }

    void removingByIdAndByDomain()
    {
        QTemporaryDir dir;
        SearchIndex index(dir.filePath("search-index.json"));
        QVERIFY(index.add({entry("a", "A"), entry("b", "B"), entry("c", "C"),
                           entry("x", "Other", {}, "other.domain")}));
        // An id that is not in the index is no error: "b" is still removed and the call returns
        // true.
        QVERIFY(index.remove({"b", "unknown"}));
        QCOMPARE(ids(index.items()), QStringList({"a", "c", "x"}));
        QVERIFY(index.removeDomain("codes.brenz.mavix.items"));
        QCOMPARE(ids(index.items()), QStringList({"x"}));
    }

    // A full disk: the index written before stays whole.
    void writeThatDoesNotFitKeepsTheOldIndex()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("search-index.json");
        // The title alone is 32768 bytes, four times the limit of 8192 set below, so the second
        // write cannot fit. The first add runs before the limit is set.
        const QString longTitle(32 * 1024, QLatin1Char('t'));
        QVERIFY(SearchIndex(path).add({entry("a", longTitle)}));
        {
            const test::FileSizeLimit fullDisk(8 * 1024);
            QVERIFY(fullDisk.isSet());
            QVERIFY(!SearchIndex(path).add({entry("b", longTitle)}));
        }
        QCOMPARE(ids(SearchIndex(path).items()), QStringList {"a"});
        // An unfinished new file left beside the index would show up here as a second name.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList {"search-index.json"});
    }

    // Nothing of the domain to remove (an index that is empty, or holds another domain's
    // entries): the file is not written again.
    void removingADomainWithNothingOfItLeavesTheFile_data()
    {
        QTest::addColumn<QList<SearchableItem>>("entries");
        QTest::newRow("empty index") << QList<SearchableItem> {};
        QTest::newRow("another domain's entries")
            << QList<SearchableItem> {entry("a", "Pasta", {}, "codes.brenz.other")};
    }
    void removingADomainWithNothingOfItLeavesTheFile()
    {
        QFETCH(QList<SearchableItem>, entries);
        QTemporaryDir dir;
        const QString path = dir.filePath("search-index.json");
        QVERIFY(SearchIndex(path).add(entries));
        const ino_t before = inode(path);
        // Having nothing to remove counts as success, so the result is true although the file
        // stays as it was.
        QVERIFY(SearchIndex(path).removeDomain("codes.brenz.mavix.items"));
        // A rewrite renames a new file into place, which has another inode.
        QCOMPARE(inode(path), before);
    }

    void removingADomainFromNoIndexMakesNoFile()
    {
        QTemporaryDir dir;
        SearchIndex index(dir.filePath("search-index.json"));
        // A missing index is treated like one without entries of the domain: the call succeeds,
        // and reading it afterwards gives an empty list.
        QVERIFY(index.removeDomain("codes.brenz.mavix.items"));
        QVERIFY(!QFile::exists(index.filePath()));
        QVERIFY(index.items().isEmpty());
    }

    void damagedFilesReadAsEmpty_data()
    {
        QTest::addColumn<QByteArray>("content");
        // The rows fail at different depths: text that does not parse, "items" of the wrong type,
        // a root that is no object, and a well-formed entry that lacks its id.
        QTest::newRow("not JSON") << QByteArray("{\"items\": [");
        QTest::newRow("items not a list") << QByteArray("{\"items\": 3}");
        QTest::newRow("an array") << QByteArray("[1, 2]");
        QTest::newRow("entries without ids") << QByteArray("{\"items\": [{\"title\": \"x\"}]}");
    }
    void damagedFilesReadAsEmpty()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath("search-index.json");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing writes out what QFile still buffers, so the index meets the whole content.
        file.close();
        SearchIndex index(path);
        QVERIFY(index.items().isEmpty());
        // Damage must not block later writes: the add succeeds and the index then holds the new
        // entry alone.
        QVERIFY(index.add({entry("a", "A")}));
        QCOMPARE(ids(index.items()), QStringList {"a"});
    }

    void searchMatchesEveryTermInTitleOrAddress_data()
    {
        QTest::addColumn<QStringList>("terms");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("case and accents ignored") << QStringList {"CREME"} << QStringList {"b"};
        QTest::newRow("accented term") << QStringList {"brûlée"} << QStringList {"b"};
        // The terms may match in different places: "pasta" is in the title of "a",
        // "recipes.example" only in its address.
        QTest::newRow("every term, title or address")
            << QStringList {"pasta", "recipes.example"} << QStringList {"a"};
        // "example" is in the addresses of "a" and "b" and in the title of "c". They were added in
        // the order a, b, c, so the newest comes first as c, b, a.
        QTest::newRow("newest first") << QStringList {"example"} << QStringList {"c", "b", "a"};
        // "pasta" fits only "a" and "soup" only "c", so no entry has both.
        QTest::newRow("one term missing") << QStringList {"pasta", "soup"} << QStringList();
        // Blank terms are no terms, and a search without terms finds nothing rather than
        // everything.
        QTest::newRow("no terms") << QStringList {" ", ""} << QStringList();
    }
    void searchMatchesEveryTermInTitleOrAddress()
    {
        QFETCH(QStringList, terms);
        QFETCH(QStringList, found);
        QTemporaryDir dir;
        SearchIndex index(dir.filePath("search-index.json"));
        QVERIFY(index.add({entry("a", "Fresh Pasta", "https://recipes.example.com/pasta"),
                           entry("b", "Crème brûlée", "https://example.org/dessert"),
                           entry("c", "Example Soup")}));
        QCOMPARE(ids(index.search(terms)), found);
    }

    void theUsersIndexLivesInTheDataFolder()
    {
        // Test mode moves the standard locations away from the user's real folders. It must be on
        // before both paths are worked out, or they would name different places.
        QStandardPaths::setTestModeEnabled(true);
        const QString expected
            = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/"
            + MavixConfig::appGroup() + "/search-index.json";
        QCOMPARE(SearchIndex::defaultFilePath(), expected);
        QStandardPaths::setTestModeEnabled(false);
    }
};

QTEST_GUILESS_MAIN(TestSearchIndex)
#include "tst_searchindex.moc"
