/*
 * Checks that a RowGroupIndex gives the same headed groups whether its rows arrive page by page,
 * are edited one at a time, or are all grouped in one pass. Both sides of each comparison get the
 * same fixed time and locale, so the headings depend on neither the day nor the machine. One test
 * takes groupByWhen as its reference, another takes a freshly built index, and a third spells the
 * headings out, which catches a mistake the first two would share. The index is handed the
 * caller's list on each call, so a test must edit its own list and the index in step.
 */
#include "records/mavixdate.h"
#include "state/rowgroupindex.h"

#include "listtesting.h"

#include <QTest>

using namespace mavix;
using namespace mavix::test;

namespace {

// A Monday. The day before and the Saturday before that are both expected under "This week", so
// that heading is not tied to the calendar week.
const QDateTime now(QDate(2024, 5, 20), QTime(12, 0), QTimeZone::utc());

Calendar pinnedCalendar()
{
    Calendar calendar;
    calendar.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return calendar;
}

// Rows whose headings come back after others, repeat, and are missing.
QList<BrowseRow> mixedRows()
{
    // Groups are runs of neighbouring rows: rows 1 and 2 share March, row 5 opens a second March
    // after 2021, and rows 7 and 8, a bad date and an empty one, share the group without a
    // heading.
    const QStringList dates {MavixDate::isoString(now.addDays(-1)),
                             "2024-03-02",
                             "2024-03-01",
                             "",
                             "2021-01-01",
                             "2024-03-05",
                             MavixDate::isoString(now.addDays(-2)),
                             "not a date",
                             "",
                             "2020-06-01"};
    QList<BrowseRow> rows;
    for (qsizetype i = 0; i < dates.size(); ++i) {
        // The id is the row's first position, so the texts from describe still tell which row is
        // meant after others are taken out.
        BrowseRow r = row(QString::number(i), dates.at(i));
        // The same dates in reverse, so row 0 was saved yesterday but last saved in 2020. An index
        // that read the wrong date for its sort would give other groups.
        r.lastSavedAt = dates.at(dates.size() - 1 - i);
        rows.append(r);
    }
    return rows;
}

// One text per group, as in "March:1,2"; a group without a heading starts with the colon, as in
// ":7,8".
QStringList describe(const QList<RowGroup> &groups)
{
    QStringList texts;
    for (const RowGroup &group : groups)
        texts.append(group.label + ":" + ids(group.rows).join(','));
    return texts;
}

// What differs between the index and one built afresh over the rows; empty when nothing does.
QString differenceFromFresh(RowGroupIndex &index, const QList<BrowseRow> &rows)
{
    // Sorted by savedDesc, so the index under test must have been made with that sort too.
    RowGroupIndex fresh(ListSort::savedDesc, now, pinnedCalendar());
    fresh.extend(rows);
    // Compared first, because the loop below asks for each position up to rows.size().
    if (index.rowCount() != rows.size())
        return QStringLiteral("%1 rows, not %2").arg(index.rowCount()).arg(rows.size());
    for (qsizetype row = 0; row < rows.size(); ++row) {
        if (index.groupOfRow(row) != fresh.groupOfRow(row)
            || index.labelOfRow(row) != fresh.labelOfRow(row)
            || index.startsGroup(row) != fresh.startsGroup(row))
            return QStringLiteral("row %1").arg(row);
    }
    const QStringList groups = describe(index.groups(rows));
    const QStringList expected = describe(fresh.groups(rows));
    return groups == expected ? QString() : groups.join(' ') + " / " + expected.join(' ');
}

} // namespace

class TestRowGroupIndex : public QObject
{
    Q_OBJECT

private slots:
    void growingByPagesGroupsAsAllAtOnce_data()
    {
        QTest::addColumn<std::optional<ListSort>>("sort");
        QTest::addColumn<qsizetype>("pageSize");
        using Sort = std::optional<ListSort>;
        // mixedRows has ten rows. Pages of 1 cut both two-row runs, so a new row has to join the
        // last group; pages of 3 end with a single row; 10 takes everything at once.
        for (qsizetype pageSize : {1, 3, 10}) {
            const QByteArray size = QByteArray::number(pageSize);
            QTest::newRow("saved, pages of " + size) << Sort(ListSort::savedDesc) << pageSize;
            QTest::newRow("last saved, pages of " + size) << Sort(ListSort::lastSaved) << pageSize;
            QTest::newRow("title, pages of " + size) << Sort(ListSort::title) << pageSize;
            QTest::newRow("no sort, pages of " + size) << Sort() << pageSize;
        }
    }
    void growingByPagesGroupsAsAllAtOnce()
    {
        QFETCH(std::optional<ListSort>, sort);
        QFETCH(qsizetype, pageSize);
        const QList<BrowseRow> all = mixedRows();
        RowGroupIndex index(sort, now, pinnedCalendar());
        QList<BrowseRow> shown;
        while (shown.size() < all.size()) {
            shown.append(all.mid(shown.size(), pageSize));
            // Gets all rows so far, not just the new page; rows already taken in must not be
            // counted twice, which the row count at the end checks.
            index.extend(shown);
            // Building the groups between pages must not change the outcome.
            QCOMPARE(describe(index.groups(shown)),
                     describe(groupByWhen(shown, sort, now, pinnedCalendar())));
        }
        const QList<RowGroup> expected = groupByWhen(all, sort, now, pinnedCalendar());
        // Runs on across the groups while i restarts in each, so it is the position in the whole
        // list.
        qsizetype row = 0;
        for (qsizetype group = 0; group < expected.size(); ++group) {
            for (qsizetype i = 0; i < expected.at(group).rows.size(); ++i, ++row) {
                QCOMPARE(index.groupOfRow(row), group);
                QCOMPARE(index.labelOfRow(row), expected.at(group).label);
                QCOMPARE(index.startsGroup(row), i == 0);
            }
        }
        QCOMPARE(index.rowCount(), all.size());
    }

    // Every row taken out and put back, and every row put in at every place: the headings are
    // those of grouping the rows afresh (groups emptied, joined and split).
    void takingRowsOutAndPuttingThemInGroupsAsAfresh()
    {
        const QList<BrowseRow> all = mixedRows();
        for (qsizetype row = 0; row < all.size(); ++row) {
            RowGroupIndex index(ListSort::savedDesc, now, pinnedCalendar());
            // The groups are asked for before the removal, so the edit has to correct groups
            // already built. The index called grown below is edited without that call.
            index.extend(all);
            (void)index.groups(all);
            QList<BrowseRow> rows = all;
            rows.removeAt(row);
            index.removeRow(row);
            QVERIFY2(
                differenceFromFresh(index, rows).isEmpty(),
                qPrintable(QString("out %1: %2").arg(row).arg(differenceFromFresh(index, rows))));
            // Nine rows are left, so there are ten places, the one after the last row included.
            // Putting row 4 (2021) between rows 1 and 2 splits March in two.
            for (qsizetype at = 0; at <= rows.size(); ++at) {
                RowGroupIndex grown(ListSort::savedDesc, now, pinnedCalendar());
                grown.extend(rows);
                QList<BrowseRow> more = rows;
                more.insert(at, all.at(row));
                grown.insertRow(at, all.at(row));
                QVERIFY2(differenceFromFresh(grown, more).isEmpty(),
                         qPrintable(QString("row %1 in at %2: %3")
                                        .arg(row)
                                        .arg(at)
                                        .arg(differenceFromFresh(grown, more))));
            }
        }
    }

    void headingsOfMixedRows()
    {
        RowGroupIndex index(ListSort::savedDesc, now, pinnedCalendar());
        const QList<BrowseRow> rows = mixedRows();
        index.extend(rows);
        // Dates in the current year are headed by month alone, older ones by year alone, and a
        // heading that comes back starts a new group instead of joining the earlier one.
        QCOMPARE(describe(index.groups(rows)),
                 (QStringList {"This week:0", "March:1,2", ":3", "2021:4", "March:5", "This week:6",
                               ":7,8", "2020:9"}));
    }

    void noRowsNoGroups()
    {
        RowGroupIndex index(ListSort::title, now, pinnedCalendar());
        index.extend({});
        QVERIFY(index.groups({}).isEmpty());
        // Row 0 does not exist here: a position past the end is answered with false and an empty
        // label.
        QVERIFY(!index.startsGroup(0));
        QCOMPARE(index.labelOfRow(0), QString());
    }
};

QTEST_GUILESS_MAIN(TestRowGroupIndex)
#include "tst_rowgroupindex.moc"
