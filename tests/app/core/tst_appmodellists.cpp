// The per-view list models and the first pages they hand to the widget snapshot and the index,
// loaded from the stand-in service.

#include "appmodelfixture.h"
#include "awaittask.h"

#include "client/cache.h"
#include "state/listmodel.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

namespace {

// Opens lists by ViewID, refreshes them against scripted /api/browse answers and checks what the
// model hands on: the snapshot cached under Cache::widgetKey, the widget reloads and the rows
// given to the index. The ids made here, r1, r2 and so on, go into the answer, and idsOf() reads
// them back for comparison. The model makes a list on the first request for its view and returns
// the same one until clearLists(). Loading is a separate step, so a route must be set before
// refresh() or loadMore().
QStringList numbered(int count)
{
    QStringList ids;
    for (int i = 1; i <= count; ++i)
        ids << QStringLiteral("r%1").arg(i);
    return ids;
}

// Keeps the order of the rows, so comparing the result checks order and count at once.
QStringList idsOf(const QList<BrowseRow> &rows)
{
    QStringList ids;
    for (const BrowseRow &row : rows)
        ids << row.id;
    return ids;
}

} // namespace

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
};

void TestAppModelLists::oneModelPerView()
{
    AppModelFixture fixture;
    AppModel &model = fixture.make();
    // The addresses are compared, because callers hold on to the list they get. Getting a list
    // sends no request.
    QCOMPARE(&model.list(ViewID::recent()), &model.list(ViewID::recent()));
    QVERIFY(&model.list(ViewID::topic("a")) != &model.list(ViewID::topic("b")));
    QCOMPARE(fixture.service.requestCount(), 0);
}

// Whatever order the lists were opened in, and whatever the hash seed of the run.
void TestAppModelLists::listsComeInOneFixedOrder()
{
    AppModelFixture fixture;
    AppModel &model = fixture.make();
    // The kind of view comes first, then the id within a kind: T1 before T2, and for import
    // folders a before b within I1.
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
    // Opened backwards, so a model that kept the order of opening would give exactly the reverse.
    for (qsizetype i = ordered.size() - 1; i >= 0; --i)
        model.list(ordered.at(i));
    QList<ListModel *> expected;
    for (const ViewID &view : ordered)
        expected << &model.list(view);
    QCOMPARE(model.lists(), expected);
}

void TestAppModelLists::firstPageHandOff_data()
{
    QTest::addColumn<ViewID>("view");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("snapshotRows"); // -1: no snapshot written
    QTest::addColumn<bool>("indexed");

    // Recent alone writes a snapshot, which is cut at 12 rows. The index takes recent, everything
    // and viewed, but not the archive or a topic.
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
    fixture.service.route("GET", "/api/browse", pageAnswer(numbered(rows), 100));
    AppModel &model = fixture.make();
    await(model.list(view).refresh());

    // Reading through the cache and decoding again tests the stored form, and a key that was never
    // written gives no value.
    const std::optional<BrowseResponse> snapshot = model.cache().read(
        Cache::widgetKey, [](const QJsonValue &json) { return BrowseResponse::decode(json); });
    if (snapshotRows < 0) {
        QCOMPARE(snapshot.has_value(), false);
        QCOMPARE(fixture.desktop.widgetReloads, 0);
    } else {
        QVERIFY(snapshot);
        QCOMPARE(idsOf(snapshot->items), numbered(snapshotRows));
        // The total counts the rows of the page before the cut: 40 rows leave 12 items with a
        // total of 40. The limit stays 12 even when the page has just 5.
        QCOMPARE(snapshot->total, std::optional<qint64>(rows));
        QCOMPARE(snapshot->offset, 0);
        QCOMPARE(snapshot->limit, 12);
        QCOMPARE(fixture.desktop.widgetReloads, 1);
    }
    QCOMPARE(fixture.desktop.indexed.size(), indexed ? 1 : 0);
    // The index gets the whole page, so 40 rows are handed over where the snapshot keeps 12.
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

    // The filter is cleared before the sort changes, so the second refresh shows that another sort
    // alone is enough to hold the page back.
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

    // Replaces the first answer, so the second page brings new ids and the list grows from 2 rows
    // to 4 while the index stays at one call.
    fixture.service.route("GET", "/api/browse", pageAnswer({"c", "d"}, 4));
    await(list.loadMore());
    QCOMPARE(list.rows().size(), 4);
    QCOMPARE(fixture.desktop.indexed.size(), 1);
}

void TestAppModelLists::emptiedListsGiveNewModels()
{
    AppModelFixture fixture;
    AppModel &model = fixture.make();
    // A QPointer turns null when its object is destroyed, which makes the deletion visible without
    // touching the old model.
    QPointer<ListModel> before = &model.list(ViewID::recent());
    model.clearLists();
    // hasList() asks without creating; calling list() here would make a new model.
    QVERIFY(!model.hasList(ViewID::recent()));
    // No event loop is running, and objects given to deleteLater() wait for this event, so it is
    // sent by hand for all receivers.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(before.isNull());
    model.list(ViewID::recent());
    QCOMPARE(model.lists().size(), 1);
}

QTEST_GUILESS_MAIN(TestAppModelLists)
#include "tst_appmodellists.moc"
