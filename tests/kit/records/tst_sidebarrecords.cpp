/*
 * Checks decoding, encoding and comparison of the sidebar and its folder trees. Section tests
 * patch one stored sidebar and compare either the failing path or the sizes of the sections that
 * came through. They fix how strict each section is: counts, lists and topics must be sound, sites
 * and imports may be absent, and a bad kinds section is dropped without failing the rest. The
 * folder tests build small trees by hand and check nesting, depth and order.
 */
#include "records/folder.h"
#include "records/sidebar.h"

#include "recordtesting.h"
#include "testsupport.h"

#include <QTest>

using namespace mavix;
using mavix::test::failingPath;
using mavix::test::patched;

namespace {

// Parsed anew on each call, so a patched copy in one row cannot leak into another.
QJsonObject sidebarFixture()
{
    return parseJson(mavix::test::fixture("records/sidebar.json")).toObject();
}

// The name is the id in capitals, and parentId stays unset even for nested folders. Depth in the
// flatten rows therefore has to come from the nesting.
Folder folder(const QString &id, qint64 count, QList<Folder> children = {})
{
    return Folder {id, id.toUpper(), std::nullopt, count, std::move(children)};
}

// Gives lines such as "b 1", the id and its depth, which keeps the expected trees readable in the
// table.
QStringList describe(const QList<FolderAtDepth> &lines)
{
    QStringList out;
    for (const FolderAtDepth &line : lines)
        out.append(line.folder.id + QLatin1Char(' ') + QString::number(line.depth));
    return out;
}

} // namespace

class TestSidebarRecords : public QObject
{
    Q_OBJECT

private slots:
    void decodesTheSidebar()
    {
        const Sidebar sidebar = Sidebar::decode(sidebarFixture());
        QCOMPARE(sidebar.counts.everything, 120);
        QCOMPARE(sidebar.counts.trash, 3);
        QCOMPARE(sidebar.lists, (QList<SidebarList> {{"l1", "To read", 4}}));
        QCOMPARE(sidebar.topics.size(), 1);
        QCOMPARE(sidebar.topics[0].children[0].name, "Baking");
        QCOMPARE(sidebar.sites, (QList<SidebarSite> {{"example.org", 7}}));
        QCOMPARE(sidebar.imports.size(), 1);
        const SidebarImport &import = sidebar.imports[0];
        // An import without a kind still decodes.
        QCOMPARE(import.kind, std::nullopt);
        QCOMPARE(import.createdAt, "2024-02-01 09:30:00");
        QCOMPARE(import.folders[0].children[0].path, "Bookmarks/News");
        QCOMPARE(sidebar.kinds, (QList<KindCount> {{"recipe", "Recipe", 9}}));
    }

    // In rows with a failure path the three sizes are fillers: the test returns before it reads
    // them.
    void sectionsOfTheSidebar_data()
    {
        QTest::addColumn<QByteArray>("patch");
        QTest::addColumn<QStringList>("remove");
        QTest::addColumn<QString>("failure"); // empty: decodes
        QTest::addColumn<int>("sites");
        QTest::addColumn<int>("imports");
        QTest::addColumn<int>("kinds");
        QTest::newRow("complete") << QByteArray("{}") << QStringList() << "" << 1 << 1 << 1;
        QTest::newRow("without sites and imports")
            << QByteArray("{}") << QStringList {"sites", "imports"} << "" << 0 << 0 << 1;
        // Null is treated like a missing key here, but a string in the same place is an error.
        QTest::newRow("sites null")
            << QByteArray(R"({"sites":null})") << QStringList() << "" << 0 << 1 << 1;
        QTest::newRow("sites a string")
            << QByteArray(R"({"sites":"x"})") << QStringList() << "sites" << 0 << 0 << 0;
        // The other keys of the import are given, which leaves the folders as the one thing to
        // fail on.
        QTest::newRow("import without folders")
            << QByteArray(R"({"imports":[{"id":"i","source":"s","status":"done",
                "created_at":"2024-01-01","total":1,"read":1,"filed":1,"label":"L"}]})")
            << QStringList() << "imports[0].folders" << 0 << 0 << 0;
        QTest::newRow("kinds a string")
            << QByteArray(R"({"kinds":"x"})") << QStringList() << "" << 1 << 1 << 0;
        // The first entry is valid and the second is not. The expected size is 0 and not 1: one
        // bad entry empties the whole section.
        QTest::newRow("kinds malformed")
            << QByteArray(R"({"kinds":[{"id":"a","label":"A","n":1},{"id":2}]})") << QStringList()
            << "" << 1 << 1 << 0;
        QTest::newRow("kinds null")
            << QByteArray(R"({"kinds":null})") << QStringList() << "" << 1 << 1 << 0;
        QTest::newRow("kinds missing")
            << QByteArray("{}") << QStringList {"kinds"} << "" << 1 << 1 << 0;
        QTest::newRow("counts missing")
            << QByteArray("{}") << QStringList {"counts"} << "counts" << 0 << 0 << 0;
        // Unlike sites, a count has no default: null fails instead of becoming 0.
        QTest::newRow("a count null")
            << QByteArray(R"({"counts":{"everything":1,"recent":1,"viewed":1,"archived":1,
                "hidden":1,"trash":null}})")
            << QStringList() << "counts.trash" << 0 << 0 << 0;
        QTest::newRow("lists missing")
            << QByteArray("{}") << QStringList {"lists"} << "lists" << 0 << 0 << 0;
        // Even a topic with nothing below it must send an empty list.
        QTest::newRow("topic without children")
            << QByteArray(R"({"topics":[{"id":"t","name":"T","count":1}]})") << QStringList()
            << "topics[0].children" << 0 << 0 << 0;
    }
    void sectionsOfTheSidebar()
    {
        QFETCH(QByteArray, patch);
        QFETCH(QStringList, remove);
        QFETCH(QString, failure);
        QFETCH(int, sites);
        QFETCH(int, imports);
        QFETCH(int, kinds);
        const QJsonObject json = patched(sidebarFixture(), patch, remove);
        QCOMPARE(failingPath([&] { Sidebar::decode(json); }).value_or(QString()), failure);
        // The same JSON would throw again below, outside failingPath.
        if (!failure.isEmpty())
            return;
        const Sidebar sidebar = Sidebar::decode(json);
        QCOMPARE(sidebar.sites.size(), sites);
        QCOMPARE(sidebar.imports.size(), imports);
        QCOMPARE(sidebar.kinds.size(), kinds);
        QCOMPARE(sidebar.lists.size(), 1); // everything else intact
        QCOMPARE(sidebar.topics.size(), 1);
    }

    void folderParent_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("parentId");
        // A null QString stands for "no parent"; the test turns it into nullopt. A missing key and
        // an explicit null must give the same result.
        QTest::newRow("no parent_id key")
            << QByteArray(R"({"id":"f","name":"F","count":0,"children":[]})") << QString();
        QTest::newRow("parent_id null")
            << QByteArray(R"({"id":"f","name":"F","parent_id":null,"count":0,"children":[]})")
            << QString();
        QTest::newRow("parent_id given")
            << QByteArray(R"({"id":"f","name":"F","parent_id":"p","count":0,"children":[]})")
            << "p";
    }
    void folderParent()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, parentId);
        const Folder decoded = Folder::decode(parseJson(json));
        // The check is for null and not for empty, so an empty id in a row would still count as a
        // given parent.
        QCOMPARE(decoded.parentId,
                 parentId.isNull() ? std::nullopt : std::optional<QString>(parentId));
        // With no parent, whatever toJson writes for it must decode to nullopt again.
        QCOMPARE(Folder::decode(decoded.toJson()), decoded);
    }

    void folderRequiresChildren()
    {
        QCOMPARE(
            failingPath([] { Folder::decode(parseJson(R"({"id":"f","name":"F","count":0})")); }),
            "children");
    }

    void flatten_data()
    {
        QTest::addColumn<QList<Folder>>("folders");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty") << QList<Folder>() << QStringList();
        // Depth first, parent before children: a at 0, its child b at 1, b's child c at 2, then
        // back up to d at 1.
        QTest::newRow("child before its sibling")
            << QList<Folder> {folder("a", 1, {folder("b", 1, {folder("c", 1)}), folder("d", 1)})}
            << QStringList {"a 0", "b 1", "c 2", "d 1"};
        // A root's whole subtree comes before the next root, and z stays ahead of x because
        // nothing is sorted.
        QTest::newRow("siblings in order")
            << QList<Folder> {folder("z", 1, {folder("y", 1)}), folder("x", 1)}
            << QStringList {"z 0", "y 1", "x 0"};
    }
    void flatten()
    {
        QFETCH(QList<Folder>, folders);
        QFETCH(QStringList, lines);
        QCOMPARE(describe(Folder::flatten(folders, 0)), lines);
    }

    void treesCompareRecursively()
    {
        const Folder a = folder("a", 1, {folder("b", 1, {folder("c", 1)})});
        Folder b = a;
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        // The change sits two levels down, so comparing only the roots, or only their direct
        // children, would miss it. The copy detaches, which leaves the first tree as it was.
        b.children[0].children[0].count = 2;
        QVERIFY(a != b);

        // Both nodes have the same path and differ in name only; equality must not stop at the
        // path.
        const ImportFolderNode node {"Bookmarks", "Bookmarks", 1, {}};
        const ImportFolderNode renamed {"Bookmarks", "Marks", 1, {}};
        QVERIFY(node != renamed);
        QCOMPARE(node.path, renamed.path);
    }

    void encodingRoundTrips()
    {
        const Sidebar sidebar = Sidebar::decode(sidebarFixture());
        const QJsonObject written = sidebar.toJson();
        // The written keys must be the snake_case ones of the service, or decoding would not find
        // them.
        QVERIFY(written.value("sites").toArray().at(0).toObject().contains("site_key"));
        QVERIFY(written.value("imports").toArray().at(0).toObject().contains("created_at"));
        const Sidebar again = Sidebar::decode(written);
        // Sections are compared one by one before the whole, so that a failure names the section.
        QCOMPARE(again.topics, sidebar.topics);
        QCOMPARE(again.imports, sidebar.imports);
        QCOMPARE(again.kinds, sidebar.kinds);
        QCOMPARE(again.counts.viewed, sidebar.counts.viewed);
        QVERIFY(again == sidebar);
    }
};

QTEST_GUILESS_MAIN(TestSidebarRecords)
#include "tst_sidebarrecords.moc"
