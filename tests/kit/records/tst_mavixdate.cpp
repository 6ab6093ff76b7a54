/*
 * Checks how date text becomes a UTC instant, how an instant is written back as ISO text, and how
 * it is shortened to a day label for a locale and zone. Rows from the data slots feed the test
 * slot of the same name, which parses or formats and compares. Label tests pass in both the
 * calendar and the current moment, so the machine's clock and zone don't decide a result. The
 * uncached label function serves as the reference for the cached one. Formatter storage is also
 * tried across alternating zones and several threads.
 */
#include "records/dateformattercache.h"
#include "records/mavixdate.h"
#include "records/shortlabelcache.h"

#include <QTest>

#include <thread>
#include <vector>

using namespace mavix;

namespace {

// Parts left out are zero, so a bare day means midnight UTC, the same value the parser is expected
// to give for a day alone.
QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

// Fixes calendar system, zone and locale together, so a label can't pick up the machine's
// settings. The locale text is copied into a QString here, so the caller's pointer need only last
// for the call.
Calendar pinned(const char *locale, const char *zone = "UTC")
{
    return Calendar {QStringLiteral("gregorian"), QTimeZone(zone),
                     QLocale(QString::fromLatin1(locale))};
}

} // namespace

// QTest finds the private slots through Q_OBJECT and runs a slot once per row of its _data
// partner, or once if it has none.
class TestMavixDate : public QObject
{
    Q_OBJECT

private slots:
    // The rows show three readings: a T form with a zone, a space form taken as UTC, and otherwise
    // the leading day at midnight. Text without a real leading day gives no date.
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected"); // invalid: no date
        QTest::newRow("null") << QString() << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
        QTest::newRow("fractions") << "2024-03-05T14:07:09.123Z" << utc(2024, 3, 5, 14, 7, 9, 123);
        // The digit after the point is a tenth of a second, so .1 must give 100 ms and not 1 ms.
        QTest::newRow("one fraction digit")
            << "2024-03-05T14:07:09.1Z" << utc(2024, 3, 5, 14, 7, 9, 100);
        // QDateTime holds milliseconds, so .123456 leaves 123.
        QTest::newRow("six fraction digits")
            << "2024-03-05T14:07:09.123456Z" << utc(2024, 3, 5, 14, 7, 9, 123);
        QTest::newRow("plain") << "2024-03-05T14:07:09Z" << utc(2024, 3, 5, 14, 7, 9);
        // An east offset is subtracted: 14:07:09.5 at +02:00 is 12:07:09.500 UTC.
        QTest::newRow("east offset")
            << "2024-03-05T14:07:09.5+02:00" << utc(2024, 3, 5, 12, 7, 9, 500);
        // A west offset is added and may change the day: 22:30 plus 5:30 is 04:00 on 6 March.
        QTest::newRow("west offset over midnight")
            << "2024-03-05T22:30:00-05:30" << utc(2024, 3, 6, 4, 0, 0);
        QTest::newRow("service stamp is UTC") << "2024-03-05 14:07:09" << utc(2024, 3, 5, 14, 7, 9);
        QTest::newRow("day alone") << "2024-03-05" << utc(2024, 3, 5);
        QTest::newRow("day and any text") << "2024-03-05 whenever" << utc(2024, 3, 5);
        // Without a zone the T form keeps just its day. The 14:07:09 is dropped, not read in the
        // machine's zone.
        QTest::newRow("no zone is not local time") << "2024-03-05T14:07:09" << utc(2024, 3, 5);
        QTest::newRow("stamp with fraction falls back to day")
            << "2024-03-05 14:07:09.5" << utc(2024, 3, 5);
        QTest::newRow("month words") << "March 5" << QDateTime();
        // The day must exist in the calendar; 30 February is refused, not rolled on to 1 March.
        QTest::newRow("impossible day") << "2024-02-30" << QDateTime();
        QTest::newRow("leap day") << "2024-02-29T00:00:00Z" << utc(2024, 2, 29);
        // Hour 24 isn't carried into 6 March; the time is dropped and the day as written stays.
        QTest::newRow("hour 24 falls back to day") << "2024-03-05T24:00:00Z" << utc(2024, 3, 5);
        QTest::newRow("short year") << "24-03-05" << QDateTime();
        QTest::newRow("lower-case zone letter") << "2024-03-05T14:07:09z" << utc(2024, 3, 5);
        // The year is written in Arabic-Indic digits. Qt's digit test on characters accepts these
        // too, so the parser has to ask for ASCII digits itself.
        QTest::newRow("non-ASCII digits") << QString::fromUtf8("٢٠٢٤-03-05") << QDateTime();
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const auto parsed = MavixDate::parse(text);
        // An invalid expected value stands for "no date", so this settles presence before the
        // optional is read.
        QCOMPARE(parsed.has_value(), expected.isValid());
        if (parsed) {
            QCOMPARE(*parsed, expected);
            // QDateTime equality compares instants, so a result in another zone would pass the
            // comparison above. The time spec needs its own check.
            QCOMPARE(parsed->timeSpec(), Qt::UTC);
        }
    }

    void parseOfNothing() { QCOMPARE(MavixDate::parse(std::optional<QString>()), std::nullopt); }

    void isoString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("iso");
        QTest::newRow("whole seconds get three digits") << "2024-03-05T14:07:09Z"
                                                        << "2024-03-05T14:07:09.000Z";
        QTest::newRow("fraction kept") << "2024-03-05T14:07:09.12Z"
                                       << "2024-03-05T14:07:09.120Z";
        // 01:00 at +02:00 is 23:00 UTC on the day before, so the written date changes as well.
        QTest::newRow("offset written as UTC") << "2024-03-05T01:00:00+02:00"
                                               << "2024-03-04T23:00:00.000Z";
    }
    void isoString()
    {
        QFETCH(QString, text);
        QFETCH(QString, iso);
        // The optional is read without a check, so each text in the table has to be one the parser
        // accepts.
        QCOMPARE(MavixDate::isoString(*MavixDate::parse(text)), iso);
        // The written form must read back as the same instant, which makes the rewriting lossless
        // for these rows.
        QCOMPARE(MavixDate::parse(iso), MavixDate::parse(text));
    }

    void isoStringOfLocalTimeIsUTC()
    {
        // Berlin is at +02:00 in July, so noon there is 10:00 UTC. An invalid date, tried next,
        // has to give empty text.
        const QDateTime berlin(QDate(2024, 7, 1), QTime(12, 0), QTimeZone("Europe/Berlin"));
        QCOMPARE(MavixDate::isoString(berlin), "2024-07-01T10:00:00.000Z");
        QCOMPARE(MavixDate::isoString(QDateTime()), "");
    }

    void shortLabel_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("withYear");
        QTest::addColumn<QString>("label");
        const QString march = "2024-03-05T14:07:09Z";
        QTest::newRow("US, this year") << "en_US" << march << false << "Mar 5";
        QTest::newRow("UK, this year") << "en_GB" << march << false << "5 Mar";
        QTest::newRow("UK, asked for the year") << "en_GB" << march << true << "5 Mar 2024";
        QTest::newRow("US, asked for the year") << "en_US" << march << true << "Mar 5, 2024";
        // The year appears although it wasn't asked for, because 2023 differs from the year of the
        // moment passed in, 1 June 2024.
        QTest::newRow("UK, another year") << "en_GB"
                                          << "2023-03-05" << false << "5 Mar 2023";
        QTest::newRow("German") << "de_DE" << march << false << QString::fromUtf8("5. März");
        QTest::newRow("unreadable") << "en_GB"
                                    << "soon" << false << "";
        // Asking for the year adds nothing when there is no date: the label stays empty.
        QTest::newRow("empty") << "en_GB"
                               << "" << true << "";
    }
    void shortLabel()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(bool, withYear);
        QFETCH(QString, label);
        // The temporary Latin-1 bytes live until the end of this statement, which is long enough
        // because pinned copies them.
        const Calendar calendar = pinned(locale.toLatin1().constData());
        QCOMPARE(MavixDate::shortLabel(text, withYear, utc(2024, 6, 1), calendar), label);
    }

    void yearIsJudgedInTheCalendarsZone()
    {
        // 23:30 UTC on New Year's Eve is already next year in Berlin.
        const QString text = "2023-12-31T23:30:00Z";
        // This moment falls in 2024 in both zones, so the stamp's own local year alone decides
        // whether the year is shown: 2024 in Berlin, 2023 in UTC.
        const QDateTime now = utc(2024, 6, 1);
        QCOMPARE(MavixDate::shortLabel(text, false, now, pinned("en_GB", "Europe/Berlin")),
                 "1 Jan");
        QCOMPARE(MavixDate::shortLabel(text, false, now, pinned("en_GB", "UTC")), "31 Dec 2023");
    }

    // Labels kept for the day give what shortLabel gives at each moment: through the
    // calendar's New Year's midnight (where this year's dates gain their year), back again
    // when the clock is set back, and in a zone far from UTC.
    void cachedLabelsFollowTheDay_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("UTC") << QByteArray("UTC");
        QTest::newRow("ahead of UTC") << QByteArray("Pacific/Auckland");
        QTest::newRow("behind UTC") << QByteArray("America/New_York");
    }
    void cachedLabelsFollowTheDay()
    {
        QFETCH(QByteArray, zone);
        const Calendar calendar = pinned("en_US", zone.constData());
        const QTimeZone local(zone);
        // Moments are built in the row's zone, so the New Year's midnight they cross is the local
        // one.
        const auto at = [&](int y, int mo, int d, int h, int mi, int s) {
            return QDateTime(QDate(y, mo, d), QTime(h, mi, s), local);
        };
        // The order matters: the fifth moment goes back to 31 December after the cache has already
        // seen January, and the last goes forward again.
        const QList<QDateTime> moments {at(2025, 12, 31, 12, 0, 0), at(2025, 12, 31, 23, 59, 59),
                                        at(2026, 1, 1, 0, 0, 0),    at(2026, 1, 1, 18, 0, 0),
                                        at(2025, 12, 31, 23, 0, 0), at(2026, 1, 2, 9, 0, 0)};
        // In Auckland, 13 hours ahead in January, the second stamp is midnight on 2 January; in
        // New York it is still 06:00 on the 1st. The last two stamps have no readable date.
        const QList<std::optional<QString>> stamps {
            QStringLiteral("2025-12-31T10:00:00Z"), QStringLiteral("2026-01-01T11:00:00Z"),
            QStringLiteral("2025-06-01"), QStringLiteral("garbage"), std::nullopt};
        // One cache serves all the moments. A new one for each moment would have no labels from an
        // earlier day that could go stale.
        ShortLabelCache cache(calendar);
        for (const QDateTime &now : moments) {
            for (const std::optional<QString> &stamp : stamps) {
                QCOMPARE(cache.label(stamp, now.toMSecsSinceEpoch()),
                         MavixDate::shortLabel(stamp, false, now, calendar));
            }
        }
        // The moments do cross the year: the same stamp reads two ways.
        QVERIFY(MavixDate::shortLabel(stamps.first(), false, moments.at(0), calendar)
                != MavixDate::shortLabel(stamps.first(), false, moments.at(2), calendar));
    }

    void calendarWithoutLocaleUsesTheDefault()
    {
        // The default locale belongs to the whole process, so the current one is kept here and put
        // back at the end.
        const QLocale saved;
        QLocale::setDefault(QLocale("en_US"));
        Calendar calendar = pinned("en_GB");
        // With no locale of its own, the calendar must follow the default at the time of the call:
        // the same object gives "Mar 5", then "5 Mar" once the default changes.
        calendar.locale.reset();
        QCOMPARE(MavixDate::shortLabel("2024-03-05", false, utc(2024, 6, 1), calendar), "Mar 5");
        QLocale::setDefault(QLocale("en_GB"));
        QCOMPARE(MavixDate::shortLabel("2024-03-05", false, utc(2024, 6, 1), calendar), "5 Mar");
        QLocale::setDefault(saved);
    }

    void otherCalendarSystems()
    {
        Calendar buddhist = pinned("th_TH");
        buddhist.identifier = QStringLiteral("buddhist");
        // Buddhist years run 543 ahead of Gregorian ones: 2024 + 543 = 2567.
        QCOMPARE(buddhist.year(utc(2024, 3, 5)), 2567);
        QVERIFY(
            MavixDate::shortLabel("2024-03-05", true, utc(2024, 6, 1), buddhist).contains("2567"));
    }

    // Late in the UTC day it is already the next day in Paris: a stored formatter serves only
    // the zone it was made for, also when another zone's was made in between.
    void storedFormattersKeepTheirZone()
    {
        const QDateTime late = utc(2024, 3, 5, 23, 30);
        // The skeleton "d" asks for the day number alone. 23:30 UTC is 00:30 on the 6th in Paris,
        // so a formatter kept under a key without its zone would give the wrong number.
        const auto dayIn = [&late](const char *zone) {
            return DateFormatterCache::format(DateFormatterCache::Form::Skeleton,
                                              QStringLiteral("d"), pinned("fr_FR", zone), late);
        };
        QCOMPARE(dayIn("Europe/Paris"), "6");
        QCOMPARE(dayIn("UTC"), "5");
        QCOMPARE(dayIn("Europe/Paris"), "6");
    }

    void formattingFromManyThreads()
    {
        const Calendar calendar = pinned("en_GB");
        const QDateTime now = utc(2024, 6, 1);
        std::vector<std::thread> threads;
        // Sized before the threads start, so the vector doesn't move and each thread writes just
        // its own element without a lock.
        std::vector<QString> results(8);
        for (int t = 0; t < 8; ++t) {
            threads.emplace_back([&, t] {
                // Odd threads use British and even ones Dutch formatting, so two locales are in
                // use at once while formatters are looked up.
                const Calendar own = pinned(t % 2 ? "en_GB" : "nl_NL");
                for (int i = 0; i < 200; ++i)
                    MavixDate::shortLabel("2024-03-05", false, now, own);
                results[t] = MavixDate::shortLabel("2024-03-05", false, now, calendar);
            });
        }
        // Joining first makes the results complete and readable without a race. The comparisons
        // then run on the test's own thread.
        for (std::thread &thread : threads)
            thread.join();
        for (const QString &result : results)
            QCOMPARE(result, "5 Mar");
    }

    void icuLocaleIDs_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("id");
        // The C locale has no language or country of its own to write, so it maps to the POSIX
        // variant; the US row shows that the script is written out too.
        QTest::newRow("C") << QLocale::c() << "en_US_POSIX";
        QTest::newRow("US") << QLocale("en_US") << "en_Latn_US";
        QTest::newRow("Serbian Latin") << QLocale("sr_Latn_RS") << "sr_Latn_RS";
    }
    void icuLocaleIDs()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, id);
        QCOMPARE(DateFormatterCache::icuLocaleID(locale), id);
    }
};

// Runs the tests with a core application, without a display. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestMavixDate)
#include "tst_mavixdate.moc"
