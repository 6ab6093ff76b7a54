/*
 * Pins the texts that InsightsMath builds for durations, ages, dates, channels and languages. Most
 * tests are pairs in which a _data() slot fills a table and the slot of the same name checks one
 * row per run. The current moment is passed in as a fixed UTC value, so the ages do not depend on
 * when the tests run.
 */
#include "insights/insightsmath.h"

#include <QTest>

using namespace mavix;

namespace {

// The hour defaults to 10, so relativeTimes() measures its stamps from 2025-01-15 10:00:00 UTC.
QDateTime utc(int year, int month, int day, int hour = 10, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

} // namespace

// The short texts of the insights page. Formatted numbers follow the default locale, which is
// pinned to American English here.
class TestInsightsMathTexts : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the other slots. Without it, results such as "2,000 h" would
    // change with the locale of the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void durations_data()
    {
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "0 min";
        QTest::newRow("45") << qint64(45) << "45 min";
        QTest::newRow("89") << qint64(89) << "89 min";
        // Below 90 the text stays in minutes. From there it is hours rounded to the nearest,
        // halves upward: 90 / 60 = 1.5 gives 2, 149 / 60 = 2.48 gives 2, and 150 / 60 = 2.5 gives
        // 3.
        QTest::newRow("90") << qint64(90) << "2 h";
        QTest::newRow("149") << qint64(149) << "2 h";
        QTest::newRow("150") << qint64(150) << "3 h";
        QTest::newRow("grouped") << qint64(120000) << "2,000 h";
        QTest::newRow("negative") << qint64(-5) << "-5 min";
    }
    void durations()
    {
        QFETCH(qint64, minutes);
        QFETCH(QString, text);
        QCOMPARE(InsightsMath::hours(minutes), text);
    }

    void hugeDurationsStayDefined()
    {
        // Rounding by adding half an hour before dividing would overflow at this value, which is
        // undefined for signed integers. Only the unit is checked, not the digits.
        QVERIFY(InsightsMath::hours(std::numeric_limits<qint64>::max()).endsWith(" h"));
    }

    void relativeTimes_data()
    {
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<QString>("text");
        // 80 s is 1.3 minutes and still counts as now, while 100 s is 1.7 minutes and rounds to 2.
        QTest::newRow("80 s") << "2025-01-15T09:58:40Z"
                              << "just now";
        QTest::newRow("100 s") << "2025-01-15T09:58:20Z"
                               << "2 min ago";
        QTest::newRow("fraction") << "2025-01-15T09:58:20.500Z"
                                  << "2 min ago";
        QTest::newRow("59 min") << "2025-01-15T09:01:00Z"
                                << "59 min ago";
        // Ages switch to hours earlier than hours() does: 89 minutes is 1.48 h and reads "1 h
        // ago", and 90 minutes is 1.5 h and rounds up to 2.
        QTest::newRow("89 min") << "2025-01-15T08:31:00Z"
                                << "1 h ago";
        QTest::newRow("90 min") << "2025-01-15T08:30:00Z"
                                << "2 h ago";
        QTest::newRow("35 h") << "2025-01-13T23:00:00Z"
                              << "35 h ago";
        // Hours last through 35; 36 h is 1.5 days and rounds up to 2.
        QTest::newRow("36 h") << "2025-01-13T22:00:00Z"
                              << "2 days ago";
        // The span contains 29 February 2024, hence 366 days and not 365.
        QTest::newRow("a year") << "2024-01-15T10:00:00Z"
                                << "366 days ago";
        // 11:00 at +02:00 is 09:00 UTC, one hour before the reference. In the next row 03:00 at
        // -05:00 is 08:00 UTC, two hours before it.
        QTest::newRow("offset") << "2025-01-15T11:00:00+02:00"
                                << "1 h ago";
        QTest::newRow("negative offset") << "2025-01-15T03:00:00-05:00"
                                         << "2 h ago";
        QTest::newRow("future") << "2025-01-16T10:00:00Z"
                                << "just now";
        // Without a zone designator the moment is ambiguous, so the text is empty and no zone is
        // assumed. Stamps that cannot be parsed end the same way.
        QTest::newRow("no zone designator") << "2025-01-15T08:00:00"
                                            << "";
        QTest::newRow("date only") << "2025-01-15"
                                   << "";
        QTest::newRow("impossible date") << "2025-02-30T10:00:00Z"
                                         << "";
        QTest::newRow("bad offset") << "2025-01-15T10:00:00+25:00"
                                    << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void relativeTimes()
    {
        QFETCH(QString, stamp);
        QFETCH(QString, text);
        QCOMPARE(InsightsMath::ago(stamp, utc(2025, 1, 15)), text);
    }

    void yearsAgo_data()
    {
        QTest::addColumn<std::optional<QString>>("year");
        QTest::addColumn<QString>("text");
        QTest::newRow("this year") << std::optional<QString>("2026") << "This year";
        QTest::newRow("last year") << std::optional<QString>("2025") << "1 year ago";
        // A full date works as well as a bare year: 2026 - 2019 = 7.
        QTest::newRow("date") << std::optional<QString>("2019-05-01") << "7 years ago";
        // A year still to come is not counted as a negative age.
        QTest::newRow("future") << std::optional<QString>("2030") << "This year";
        QTest::newRow("missing") << std::optional<QString>() << "";
        QTest::newRow("empty") << std::optional<QString>("") << "";
        QTest::newRow("no number") << std::optional<QString>("soon") << "";
    }
    void yearsAgo()
    {
        QFETCH(std::optional<QString>, year);
        QFETCH(QString, text);
        QCOMPARE(InsightsMath::yearsAgo(year, utc(2026, 6, 1), QTimeZone("UTC")), text);
    }

    void yearsAgoReadsTheYearInTheTimeZone()
    {
        // 23:00 UTC on 31 December is 08:00 on 1 January 2026 in Tokyo, so 2025 is already last
        // year there.
        const QDateTime newYearsEve = utc(2025, 12, 31, 23);
        QCOMPARE(InsightsMath::yearsAgo("2025", newYearsEve, QTimeZone("UTC")),
                 QStringLiteral("This year"));
        QCOMPARE(InsightsMath::yearsAgo("2025", newYearsEve, QTimeZone("Asia/Tokyo")),
                 QStringLiteral("1 year ago"));
    }

    void longDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("date");
        QTest::newRow("American") << "2024-03-05T08:00:00Z"
                                  << "en_US"
                                  << "Mar 5, 2024";
        QTest::newRow("British") << "2024-03-05T08:00:00Z"
                                 << "en_GB"
                                 << "5 Mar 2024";
        QTest::newRow("German") << "2024-03-05"
                                << "de_DE"
                                << "5. März 2024";
        // This moment is 10:59 UTC on 6 March. The day is taken as written in the text, with no
        // conversion that could move it.
        QTest::newRow("late in the day stays") << "2024-03-05T23:59:00-11:00"
                                               << "en_GB"
                                               << "5 Mar 2024";
        // Text that does not start with a real calendar day comes back unchanged, as in this row
        // and the next three.
        QTest::newRow("month only") << "2024-03"
                                    << "en_US"
                                    << "2024-03";
        QTest::newRow("word") << "yesterday"
                              << "en_US"
                              << "yesterday";
        QTest::newRow("no such day") << "2024-02-30"
                                     << "en_US"
                                     << "2024-02-30";
        QTest::newRow("empty") << ""
                               << "en_US"
                               << "";
    }
    void longDates()
    {
        QFETCH(QString, text);
        QFETCH(QString, locale);
        QFETCH(QString, date);
        QCOMPARE(InsightsMath::longDate(text, QLocale(locale)), date);
    }

    void channelLines()
    {
        // "fax" has no display name and shows its raw key, while the other two keys are replaced
        // by names.
        QCOMPARE(InsightsMath::channelLine({{"safari", 1234}, {"fax", 2}, {"share_ext", 1}}),
                 QStringLiteral("Safari 1,234 · fax 2 · Share sheet 1"));
        QCOMPARE(InsightsMath::channelLine({}), QString());
        QCOMPARE(InsightsMath::channelNames().size(), 14);
    }

    void languageLines()
    {
        // A single language gives no line at all, which is nullopt and not an empty text. From two
        // on, the codes are shown in upper case.
        QCOMPARE(InsightsMath::languageLine({{"en", 900}}), std::nullopt);
        QCOMPARE(InsightsMath::languageLine({{"en", 900}, {"de", 1234}}),
                 QStringLiteral("EN 900 · DE 1,234"));
    }
};

QTEST_GUILESS_MAIN(TestInsightsMathTexts)
#include "tst_insightsmathtexts.moc"
