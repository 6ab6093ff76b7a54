/*
 * Pins down the plain calculations behind the insights: grouping by kind, percentages, sizes,
 * paging, filtering by year and the order of tabs. The functions take values and return values, so
 * each test passes a small input and compares the result without a log, clock or service. Most
 * rows sit on a boundary such as a rounding half, a minimum count, a zero divisor or the ends of
 * the qint64 range. The helpers build numbered or dated cards and shorten a list to its ids, so an
 * expected page reads as one string.
 */
#include "insights/insightsmath.h"

#include <QTest>

using namespace mavix;
using Summary = InsightsMain::YearSummary;

namespace {

// The ids count up from c0, so an id in an expected page is also the card's position in the full
// list.
QList<InsightCard> cards(int count)
{
    QList<InsightCard> list;
    for (int i = 0; i < count; ++i) {
        InsightCard card;
        card.id = QStringLiteral("c%1").arg(i);
        card.title = card.id;
        list.append(card);
    }
    return list;
}

QString ids(const QList<InsightCard> &list)
{
    QStringList parts;
    for (const InsightCard &card : list)
        parts.append(card.id);
    return parts.join(QLatin1Char(','));
}

// Passing std::nullopt gives a card without a date, which pastYearsOnly() treats differently from
// a dated one.
InsightCard cardAt(const char *id, std::optional<QString> at)
{
    InsightCard card;
    card.id = QString::fromLatin1(id);
    card.title = card.id;
    card.at = std::move(at);
    return card;
}

// listID() accepts this local type, so it needs nothing from a list beyond an id and a name.
struct List
{
    QString id;
    QString name;
};

} // namespace

// Kinds, shares and the pages of the insights.
class TestInsightsMath : public QObject
{
    Q_OBJECT

private slots:
    void kindSlotsAreTheEightChartKindsInOrder()
    {
        const QStringList expected
            = {"articles", "apps", "code", "products", "docs", "shops", "videos", "places"};
        QCOMPARE(InsightsMath::kindSlots(), expected);
        // Equal addresses mean that both calls return a reference to the same list, not a fresh
        // copy.
        QCOMPARE(&InsightsMath::kindSlots(), &InsightsMath::kindSlots());
    }

    void kindNames_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::newRow("slot") << "articles"
                              << "Articles";
        QTest::newRow("last slot") << "places"
                                   << "Places";
        QTest::newRow("named, not a slot") << "papers"
                                           << "Papers";
        QTest::newRow("audio") << "audio"
                               << "Audio";
        QTest::newRow("other") << "other"
                               << "Other";
        // The lookup is case-sensitive, so even the display name "Articles" is unknown as a kind
        // and falls back to "Other".
        QTest::newRow("other case") << "Articles"
                                    << "Other";
        QTest::newRow("unknown") << "podcasts"
                                 << "Other";
        QTest::newRow("empty") << ""
                               << "Other";
    }
    void kindNames()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QCOMPARE(InsightsMath::kindName(kind), name);
    }

    void foldKinds_data()
    {
        using Kinds = QList<InsightsMath::KindCount>;
        QTest::addColumn<Kinds>("kinds");
        QTest::addColumn<Kinds>("folded");
        // Slots come out in slot order and "other" last. "podcasts" is no slot, so its 2 joins the
        // 1 of "other" and makes 3; "apps" with 0 disappears.
        QTest::newRow("example")
            << Kinds {{"videos", 3}, {"podcasts", 2}, {"articles", 5}, {"other", 1}, {"apps", 0}}
            << Kinds {{"articles", 5}, {"videos", 3}, {"other", 3}};
        QTest::newRow("empty") << Kinds() << Kinds();
        QTest::newRow("capitalised slot is other")
            << Kinds {{"Articles", 2}, {"articles", 1}} << Kinds {{"articles", 1}, {"other", 2}};
        // Zero is judged after adding up: 4 and -4 cancel, so "code" goes although neither entry
        // was zero.
        QTest::newRow("sum of zero left out")
            << Kinds {{"code", 4}, {"code", -4}, {"docs", 1}} << Kinds {{"docs", 1}};
        QTest::newRow("slot order") << Kinds {{"places", 1}, {"other", 1}, {"apps", 1}}
                                    << Kinds {{"apps", 1}, {"places", 1}, {"other", 1}};
        // The sum stops at the largest qint64; plain signed addition would overflow, which is
        // undefined in C++.
        QTest::newRow("huge sums saturate")
            << Kinds {{"apps", std::numeric_limits<qint64>::max()}, {"apps", 5}}
            << Kinds {{"apps", std::numeric_limits<qint64>::max()}};
    }
    void foldKinds()
    {
        QFETCH(QList<InsightsMath::KindCount>, kinds);
        QFETCH(QList<InsightsMath::KindCount>, folded);
        QCOMPARE(InsightsMath::foldKinds(kinds), folded);
    }

    // The limit applies to the year's total: 2 is dropped, 3 is kept. Kept years come back
    // unchanged, even with an unknown kind or with no kinds at all.
    void kindsByYearKeepsYearsOfThreeOrMore()
    {
        const QList<Summary> years = {{"2020", 2, 0, {{"videos", 2}}},
                                      {"2021", 3, 0, {{"Podcasts", 3}}},
                                      {"2022", 10, 1, {}}};
        QCOMPARE(InsightsMath::kindsByYear(years), (QList<Summary> {years[1], years[2]}));
    }

    // Halves round up: 1 of 8 is 12.5 and gives 13, 1 of 200 is 0.5 and gives 1. A whole of zero
    // or less gives 0 instead of a division. A result too large for qint64 stops at its maximum.
    void percentages_data()
    {
        QTest::addColumn<qint64>("part");
        QTest::addColumn<qint64>("whole");
        QTest::addColumn<qint64>("percent");
        QTest::newRow("1 of 8 rounds half up") << qint64(1) << qint64(8) << qint64(13);
        QTest::newRow("1 of 3") << qint64(1) << qint64(3) << qint64(33);
        QTest::newRow("2 of 3") << qint64(2) << qint64(3) << qint64(67);
        QTest::newRow("1 of 200") << qint64(1) << qint64(200) << qint64(1);
        QTest::newRow("whole 0") << qint64(5) << qint64(0) << qint64(0);
        QTest::newRow("whole negative") << qint64(5) << qint64(-2) << qint64(0);
        QTest::newRow("part far above whole") << std::numeric_limits<qint64>::max() << qint64(1)
                                              << std::numeric_limits<qint64>::max();
    }
    void percentages()
    {
        QFETCH(qint64, part);
        QFETCH(qint64, whole);
        QFETCH(qint64, percent);
        QCOMPARE(InsightsMath::percent(part, whole), percent);
        InsightsMain::Totals totals;
        totals.dead = part;
        totals.items = whole;
        // The same rows serve deadShare(), which must be the percentage of dead among items.
        QCOMPARE(InsightsMath::deadShare(totals), percent);
    }

    // Sizes run from 12 to 22 in proportion to the largest count: 20 of 40 gives 12 + 10 * 0.5 =
    // 17. A largest count of 0 must not lead to a division by zero; the result is then the full
    // size.
    void cloudSizes()
    {
        QCOMPARE(InsightsMath::cloudSize(40, 40), 22.0);
        QCOMPARE(InsightsMath::cloudSize(0, 40), 12.0);
        QCOMPARE(InsightsMath::cloudSize(20, 40), 17.0);
        QCOMPARE(InsightsMath::cloudSize(1, 0), 22.0);
    }

    void pastYearsOnly()
    {
        QCOMPARE(InsightsMath::pastYearsOnly(std::nullopt, "2025").has_value(), false);
        InsightsDay day;
        day.mmdd = QStringLiteral("0301");
        // Deliberately unequal to the sum of the years, to show that the total is worked out anew
        // and not carried over.
        day.total = 99;
        day.years = {{"2019", 2}, {"2024", 3}, {"2025", 4}, {"2026", 5}};
        day.picks = {cardAt("old", "2019-03-01"), cardAt("now", "2025-03-01"),
                     cardAt("none", std::nullopt), cardAt("later", "2030-03-01T00:00:00Z")};
        const std::optional<InsightsDay> past = InsightsMath::pastYearsOnly(day, "2025");
        QVERIFY(past);
        QCOMPARE(past->mmdd, day.mmdd);
        // The list of years is left whole, including 2025 and later. Only the total, 2 + 3 = 5,
        // and the picks are cut to the years before 2025.
        QCOMPARE(past->years, day.years);
        QCOMPARE(past->total, 5);
        // A card without a date can't be placed in a year and stays; those of 2025 and 2030 go.
        QCOMPARE(ids(past->picks), QStringLiteral("old,none"));
    }

    // A page holds up to three cards and starts at shuffle * 3 modulo the count, wrapping at the
    // end. With 7 cards, shuffle 2 starts at 6 and shuffle 3 at 9 - 7 = 2. A page never repeats a
    // card, so two cards give a page of two.
    void rediscoverPages_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<qint64>("shuffle");
        QTest::addColumn<QString>("page");
        QTest::newRow("7 cards, shuffle 0") << 7 << qint64(0) << "c0,c1,c2";
        QTest::newRow("7 cards, shuffle 1") << 7 << qint64(1) << "c3,c4,c5";
        QTest::newRow("7 cards, shuffle 2") << 7 << qint64(2) << "c6,c0,c1";
        QTest::newRow("7 cards, shuffle 3") << 7 << qint64(3) << "c2,c3,c4";
        QTest::newRow("2 cards, shuffle 1") << 2 << qint64(1) << "c1,c0";
        QTest::newRow("1 card") << 1 << qint64(5) << "c0";
        QTest::newRow("3 cards, any shuffle") << 3 << qint64(4) << "c0,c1,c2";
        QTest::newRow("empty") << 0 << qint64(2) << "";
        // The start must not be negative: -3 modulo 7 has to become 4, whereas the C++ remainder
        // would be -3.
        QTest::newRow("negative shuffle steps back") << 7 << qint64(-1) << "c4,c5,c6";
        // Three times this shuffle does not fit qint64, so it has to be reduced first. The largest
        // value is a multiple of 7 and starts at 0; the smallest leaves 6, and 6 * 3 = 18 starts
        // at 4.
        QTest::newRow("largest shuffle") << 7 << std::numeric_limits<qint64>::max() << "c0,c1,c2";
        QTest::newRow("smallest shuffle") << 7 << std::numeric_limits<qint64>::min() << "c4,c5,c6";
    }
    void rediscoverPages()
    {
        QFETCH(int, count);
        QFETCH(qint64, shuffle);
        QFETCH(QString, page);
        QCOMPARE(ids(InsightsMath::rediscoverPage(cards(count), shuffle)), page);
    }

    // Years with fewer than five items are left out: 2018 with 4 goes, 2020 with 5 stays. The
    // second value is the rounded percentage; the third is the same but at least 1, as 2020 shows
    // with 0 and 1.
    void rotRows()
    {
        const QList<Summary> years
            = {{"2018", 4, 4, {}}, {"2019", 80, 12, {}}, {"2020", 5, 0, {}}, {"2021", 8, 1, {}}};
        const QList<InsightsMath::RotRow> expected = {
            {"2019", 15, 15, "2019: 12 of 80 gone"},
            {"2020", 0, 1, "2020: 0 of 5 gone"},
            {"2021", 13, 13, "2021: 1 of 8 gone"},
        };
        QCOMPARE(InsightsMath::rotRows(years), expected);
        QCOMPARE(InsightsMath::rotRows({}), QList<InsightsMath::RotRow>());
    }

    void listByName()
    {
        const QList<List> lists = {{"l1", "Reading"}, {"l2", "Straße"}, {"l3", "reading"}};
        // Case is ignored, so both "Reading" and "reading" match; the first in the list wins.
        QCOMPARE(InsightsMath::listID("READING", lists), QStringLiteral("l1"));
        QCOMPARE(InsightsMath::listID("straße", lists), QStringLiteral("l2"));
        QCOMPARE(InsightsMath::listID("Watching", lists), std::nullopt);
        QCOMPARE(InsightsMath::listID("reading", QList<List>()), std::nullopt);
    }

    // Known names lead in a fixed order that is not alphabetical, as "tech" before "places" shows;
    // the others follow sorted. The repeated "tech" appears once.
    void entityTabOrder()
    {
        QCOMPARE(InsightsMath::entityTabs({"zeta", "places", "tech", "alpha", "companies", "tech"}),
                 (QStringList {"companies", "tech", "places", "alpha", "zeta"}));
        QCOMPARE(InsightsMath::entityTabs({"technologies", "people"}),
                 (QStringList {"people", "technologies"}));
        QCOMPARE(InsightsMath::entityTabs({}), QStringList());
    }

    void ownNotesOnly()
    {
        InsightsMain::Messages messages;
        // With no messages at all both counts are 0 and equal, which counts as all self.
        QVERIFY(InsightsMath::messagesAreAllSelf(messages));
        messages.items = 4;
        messages.selfNotes = 3;
        QVERIFY(!InsightsMath::messagesAreAllSelf(messages));
    }
};

QTEST_GUILESS_MAIN(TestInsightsMath)
#include "tst_insightsmath.moc"
