// The list model's edits in place, its date groups and the rows it shows to a list view.

#include "records/mavixdate.h"
#include "state/listmodel.h"

#include "listtesting.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace mavix;
using namespace mavix::test;
using namespace std::chrono_literals;

namespace {

// A date this many days before the real current time: the groups judge rows by the clock of
// the system.
QString daysAgo(int days)
{
    // Counts back from the present moment in UTC, so daysAgo(1) is 24 hours ago, written as text
    // like the dates in the rows.
    return MavixDate::isoString(QDateTime::currentDateTimeUtc().addDays(-days));
}

} // namespace

// Each test takes its own ListFixture: make() gives the model and load() feeds it a page, so no
// list state is shared between tests.
class TestListEdits : public QObject
{
    Q_OBJECT

private slots:
    // The rows fit one rule: without a listed selection, a step down counts from just before the
    // first row and any other step from just after the last; the result is then held within the
    // list.
    void move_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<std::optional<QString>>("selection");
        QTest::addColumn<qsizetype>("step");
        QTest::addColumn<std::optional<QString>>("selected");
        using Id = std::optional<QString>;
        const QStringList four {"a", "b", "c", "d"};
        QTest::newRow("empty list") << QStringList() << Id() << qsizetype(1) << Id();
        QTest::newRow("down without selection") << four << Id() << qsizetype(1) << Id("a");
        QTest::newRow("up without selection") << four << Id() << qsizetype(-1) << Id("d");
        // Zero is treated like a step up: it counts from after the last row and is held at d.
        QTest::newRow("no step without selection") << four << Id() << qsizetype(0) << Id("d");
        // An id that is not listed acts like no selection: two steps from before the first row
        // lead to b.
        QTest::newRow("selection not listed") << four << Id("z") << qsizetype(2) << Id("b");
        // From index 2, five steps would lead to 7, which is held at 3, the last row.
        QTest::newRow("past the end") << four << Id("c") << qsizetype(5) << Id("d");
        // From index 1, three steps up would lead to -2, which is held at 0.
        QTest::newRow("past the top") << four << Id("b") << qsizetype(-3) << Id("a");
        QTest::newRow("one up") << four << Id("c") << qsizetype(-1) << Id("b");
    }
    void move()
    {
        QFETCH(QStringList, rows);
        QFETCH(std::optional<QString>, selection);
        QFETCH(qsizetype, step);
        QFETCH(std::optional<QString>, selected);
        ListFixture f;
        ListModel &list = f.make();
        if (!rows.isEmpty())
            f.load(page(rows));
        // Set after the load, because loading a page selects its first row, which would spoil the
        // cases without a selection.
        list.setSelection(selection);
        QCOMPARE(list.move(step), selected);
        // In an empty list move() returns nothing and must leave the selection as it was;
        // otherwise the selection becomes the returned id.
        QCOMPARE(list.selection(), rows.isEmpty() ? selection : selected);
    }

    // When the selected row goes, the selection passes to the row that takes its place, or to the
    // one before if it was last, or to none. When another row goes, the selection stays.
    void remove_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("removed");
        QTest::addColumn<std::optional<qsizetype>>("index");
        QTest::addColumn<std::optional<QString>>("selectionAfter");
        QTest::addColumn<qint64>("totalAfter");
        using Id = std::optional<QString>;
        using Index = std::optional<qsizetype>;
        const QStringList three {"a", "b", "c"};
        QTest::newRow("selected row in the middle") << three << qint64(3) << "b"
                                                    << "b" << Index(1) << Id("c") << qint64(2);
        QTest::newRow("selected last row") << three << qint64(3) << "c"
                                           << "c" << Index(2) << Id("b") << qint64(2);
        // The total may exceed the rows loaded: nine in all with three here, and eight after the
        // removal.
        QTest::newRow("another row") << three << qint64(9) << "c"
                                     << "a" << Index(0) << Id("c") << qint64(8);
        QTest::newRow("only row") << QStringList {"a"} << qint64(1) << "a"
                                  << "a" << Index(0) << Id() << qint64(0);
        // The total stops at zero instead of going negative.
        QTest::newRow("total already zero") << QStringList {"a"} << qint64(0) << "a"
                                            << "a" << Index(0) << Id() << qint64(0);
        // Nothing is removed, so there is no index, and selection and total stay as they were.
        QTest::newRow("unknown id") << three << qint64(3) << "a"
                                    << "z" << Index() << Id("a") << qint64(3);
    }
    void remove()
    {
        QFETCH(QStringList, rows);
        QFETCH(qint64, total);
        QFETCH(QString, selection);
        QFETCH(QString, removed);
        QFETCH(std::optional<qsizetype>, index);
        QFETCH(std::optional<QString>, selectionAfter);
        QFETCH(qint64, totalAfter);
        ListFixture f;
        ListModel &list = f.make();
        f.load(page(rows, total));
        list.setSelection(selection);
        const auto result = list.remove(removed);
        // Checked before anything is dereferenced: a mismatch ends the test here, so inside the
        // block below both optionals hold a value.
        QCOMPARE(result.has_value(), index.has_value());
        if (result) {
            QCOMPARE(result->index, *index);
            QCOMPARE(result->row.id, removed);
            QVERIFY(!list.rows().contains(result->row));
        }
        QCOMPARE(list.selection(), selectionAfter);
        QCOMPARE(list.total(), totalAfter);
    }

    void putBack()
    {
        ListFixture f;
        ListModel &list = f.make();
        f.load(page({"a", "b", "c"}, 3));
        list.setSelection("c");
        const auto removed = list.remove("b");
        // The result of remove() carries the row and its old index, which is all that is needed to
        // undo it. The total goes from 2 back to 3, and the selection on c is not touched.
        list.putBack(removed->row, removed->index);
        QCOMPARE(ids(list.rows()), (QStringList {"a", "b", "c"}));
        QCOMPARE(list.total(), 3);
        QCOMPARE(list.selection(), "c");

        // An id already in the list is not added a second time, and the total does not rise.
        list.putBack(row("b"), 0); // already listed
        QCOMPARE(ids(list.rows()), (QStringList {"a", "b", "c"}));
        QCOMPARE(list.total(), 3);

        // An index beyond the end appends: with three rows, 99 puts z at index 3.
        list.putBack(row("z"), 99);
        QCOMPARE(ids(list.rows()), (QStringList {"a", "b", "c", "z"}));
        QCOMPARE(list.total(), 4);
    }

    void setRead()
    {
        ListFixture f;
        ListModel &list = f.make();
        f.load(page({"a", "b"}));
        QSignalSpy changed(list.rowsModel(), &QAbstractItemModel::dataChanged);
        // The 120 ms must survive in the text, as .120Z.
        list.setRead("b", QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 120), QTimeZone::utc()));
        QCOMPARE(list.rows().at(1).readAt, "2024-03-05T14:07:09.120Z");
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed[0][0].toModelIndex().row(), 1);
        // Comparing with a whole fresh row shows that nothing but readAt was changed.
        BrowseRow expected = row("b");
        expected.readAt = "2024-03-05T14:07:09.120Z";
        QCOMPARE(list.rows().at(1), expected);

        list.setRead("b", std::nullopt);
        QCOMPARE(list.rows().at(1).readAt, std::nullopt);
        // An unknown id is ignored without a signal: the two changes counted are the setting and
        // the clearing of b.
        list.setRead("zz", std::nullopt);
        QCOMPARE(changed.count(), 2);
    }

    // Archive, trash and topic are each bound to one state and drop rows in another, while hidden
    // and viewed keep a row that is trashed or archived.
    void keeps_data()
    {
        QTest::addColumn<ViewID>("view");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("kept");
        QTest::newRow("archive keeps archived") << ViewID::archived() << "archived" << true;
        QTest::newRow("archive drops active") << ViewID::archived() << "active" << false;
        QTest::newRow("trash keeps trashed") << ViewID::trash() << "trashed" << true;
        QTest::newRow("trash drops archived") << ViewID::trash() << "archived" << false;
        QTest::newRow("hidden keeps trashed") << ViewID::hidden() << "trashed" << true;
        QTest::newRow("viewed keeps archived") << ViewID::viewed() << "archived" << true;
        QTest::newRow("topic keeps active") << ViewID::topic("t") << "active" << true;
        QTest::newRow("topic drops archived") << ViewID::topic("t") << "archived" << false;
        // The comparison respects case, so "Active" does not pass for "active".
        QTest::newRow("everything compares exactly") << ViewID::everything() << "Active" << false;
        QTest::newRow("recent drops trashed") << ViewID::recent() << "trashed" << false;
    }
    void keeps()
    {
        QFETCH(ViewID, view);
        QFETCH(QString, state);
        QFETCH(bool, kept);
        ListFixture f(view);
        // No page is loaded: the answer depends on the view and the state alone.
        QCOMPARE(f.make().keeps(state), kept);
    }

    void selectedRow()
    {
        ListFixture f;
        ListModel &list = f.make();
        f.load(page({"a", "b"}));
        list.setSelection("b");
        QCOMPARE(list.selectedRow()->id, "b");
        // An id that is not listed can be selected; there is then no row to return, just as with
        // no selection.
        list.setSelection("z");
        QCOMPARE(list.selectedRow(), std::nullopt);
        list.setSelection(std::nullopt);
        QCOMPARE(list.selectedRow(), std::nullopt);
    }

    void groupsAreComputedOncePerChange()
    {
        ListFixture f;
        ListModel &list = f.make();
        BrowseResponse first = page({});
        // Rows a and b share a heading and c falls under its year, so three rows make two groups.
        first.items = {row("a", daysAgo(1)), row("b", daysAgo(2)), row("c", "1999-05-01")};
        first.total = 5;
        f.load(first);
        QCOMPARE(list.groups().size(), 2);
        QCOMPARE(list.groups().at(0).label, "This week");
        QCOMPARE(list.groups().at(1).label, "1999");
        // Worked out once: another read keeps the date of the first, though the date moved on.
        f.now = f.now.addYears(10);
        QCOMPARE(list.groups().size(), 2);
        QCOMPARE(list.groups().at(0).label, "This week");

        // Under a sort by title there are no date headings: all rows form one group with an empty
        // label.
        list.setSort(ListSort::title);
        QCOMPARE(list.groups().size(), 1);
        QCOMPARE(list.groups().at(0).label, "");
        // After a change they are worked out again, at the date of that read.
        list.setSort(ListSort::savedDesc);
        list.setRead("a", std::nullopt);
        // Ten years on, row a is no longer from this week. Its new label depends on the day the
        // test runs, so only the difference is checked.
        QVERIFY(list.groups().at(0).label != "This week");
    }

    void anAppendedPageExtendsTheGroups()
    {
        ListFixture f;
        ListModel &list = f.make();
        BrowseResponse first = page({});
        first.items = {row("a", daysAgo(1)), row("b", "1999-05-01")};
        // More than the two rows loaded, so that there is a next page to ask for.
        first.total = 5;
        f.load(first);
        QCOMPARE(list.groups().size(), 2);

        (void)list.loadMore();
        BrowseResponse next = page({});
        // Row c carries on the 1999 group begun on the first page, d opens a new one, and e,
        // having no date, goes under an empty label.
        next.items = {row("c", "1999-03-01"), row("d", "1998-01-01"), row("e", "")};
        // The rows before keep their headings: judged at the date they were judged at.
        f.now = f.now.addYears(10);
        // The last browse call is the one loadMore() has just made.
        f.api.browseCalls.last()->answer(next);
        const QList<RowGroup> &groups = list.groups();
        QStringList labels;
        for (const RowGroup &group : groups)
            labels.append(group.label + ":" + ids(group.rows).join(','));
        QCOMPARE(labels, (QStringList {"This week:a", "1999:b,c", "1998:d", ":e"}));
        // Row indexes run through the whole list: row 2 is c, in the second group, and row 4 is e,
        // in the fourth.
        QCOMPARE(list.groupIndexOfRow(2), 1);
        QCOMPARE(list.groupIndexOfRow(4), 3);
    }

    void theRowsModelFollowsTheList()
    {
        ListFixture f;
        ListModel &list = f.make();
        ListRowsModel *rows = list.rowsModel();
        // Watches the model for the whole test and fails it when a signal or an index breaks the
        // rules of Qt's item models.
        QAbstractItemModelTester tester(rows,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(rows, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(rows, &QAbstractItemModel::rowsInserted);
        QSignalSpy removals(rows, &QAbstractItemModel::rowsRemoved);

        BrowseResponse first = page({});
        first.items = {row("a", daysAgo(1)), row("b", "1999-05-01")};
        // Two of four rows are loaded, which is why the model can fetch more.
        first.total = 4;
        f.load(first);
        QCOMPARE(resets.count(), 1);
        QCOMPARE(rows->rowCount(), 2);
        // Without a role, data() gives the display text, here the title.
        QCOMPARE(rows->index(0).data().toString(), "A");
        QCOMPARE(rows->index(1).data(ListRowsModel::IdRole).toString(), "b");
        QCOMPARE(rows->index(1).data(ListRowsModel::RowRole).value<BrowseRow>().id, "b");
        // Nothing was selected by hand: the load itself selected the first row.
        QVERIFY(rows->index(0).data(ListRowsModel::SelectedRole).toBool());
        QCOMPARE(rows->index(1).data(ListRowsModel::GroupLabelRole).toString(), "1999");
        QVERIFY(rows->index(1).data(ListRowsModel::GroupStartRole).toBool());

        // The view asks for the next page when it reaches the end; the page inserts rows.
        QVERIFY(rows->canFetchMore({}));
        rows->fetchMore({});
        // While the page is on its way the model offers no more, so a view that keeps asking
        // starts no second request.
        QVERIFY(!rows->canFetchMore({}));
        BrowseResponse next = page({});
        next.items = {row("c", "1999-03-01"), row("d", "1999-02-01")};
        f.api.browseCalls.last()->answer(next);
        QCOMPARE(resets.count(), 1);
        QCOMPARE(inserts.count(), 1);
        // The arguments are the first and last new index: two rows were there, so the page takes 2
        // to 3.
        QCOMPARE(inserts[0][1].toInt(), 2);
        QCOMPARE(inserts[0][2].toInt(), 3);
        // Row 2 follows b in the same 1999 group, so the heading is not started again at the
        // border between pages.
        QVERIFY(!rows->index(2).data(ListRowsModel::GroupStartRole).toBool());
        QCOMPARE(rows->index(3).data(ListRowsModel::GroupLabelRole).toString(), "1999");
        // All four of the total are loaded now.
        QVERIFY(!rows->canFetchMore({}));

        // Selection repaints the two rows concerned.
        QSignalSpy changes(rows, &QAbstractItemModel::dataChanged);
        list.setSelection("c");
        // One for a, which loses the selection, and one for c, which gains it.
        QCOMPARE(changes.count(), 2);
        QVERIFY(!rows->index(0).data(ListRowsModel::SelectedRole).toBool());
        QVERIFY(rows->index(2).data(ListRowsModel::SelectedRole).toBool());

        const auto removed = list.remove("b");
        QCOMPARE(removals.count(), 1);
        // Undoing the removal is announced as one more insertion, not as a reset, so the count of
        // insertions goes from one to two.
        list.putBack(removed->row, removed->index);
        QCOMPARE(inserts.count(), 2);

        // A reload resets once.
        f.load(page({"x"}));
        // The second reset, after that of the first load: four rows are replaced by one.
        QCOMPARE(resets.count(), 2);
        QCOMPARE(rows->rowCount(), 1);
    }
};

QTEST_GUILESS_MAIN(TestListEdits)
#include "tst_listedits.moc"
