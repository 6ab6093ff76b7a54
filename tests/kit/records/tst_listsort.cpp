/*
 * Checks the list orders and the grouping of rows under time headings. A ListSort is read from its
 * raw word, a view supplies a default, and groupByWhen() uses the sort to choose which of a row's
 * dates decides its heading: "This week", a month name, a year, or nothing. The current time and
 * the calendar are passed in, so the results don't depend on the machine's clock, zone or
 * language. Rows are taken in the order given; grouping never sorts them.
 */
#include "records/listsort.h"
#include "records/rowgroup.h"
#include "records/viewid.h"

#include "recordtesting.h"

#include <QTest>

using namespace mavix;

namespace {

// The fixed "now" that expected labels are worked out from. The month names, the year limit and
// the dates written in the rows all depend on it, so moving it means going through them again.
const QDateTime now(QDate(2024, 6, 15), QTime(12, 0), Qt::UTC);

// The calendar decides the zone in which dates are judged and the language of month names. Tests
// change one part at a time and keep the rest from here.
Calendar pinned(const char *locale = "en_US")
{
    return Calendar {QStringLiteral("gregorian"), QTimeZone::utc(),
                     QLocale(QString::fromLatin1(locale))};
}

// A row with the three dates that grouping reads; a null original leaves the key out.
BrowseRow row(const QString &id, const QString &firstSaved, const QString &lastSaved = "2020-01-01",
              const QString &originalAdded = QString())
{
    // The default last save is in 2020, far from the dates the tests expect, so grouping by the
    // wrong date would show up as "2020".
    QJsonObject json {{"id", id},
                      {"kind", "link"},
                      {"state", "active"},
                      {"first_saved_at", firstSaved},
                      {"last_saved_at", lastSaved},
                      {"save_count", 1},
                      {"content_rating", "general"},
                      {"status", "read"}};
    if (!originalAdded.isNull())
        json.insert("original_added_at", originalAdded);
    return BrowseRow::decode(json);
}

// Keeps the milliseconds, which the row one millisecond short of a week needs; without them its
// instant would be altered.
QString stamp(const QDateTime &instant)
{
    return instant.toUTC().toString(Qt::ISODateWithMs);
}

// "label: id id | label: id" for comparing groups in one line.
QString describe(const QList<RowGroup> &groups)
{
    // A group without a label still prints its colon, which is why undated groups appear as ": a
    // b" in the expected texts.
    QStringList parts;
    for (const RowGroup &group : groups) {
        QStringList ids;
        for (const BrowseRow &r : group.rows)
            ids.append(r.id);
        parts.append(group.label + QLatin1String(": ") + ids.join(QLatin1Char(' ')));
    }
    return parts.join(QLatin1String(" | "));
}

using OptionalSort = std::optional<ListSort>;

} // namespace

// Needed to use the optional sort as a data column. An empty OptionalSort() stands for "no such
// sort".
Q_DECLARE_METATYPE(OptionalSort)

class TestListSort : public QObject
{
    Q_OBJECT

private slots:
    void rawValues_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<OptionalSort>("sort");
        QTest::newRow("saved_desc") << "saved_desc" << OptionalSort(ListSort::savedDesc);
        QTest::newRow("saved_asc") << "saved_asc" << OptionalSort(ListSort::savedAsc);
        QTest::newRow("added_desc") << "added_desc" << OptionalSort(ListSort::addedDesc);
        QTest::newRow("added_asc") << "added_asc" << OptionalSort(ListSort::addedAsc);
        QTest::newRow("last_saved") << "last_saved" << OptionalSort(ListSort::lastSaved);
        QTest::newRow("title") << "title" << OptionalSort(ListSort::title);
        QTest::newRow("opened") << "opened" << OptionalSort(ListSort::opened);
        QTest::newRow("capital letter") << "Saved_desc" << OptionalSort();
        QTest::newRow("other word") << "newest" << OptionalSort();
        QTest::newRow("empty") << "" << OptionalSort();
        QTest::newRow("padded") << " title" << OptionalSort();
    }
    // Raw words must match exactly, without trimming or ignoring case. For those that do, raw()
    // and id() both give back the same word.
    void rawValues()
    {
        QFETCH(QString, raw);
        QFETCH(OptionalSort, sort);
        QCOMPARE(ListSort::fromRaw(raw), sort);
        if (sort) {
            QCOMPARE(sort->raw(), raw);
            QCOMPARE(sort->id(), raw);
        }
    }

    void labelsAndOrder()
    {
        QStringList labels;
        for (ListSort sort : ListSort::allCases())
            labels.append(sort.label());
        QCOMPARE(
            labels,
            (QStringList {"Saved at source, newest", "Saved at source, oldest",
                          "Added to Mavix, newest", "Added to Mavix, oldest", "Last saved again",
                          QString::fromUtf8("Title A\u2013Z"), "Most opened"}));
        // The hash is that of the raw word, so it does not depend on the position of the sort in
        // allCases().
        QCOMPARE(qHash(ListSort(ListSort::title)), qHash(QStringLiteral("title")));
    }

    // "viewed" has no default sort at all, "recent" goes by the date added, and the other views
    // listed go by the date saved at the source.
    void defaults_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<OptionalSort>("sort");
        QTest::newRow("recent") << "recent" << OptionalSort(ListSort::addedDesc);
        QTest::newRow("viewed") << "viewed" << OptionalSort();
        QTest::newRow("everything") << "everything" << OptionalSort(ListSort::savedDesc);
        QTest::newRow("trash") << "trash" << OptionalSort(ListSort::savedDesc);
        QTest::newRow("topic") << "topic:T1" << OptionalSort(ListSort::savedDesc);
        QTest::newRow("import folder")
            << "folder:01HZX3K4M5N6P7Q8R9S0T1V2W3/News" << OptionalSort(ListSort::savedDesc);
    }
    void defaults()
    {
        QFETCH(QString, view);
        QFETCH(OptionalSort, sort);
        const auto parsed = ViewID::fromRaw(view);
        // Stops the test here if the view id is not recognised; the next line would otherwise
        // dereference an empty optional.
        QVERIFY(parsed);
        QCOMPARE(ListSort::defaultFor(*parsed), sort);
    }

    void noRowsGiveNoGroups()
    {
        QCOMPARE(groupByWhen({}, std::nullopt, now, pinned()).size(), 0);
        for (ListSort sort : ListSort::allCases())
            QCOMPARE(groupByWhen({}, sort, now, pinned()).size(), 0);
    }

    void undatedOrdersGiveOneGroup_data()
    {
        QTest::addColumn<OptionalSort>("sort");
        QTest::newRow("title") << OptionalSort(ListSort::title);
        QTest::newRow("opened") << OptionalSort(ListSort::opened);
    }
    void undatedOrdersGiveOneGroup()
    {
        QFETCH(OptionalSort, sort);
        // By date these three would fall under "This week", no label and "2019". One group in the
        // given order shows that these sorts ignore dates.
        const QList<BrowseRow> rows {row("a", "2024-06-14"), row("b", "soon"),
                                     row("c", "2019-01-01")};
        const auto groups = groupByWhen(rows, sort, now, pinned());
        QCOMPARE(describe(groups), ": a b c");
        // An id is the label followed by the first row's id; with an empty label only "a" remains.
        QCOMPARE(groups.first().id(), "a");
    }

    // Saved sorts, and no sort, use the original date and fall back to the first save when there
    // is none. Added sorts use the first save even when an original date exists, and lastSaved
    // uses the last save.
    void dateFollowsTheSort_data()
    {
        QTest::addColumn<OptionalSort>("sort");
        QTest::addColumn<bool>("withOriginal");
        QTest::addColumn<QString>("label");
        QTest::newRow("saved, newest") << OptionalSort(ListSort::savedDesc) << true << "2023";
        QTest::newRow("saved, oldest") << OptionalSort(ListSort::savedAsc) << true << "2023";
        QTest::newRow("no sort") << OptionalSort() << true << "2023";
        QTest::newRow("saved, no original")
            << OptionalSort(ListSort::savedDesc) << false << "March";
        QTest::newRow("added ignores original")
            << OptionalSort(ListSort::addedDesc) << true << "March";
        QTest::newRow("added, oldest") << OptionalSort(ListSort::addedAsc) << true << "March";
        QTest::newRow("last saved") << OptionalSort(ListSort::lastSaved) << true << "This week";
    }
    void dateFollowsTheSort()
    {
        QFETCH(OptionalSort, sort);
        QFETCH(bool, withOriginal);
        QFETCH(QString, label);
        // The three dates lead to three different labels: original to "2023", first save to
        // "March", last save to "This week". The label therefore tells which date was read.
        const BrowseRow r = row("a", "2024-03-05T10:00:00Z", "2024-06-14 09:00:00",
                                withOriginal ? QStringLiteral("2023-01-01") : QString());
        QCOMPARE(describe(groupByWhen({r}, sort, now, pinned())), label + ": a");
    }

    // The rules apply in order: less than a week old, or in the future, is "This week"; otherwise
    // the current year gives the month name and an earlier year gives its number. A date that
    // can't be read gives an empty label.
    void labels_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("label");
        QTest::newRow("6 days 23 hours ago")
            << stamp(now.addSecs(-(6 * 86400 + 23 * 3600))) << "en_US"
            << "This week";
        // One week is 604800 seconds, or 604800000 milliseconds. At 604799999 the row is still
        // inside; the next one, at exactly a week, is already outside and falls back to its month,
        // June.
        QTest::newRow("a millisecond short of a week") << stamp(now.addMSecs(-604799999)) << "en_US"
                                                       << "This week";
        QTest::newRow("exactly a week ago") << stamp(now.addSecs(-604800)) << "en_US"
                                            << "June";
        QTest::newRow("in the future") << stamp(now.addDays(30)) << "en_US"
                                       << "This week";
        // The week test comes before the year test, so a date in 2025 is "This week" and not
        // "2025".
        QTest::newRow("next year") << "2025-02-01"
                                   << "en_US"
                                   << "This week";
        QTest::newRow("earlier month") << "2024-01-10T08:00:00Z"
                                       << "en_US"
                                       << "January";
        QTest::newRow("month in German") << "2024-03-05"
                                         << "de_DE" << QString::fromUtf8("März");
        QTest::newRow("last year") << "2023-12-31T23:59:59Z"
                                   << "en_US"
                                   << "2023";
        // The year must be written as plain digits. Formatting it as a number in a German locale
        // could give "1.999".
        QTest::newRow("long ago, no separator") << "1999-05-05"
                                                << "de_DE"
                                                << "1999";
        QTest::newRow("empty date") << ""
                                    << "en_US"
                                    << "";
        QTest::newRow("unreadable date") << "March 5"
                                         << "en_US"
                                         << "";
    }
    void labels()
    {
        QFETCH(QString, date);
        QFETCH(QString, locale);
        QFETCH(QString, label);
        const auto groups = groupByWhen({row("a", date)}, ListSort::addedDesc, now,
                                        pinned(locale.toLatin1().constData()));
        QCOMPARE(groups.size(), 1);
        QCOMPARE(groups.first().label, label);
    }

    // m3 is from March like m1 and m2, but a row from this week stands between them, so it opens a
    // second "March" group. Merging by label alone would move rows out of the list's order.
    void onlyNeighboursMerge()
    {
        const QList<BrowseRow> rows {row("m1", "2024-03-01"), row("m2", "2024-03-20"),
                                     row("w", "2024-06-14"), row("m3", "2024-03-02")};
        const auto groups = groupByWhen(rows, ListSort::addedDesc, now, pinned());
        QCOMPARE(describe(groups), "March: m1 m2 | This week: w | March: m3");
        QCOMPARE(groups[0].id(), "Marchm1");
        // Two groups can have the same label, so the first row's id is what keeps their ids apart.
        QCOMPARE(groups[2].id(), "Marchm3");
    }

    // Unreadable dates share the empty label, whether the text is blank or nonsense, and follow
    // the same rule: a and b merge, d and e merge, but c keeps the two pairs apart.
    void undatedRowsMergeWithEachOther()
    {
        const QList<BrowseRow> rows {row("a", ""), row("b", "soon"), row("c", "2024-06-14"),
                                     row("d", "x"), row("e", "y")};
        QCOMPARE(describe(groupByWhen(rows, ListSort::addedAsc, now, pinned())),
                 ": a b | This week: c | : d e");
        // A missing original date falls back to the first save, which is unreadable here.
        QCOMPARE(describe(groupByWhen({row("f", "nope")}, ListSort::savedDesc, now, pinned())),
                 ": f");
    }

    // With no first row to take an id from, the label alone must do; reading the first row without
    // a check would fail here.
    void groupIdWithoutRows() { QCOMPARE((RowGroup {"2023", {}}).id(), "2023"); }

    void yearsAreJudgedInTheCalendarsZone()
    {
        // 23:30 UTC on 31 December 2023 is January 2024 in Tokyo.
        Calendar tokyo = pinned("en_US");
        tokyo.timeZone = QTimeZone("Asia/Tokyo");
        const BrowseRow r = row("a", "2023-12-31T23:30:00Z");
        QCOMPARE(groupByWhen({r}, ListSort::addedDesc, now, tokyo).first().label, "January");
        // The same row in UTC is the control: only the zone differs, so the change from "January"
        // to "2023" comes from the calendar.
        QCOMPARE(groupByWhen({r}, ListSort::addedDesc, now, pinned()).first().label, "2023");
    }

    void yearsAreTheCalendarsEraAndYear()
    {
        // 1994 is Heisei 6 and 2024 Reiwa 6: the same year number in another era.
        Calendar japanese = pinned("en_US");
        japanese.identifier = "japanese";
        const QList<BrowseRow> rows {row("a", "2024-03-05"), row("b", "1994-03-05")};
        // Both rows are dated 5 March. If only the year number were compared, 6 would equal 6 and
        // the result would be "March: a b". Counting the era puts b in an earlier year, labelled
        // with its number, "6".
        QCOMPARE(describe(groupByWhen(rows, ListSort::addedDesc, now, japanese)),
                 "March: a | 6: b");
    }

    void monthGroupsSpeakTheCalendarsLanguage()
    {
        QList<BrowseRow> rows;
        // Days are padded to two digits, since "2024-02-1" would not be a valid ISO date. The
        // whole month lies more than a week before now, so its rows get a month label.
        for (int day = 1; day <= 28; ++day)
            rows.append(row(QString::number(day),
                            QStringLiteral("2024-02-%1").arg(day, 2, 10, QLatin1Char('0'))));
        const Calendar calendar = pinned("sv_SE");
        // "februari: " is exactly ten characters, so the cut keeps the label and its separator and
        // drops the 28 ids.
        QCOMPARE(describe(groupByWhen(rows, ListSort::addedDesc, now, calendar)).left(10),
                 "februari: ");
    }
};

QTEST_GUILESS_MAIN(TestListSort)
#include "tst_listsort.moc"
