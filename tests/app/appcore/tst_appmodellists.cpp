// The per-view list models and the first pages they hand to the widget snapshot and the index,
// loaded from the stand-in service.

#include "appmodelfixture.h"
#include "awaittask.h"

#include "client/cache.h"
#include "state/itemstore.h"
#include "state/listmodel.h"
#include "state/listrowsmodel.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

namespace {

// Gives r1 up to and including r<count>, and nothing for 0. A shorter result is always the start
// of a longer one: numbered(12) equals the first twelve of numbered(40), which is how the cut
// snapshot is checked.
QStringList numbered(int count)
{
    QStringList ids;
    for (int i = 1; i <= count; ++i)
        ids << QStringLiteral("r%1").arg(i);
    return ids;
}

// A save the service has not read yet: its raw address for a title, "saved" ("Queued").
BrowseRow queuedRow(const QString &id)
{
    // Starts from the sample row, so whatever is not replaced below has the same value as in the
    // other rows.
    BrowseRow row = sampleRow(id);
    row.title.reset();
    row.status = QStringLiteral("saved");
    row.canonicalUrl = QStringLiteral("https://example.com/raw?") + id;
    row.kind = QStringLiteral("link");
    return row;
}

// Takes whole rows, so a test can serve chosen fields and repeated ids. The total equals the row
// count, which leaves no further page to load.
ScriptedResponse rowsAnswer(const QList<BrowseRow> &rows)
{
    BrowseResponse page;
    page.items = rows;
    page.total = rows.size();
    page.limit = 50;
    return ScriptedResponse::json(200, QJsonValue(page.toJson()));
}

// Keeps order and duplicates, so comparing two results checks the sequence as well as the content.
QStringList idsOf(const QList<BrowseRow> &rows)
{
    QStringList ids;
    for (const BrowseRow &row : rows)
        ids << row.id;
    return ids;
}

} // namespace

// Each slot scripts the answer to "/api/browse", gets a ListModel from the app model and awaits
// its refresh, then looks at what was passed on: the cached widget snapshot, the widget reloads
// and the rows sent to the index. Only an unfiltered first page in the view's own order is handed
// over. The last slot goes the other way, from a loaded item record back into the rows of the
// lists.
class TestAppModelLists : public QObject
{
    Q_OBJECT

private slots:
    void oneModelPerView();
    void listsComeInOneFixedOrder();
    void firstPageHandOff_data();
    void firstPageHandOff();
    void filteredOrResortedListsHandOffNothing();
    void furtherPagesIndexNothing();
    void emptiedListsGiveNewModels();
    void rowsTakeTheNewerCopy_data();
    void rowsTakeTheNewerCopy();
};

void TestAppModelLists::oneModelPerView()
{
    AppModelFixture fixture;
    AppModel &model = fixture.make();
    // Addresses are compared, not contents: the same view must give the very same object, or two
    // users of a view would each hold their own rows and selection.
    QCOMPARE(&model.list(ViewID::recent()), &model.list(ViewID::recent()));
    QVERIFY(&model.list(ViewID::topic("a")) != &model.list(ViewID::topic("b")));
    // Making a list asks the service for nothing; loading starts with refresh.
    QCOMPARE(fixture.service.requestCount(), 0);
}

// Whatever order the lists were opened in, and whatever the hash seed of the run.
void TestAppModelLists::listsComeInOneFixedOrder()
{
    AppModelFixture fixture;
    AppModel &model = fixture.make();
    // Views without an argument come first, followed by list, topic, folder, site and import
    // folder. Within one kind the ids decide: T1 before T2, and "a" before "b" in the same import.
    const QList<ViewID> ordered {
        ViewID::everything(),
        ViewID::recent(),
        ViewID::archived(),
        ViewID::trash(),
        ViewID::list("L1"),
        ViewID::topic("T1"),
        ViewID::topic("T2"),
        ViewID::folder("F1"),
        ViewID::site("example.com"),
        ViewID::importFolder("I1", "a"),
        ViewID::importFolder("I1", "b"),
    };
    // Opened from last to first, so an order taken from creation would come out exactly reversed.
    for (qsizetype i = ordered.size() - 1; i >= 0; --i)
        model.list(ordered.at(i));
    QList<ListModel *> expected;
    for (const ViewID &view : ordered)
        expected << &model.list(view);
    QCOMPARE(model.lists(), expected);
}

// Only Recent writes a snapshot, cut to twelve rows: 40 rows give 12, while 5 stay 5. Recent,
// Everything and Viewed are indexed; the archive and a topic hand over nothing.
void TestAppModelLists::firstPageHandOff_data()
{
    QTest::addColumn<ViewID>("view");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("snapshotRows"); // -1: no snapshot written
    QTest::addColumn<bool>("indexed");

    QTest::newRow("recent, 5 rows") << ViewID::recent() << 5 << 5 << true;
    QTest::newRow("recent, 40 rows") << ViewID::recent() << 40 << 12 << true;
    QTest::newRow("everything") << ViewID::everything() << 40 << -1 << true;
    QTest::newRow("viewed") << ViewID::viewed() << 3 << -1 << true;
    QTest::newRow("archive") << ViewID::archived() << 3 << -1 << false;
    QTest::newRow("topic") << ViewID::topic("T1") << 3 << -1 << false;
}

void TestAppModelLists::firstPageHandOff()
{
    QFETCH(ViewID, view);
    QFETCH(int, rows);
    QFETCH(int, snapshotRows);
    QFETCH(bool, indexed);

    AppModelFixture fixture;
    // The service claims 100 items in total, a number that matches no row count in the table, so
    // it can be told apart from the snapshot's own total.
    fixture.service.route("GET", "/api/browse", pageAnswer(numbered(rows), 100));
    AppModel &model = fixture.make();
    await(model.list(view).refresh());

    const std::optional<BrowseResponse> snapshot = model.cache().read(
        Cache::widgetKey, [](const QJsonValue &json) { return BrowseResponse::decode(json); });
    if (snapshotRows < 0) {
        QCOMPARE(snapshot.has_value(), false);
        QCOMPARE(fixture.desktop.widgetReloads, 0);
    } else {
        QVERIFY(snapshot);
        QCOMPARE(idsOf(snapshot->items), numbered(snapshotRows));
        // The snapshot's total is the number of rows on the loaded page: 40 in the long case,
        // neither the service's 100 nor the 12 that were kept.
        QCOMPARE(snapshot->total, std::optional<qint64>(rows));
        QCOMPARE(snapshot->offset, 0);
        // The limit is 12 even when only five rows were there to keep.
        QCOMPARE(snapshot->limit, 12);
        QCOMPARE(fixture.desktop.widgetReloads, 1);
    }
    QCOMPARE(fixture.desktop.indexed.size(), indexed ? 1 : 0);
    // The index gets the whole page, so in the long case all 40 rows and not just the twelve of
    // the snapshot.
    if (indexed)
        QCOMPARE(idsOf(fixture.desktop.indexed.first()), numbered(rows));
}

void TestAppModelLists::filteredOrResortedListsHandOffNothing()
{
    AppModelFixture fixture;
    fixture.service.route("GET", "/api/browse", pageAnswer({"a", "b"}, 2));
    AppModel &model = fixture.make();
    ListModel &list = model.list(ViewID::recent());
    list.setFilter(QStringLiteral("soup"));
    await(list.refresh());
    QCOMPARE(fixture.desktop.indexed.size(), 0);

    // The filter is removed before the sort is changed, so each of the two is shown to stop the
    // hand-off by itself.
    list.setFilter(QString());
    list.setSort(ListSort(ListSort::title));
    await(list.refresh());
    QCOMPARE(fixture.desktop.indexed.size(), 0);
    QCOMPARE(fixture.desktop.widgetReloads, 0);
}

void TestAppModelLists::furtherPagesIndexNothing()
{
    AppModelFixture fixture;
    fixture.service.route("GET", "/api/browse", pageAnswer({"a", "b"}, 4));
    AppModel &model = fixture.make();
    ListModel &list = model.list(ViewID::everything());
    await(list.refresh());
    QCOMPARE(fixture.desktop.indexed.size(), 1);

    // Replaces the first answer, so the next request gets the other half of the four rows.
    fixture.service.route("GET", "/api/browse", pageAnswer({"c", "d"}, 4));
    await(list.loadMore());
    QCOMPARE(list.rows().size(), 4);
    // The list has grown to four rows, but the index was still called only once, for the first
    // page.
    QCOMPARE(fixture.desktop.indexed.size(), 1);
}

void TestAppModelLists::emptiedListsGiveNewModels()
{
    AppModelFixture fixture;
    AppModel &model = fixture.make();
    // A QPointer turns null when its object is destroyed, so the old list can be checked without
    // touching freed memory.
    QPointer<ListModel> before = &model.list(ViewID::recent());
    AppModelSeed::clearLists(model);
    QVERIFY(!holdsList(model, ViewID::recent()));
    // The cleared lists are destroyed through deferred deletion. No event loop runs here, so those
    // events have to be delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(before.isNull());
    model.list(ViewID::recent());
    QCOMPARE(model.lists().size(), 1);
}

void TestAppModelLists::rowsTakeTheNewerCopy_data()
{
    QTest::addColumn<bool>("itemPage"); // the item page's load; else the preview's fetch

    QTest::newRow("the preview's fetch") << false;
    QTest::newRow("the item page's load") << true;
}

// A new save listed as queued in two lists; the item's record comes back filed, read, archived
// and of another kind: every row of it in every loaded list shows that copy.
void TestAppModelLists::rowsTakeTheNewerCopy()
{
    QFETCH(bool, itemPage);

    AppModelFixture fixture;
    AppModel &model = fixture.make();
    // n1 is listed twice around an unrelated row, so an update that stops at the first match would
    // fail on index 2.
    const QList<BrowseRow> listed {queuedRow("n1"), sampleRow("b"), queuedRow("n1")};
    const QList<ViewID> holding {ViewID::everything(), ViewID::recent()};
    for (const ViewID &view : holding) {
        fixture.service.route("GET", "/api/browse", rowsAnswer(listed));
        await(model.list(view).refresh());
    }
    fixture.service.route("GET", "/api/browse", rowsAnswer({sampleRow("c")}));
    ListModel &other = model.list(ViewID::archived());
    await(other.refresh());
    // A copy taken before the item is loaded, for comparison at the end.
    const QList<BrowseRow> otherRows = other.rows();

    // Title, status, kind and address all differ from those of queuedRow, so a row that kept its
    // old copy cannot pass.
    ItemDetail filed;
    filed.id = QStringLiteral("n1");
    filed.kind = QStringLiteral("video");
    filed.canonicalUrl = QStringLiteral("https://example.com/filed");
    filed.state = QStringLiteral("archived");
    filed.contentRating = QStringLiteral("safe");
    filed.lastSavedAt = QStringLiteral("2026-03-01T10:00:00Z");
    filed.readAt = QStringLiteral("2026-03-02T08:00:00Z");
    filed.title = QStringLiteral("Filed under its own title");
    filed.gist = QStringLiteral("What it is about");
    filed.status = QStringLiteral("ok");
    fixture.service.route("GET", "/api/items/n1",
                          ScriptedResponse::json(200, QJsonValue(filed.toJson())));
    if (itemPage) {
        await(model.items().load(QStringLiteral("n1"), true));
    } else {
        // Unlike load, ensure is not awaited, so the test polls until the record has arrived.
        model.items().ensure(QStringLiteral("n1"), true);
        QTRY_VERIFY(model.items().cached(QStringLiteral("n1")));
    }
    // One fetch serves both lists; they do not ask for the item again.
    QCOMPARE(fixture.requestsTo("/api/items/n1"), 1);

    for (const ViewID &view : holding) {
        const ListModel &list = model.list(view);
        // The record says archived, yet the row stays in Everything and Recent. A newer copy
        // changes rows in place, unlike the edit keys, which take a row out of its view.
        QCOMPARE(list.rows().size(), listed.size());
        for (int index : {0, 2}) {
            const BrowseRow &row = list.rows().at(index);
            QCOMPARE(row.title, filed.title);
            QCOMPARE(row.status, filed.status);
            QCOMPARE(row.state, filed.state);
            QCOMPARE(row.readAt, filed.readAt);
            QCOMPARE(row.kind, filed.kind);
            QCOMPARE(row.canonicalUrl, filed.canonicalUrl);
            QCOMPARE(row.gist, filed.gist);
            // The rows model must show the new title too, since views read from it and not from
            // rows().
            QCOMPARE(list.rowsModel()->index(index).data(Qt::DisplayRole).toString(), *filed.title);
        }
        QCOMPARE(list.rows().at(1), sampleRow("b"));
    }
    // The Archived list held no row of n1 and must not gain one, although the item is archived
    // now.
    QCOMPARE(other.rows(), otherRows);
}

QTEST_GUILESS_MAIN(TestAppModelLists)
#include "tst_appmodellists.moc"
