/*
 * Checks the billing texts: counts, days, error messages and grant labels first, then the three
 * larger results built from a billing summary, which are the home state, the next step and the
 * plan card. The Plan builder sets up a summary, the function under test turns it into a value,
 * and the whole value is compared at once. Printers for these values make a failed comparison
 * readable. A fixed moment in mid-2025 decides which days show their year and which grants are
 * still running.
 */
#include "client/apierror.h"
#include "client/billingerrortext.h"
#include "planbuilder.h"
#include "records/billingformat.h"
#include "records/jsonreader.h"
#include "records/plantexts.h"

#include <QLocale>
#include <QTest>

using namespace mavix;
using mavix::test::makeGrant;
using mavix::test::Plan;

using OptionalText = std::optional<QString>;
using OptionalCount = std::optional<qint64>;

// Needed before these types can be test columns, and only valid outside a namespace. The optional
// columns use the alias names throughout, so that addColumn and QFETCH agree on the type.
Q_DECLARE_METATYPE(mavix::BillingSummary)
Q_DECLARE_METATYPE(mavix::HomeState)
Q_DECLARE_METATYPE(mavix::NextStep)
Q_DECLARE_METATYPE(mavix::PlanCard)
Q_DECLARE_METATYPE(OptionalText)
Q_DECLARE_METATYPE(OptionalCount)
Q_DECLARE_METATYPE(std::exception_ptr)

namespace mavix {

// QCOMPARE finds this overload through the argument's namespace, which is why it stands in mavix.
// The returned array is allocated by QTest::toString and released by QTest. A missing tone prints
// as -1, a missing action or count as a dash.
char *toString(const HomeState &s)
{
    // The two-string arg fills %1 and %2 in one pass; each later call fills the lowest marker
    // left, so the calls must stay in the order of the markers.
    return QTest::toString(QStringLiteral("{%1, %2, tone %3, action %4, drebAll %5}")
                               .arg(s.kind == HomeState::Kind::card ? "card" : "quiet", s.text)
                               .arg(s.tone ? int(*s.tone) : -1)
                               .arg(s.action.value_or("-"))
                               .arg(s.drebAll ? QString::number(*s.drebAll) : "-"));
}

char *toString(const NextStep &s)
{
    // Keys are joined in list order, because two steps with the same buttons in another order are
    // not equal.
    QStringList actions;
    for (ProductKey key : s.actions)
        actions.append(rawValue(key));
    return QTest::toString(QStringLiteral("{%1 | %2 | [%3] | routine %4}")
                               .arg(s.title, s.body, actions.join(','))
                               .arg(s.routine));
}

// Card lines are joined with slashes, so a wrong order or a missing line shows up in the failure
// message.
char *toString(const PlanCard &c)
{
    return QTest::toString(QStringLiteral("{%1 | %2 | %3 | [%4] | %5}")
                               .arg(c.kind, c.name, c.figure, c.lines.join(" / "), c.storage));
}

} // namespace mavix

namespace {

// Mid-2025; every "now" below is this unless a row says otherwise.
const QDateTime now(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);

// Parts left out are zero, so utc(2026, 1, 1) is the first instant of that year.
QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

// A quiet state is text alone: no tone, no button and no count to dreb.
HomeState quiet(const QString &text)
{
    return HomeState {.kind = HomeState::Kind::quiet,
                      .text = text,
                      .tone = std::nullopt,
                      .action = std::nullopt,
                      .drebAll = std::nullopt};
}

// The action has no default, so each row must say whether the card has a button. The last argument
// is the count offered for drebbing everything, given just by the rows about held links.
HomeState card(HomeState::Tone tone, const QString &text, OptionalText action,
               OptionalCount drebAll = std::nullopt)
{
    return HomeState {.kind = HomeState::Kind::card,
                      .text = text,
                      .tone = tone,
                      .action = action,
                      .drebAll = drebAll};
}

// One sentence shared by the error text, home state, next step and plan card, so their wording has
// to stay identical. Its 1,000 doesn't change with the number of links saved.
const QString libraryFull1000
    = "Your library has reached the 1,000-link free limit. Everything is still here and "
      "readable; add a Dreb Pack or Dreb Yearly to save more.";
// The fallback for errors without a text of their own, shared by the code-based and the
// exception-based tests.
const QString general = "Something went wrong. Please try again.";

} // namespace

// QTest runs initTestCase before the other slots, so the German default is in force for all of
// them. A text that took its separators or month names from the default locale would fail.
class TestPlanTexts : public QObject
{
    Q_OBJECT

private slots:
    // The texts are English whatever the user's locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    // German groups digits with points, so 1,000 with a comma shows that the default locale isn't
    // used.
    void formatCount_data()
    {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0";
        QTest::newRow("999") << qint64(999) << "999";
        QTest::newRow("1000") << qint64(1000) << "1,000";
        QTest::newRow("-1200") << qint64(-1200) << "-1,200";
        QTest::newRow("million") << qint64(1000000) << "1,000,000";
        QTest::newRow("largest") << std::numeric_limits<qint64>::max()
                                 << "9,223,372,036,854,775,807";
        // The smallest qint64 has no positive counterpart, so a formatter that drops the sign by
        // negating first would overflow here.
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min()
                                  << "-9,223,372,036,854,775,808";
    }
    void formatCount()
    {
        QFETCH(qint64, count);
        QFETCH(QString, text);
        QCOMPARE(mavix::formatCount(count), text);
    }

    // This reader is stricter than MavixDate::parse: leftover text after a day gives no time at
    // all, where the other keeps the day.
    void parseBillingTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("instant"); // invalid: none
        QTest::newRow("zulu") << "2025-03-05T10:00:00Z" << utc(2025, 3, 5, 10);
        QTest::newRow("fraction") << "2025-03-05T10:00:00.250Z" << utc(2025, 3, 5, 10, 0, 0, 250);
        // The six fraction digits come down to 123 milliseconds, and +00:00 is as good as Z.
        QTest::newRow("long fraction")
            << "2025-03-05T10:00:00.123456+00:00" << utc(2025, 3, 5, 10, 0, 0, 123);
        // 23:30 at -05:00 is 04:30 UTC on the next day.
        QTest::newRow("offset") << "2025-03-05T23:30:00-05:00" << utc(2025, 3, 6, 4, 30);
        // The T form needs a zone. Without one the whole text is refused, with no fallback to its
        // day, while the space form in the next row is taken as UTC.
        QTest::newRow("no zone") << "2025-03-05T10:00:00" << QDateTime();
        QTest::newRow("space form") << "2025-03-05 10:00:00" << utc(2025, 3, 5, 10);
        QTest::newRow("day only") << "2024-12-31" << utc(2024, 12, 31);
        QTest::newRow("impossible day") << "2025-02-30" << QDateTime();
        // An hour out of range refuses the text as a whole; the valid day in front doesn't rescue
        // it.
        QTest::newRow("impossible hour") << "2025-03-05T25:00:00Z" << QDateTime();
        QTest::newRow("trailing text") << "2025-03-05 10:00:00 UTC" << QDateTime();
        QTest::newRow("day with trailing text") << "2025-03-05x" << QDateTime();
        QTest::newRow("empty") << "" << QDateTime();
        QTest::newRow("words") << "tomorrow" << QDateTime();
    }
    void parseBillingTime()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, instant);
        const std::optional<QDateTime> parsed = mavix::parseBillingTime(text);
        // An invalid instant in the table means "nothing parsed". Presence is compared first, so
        // the optional is read only when it holds a value.
        QCOMPARE(parsed.has_value(), instant.isValid());
        if (parsed) {
            QCOMPARE(*parsed, instant);
            // Equality looks at the instant alone, so the UTC spec is checked apart from it.
            QCOMPARE(parsed->timeSpec(), Qt::UTC);
        }
    }

    // Each row feeds one text to both functions, which treat a missing end differently: the day is
    // empty, while the expiry says so in words.
    void formatDayAndExpiry_data()
    {
        QTest::addColumn<OptionalText>("text");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("expiry");
        QTest::newRow("absent") << OptionalText() << now << ""
                                << "no expiry";
        // Empty and unreadable texts must behave like an absent one, so a bad stamp can't leave a
        // bare "until".
        QTest::newRow("empty") << OptionalText("") << now << ""
                               << "no expiry";
        QTest::newRow("unreadable") << OptionalText("soon") << now << ""
                                    << "no expiry";
        QTest::newRow("this year") << OptionalText("2025-03-05T10:00:00Z") << now << "5 Mar"
                                   << "until 5 Mar";
        // The stamp is the same as in the row above. Only the moment passed in has moved to 2026,
        // and that adds the year.
        QTest::newRow("other year")
            << OptionalText("2025-03-05T10:00:00Z") << utc(2026, 1, 1) << "5 Mar 2025"
            << "until 5 Mar 2025";
        // The day is counted in UTC: 23:30 at -05:00 is 04:30 on 6 March.
        QTest::newRow("offset moves the day")
            << OptionalText("2025-03-05T23:30:00-05:00") << now << "6 Mar"
            << "until 6 Mar";
        QTest::newRow("day only, last year") << OptionalText("2024-12-31") << now << "31 Dec 2024"
                                             << "until 31 Dec 2024";
        // The year 9999 means "no end" to the expiry text, but the plain day is still written out.
        // The next row shows that 9998 is an ordinary year.
        QTest::newRow("year 9999") << OptionalText("9999-12-31T00:00:00Z") << now << "31 Dec 9999"
                                   << "no expiry";
        QTest::newRow("year 9998") << OptionalText("9998-01-02") << now << "2 Jan 9998"
                                   << "until 2 Jan 9998";
    }
    void formatDayAndExpiry()
    {
        QFETCH(OptionalText, text);
        // This local hides the file's fixed moment of the same name, so a row's own moment is what
        // both functions get.
        QFETCH(QDateTime, now);
        QFETCH(QString, day);
        QFETCH(QString, expiry);
        QCOMPARE(formatDay(text, now), day);
        QCOMPARE(expiryText(text, now), expiry);
    }

    // Known codes have fixed texts. The service's message is used for rate_limited and
    // search_limit; the last row shows it ignored for another code.
    void errorText_data()
    {
        QTest::addColumn<OptionalText>("code");
        QTest::addColumn<OptionalText>("message");
        QTest::addColumn<QString>("text");
        QTest::newRow("absent") << OptionalText() << OptionalText() << general;
        QTest::newRow("free_limit")
            << OptionalText("free_limit") << OptionalText() << libraryFull1000;
        // Codes are matched with their case, so the upper-case spelling falls through to the
        // general text.
        QTest::newRow("FREE_LIMIT") << OptionalText("FREE_LIMIT") << OptionalText() << general;
        QTest::newRow("no_links")
            << OptionalText("no_links") << OptionalText()
            << "You're out of drebs, so the librarian can't do this yet. Add a Dreb Pack or Dreb "
               "Yearly on the Plan page.";
        QTest::newRow("has_year") << OptionalText("has_year") << OptionalText()
                                  << "You already have Dreb Yearly. Manage it from the Plan page.";
        QTest::newRow("payments_not_live")
            << OptionalText("payments_not_live") << OptionalText()
            << QString::fromUtf8("Payments open soon \u2014 thanks for your patience.");
        QTest::newRow("rate_limited, no message")
            << OptionalText("rate_limited") << OptionalText()
            << "Too many requests. Please try again in a little while.";
        // An empty message counts as none, so the standard sentence is shown and not a blank one.
        QTest::newRow("rate_limited, empty message")
            << OptionalText("rate_limited") << OptionalText("")
            << "Too many requests. Please try again in a little while.";
        QTest::newRow("rate_limited, message")
            << OptionalText("rate_limited") << OptionalText("Slow down for 5 minutes.")
            << "Slow down for 5 minutes.";
        QTest::newRow("search_limit, message")
            << OptionalText("search_limit") << OptionalText("20 searches a day.")
            << "20 searches a day.";
        QTest::newRow("no_customer")
            << OptionalText("no_customer") << OptionalText()
            << "There's nothing to manage yet. Buy a Dreb Pack or Dreb Yearly first.";
        QTest::newRow("dodo_failed") << OptionalText("dodo_failed") << OptionalText() << general;
        // The message "Details" must not reach the user, since the code isn't one whose message is
        // shown.
        QTest::newRow("other, with message")
            << OptionalText("boom") << OptionalText("Details") << general;
    }
    void errorText()
    {
        QFETCH(OptionalText, code);
        QFETCH(OptionalText, message);
        QFETCH(QString, text);
        QCOMPARE(mavix::errorText(code, message), text);
    }

    void billingText_data()
    {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("text");
        // Puts the billing code where the error carries its message, because that is where
        // billingText looks for it. The status is the same 502 in the rows using this helper.
        const auto api = [](const QString &message) {
            return std::make_exception_ptr(APIError(502, message));
        };
        QTest::newRow("dodo_failed") << api("dodo_failed") << general;
        QTest::newRow("rate_limited")
            << api("rate_limited") << "Too many requests. Please try again in a little while.";
        QTest::newRow("free_limit") << api("free_limit") << libraryFull1000;
        QTest::newRow("no_customer")
            << api("no_customer")
            << "There's nothing to manage yet. Buy a Dreb Pack or Dreb Yearly first.";
        // This message isn't a known code, so the general text replaces it and the service's
        // wording stays hidden.
        QTest::newRow("service's own words") << api("Payment required") << general;
        QTest::newRow("no response")
            << std::make_exception_ptr(APIError(0, "No response")) << general;
        // The detail text here is itself a known code. The general text is expected all the same,
        // so only an API error's message may be read as a code; otherwise this row would show the
        // free limit sentence.
        QTest::newRow("transport") << std::make_exception_ptr(
            TransportError(TransportError::Reason::timedOut, "free_limit"))
                                   << general;
        QTest::newRow("decoding") << std::make_exception_ptr(DecodingError("balance", "is missing"))
                                  << general;
        // Any type can be thrown in C++. An int has no message to read, so it must end in the
        // general text.
        QTest::newRow("not a std::exception") << std::make_exception_ptr(42) << general;
        // A null pointer holds no exception, and rethrowing it isn't allowed, so billingText has
        // to test for it before looking inside.
        QTest::newRow("nothing") << std::exception_ptr() << general;
    }
    void billingText()
    {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, text);
        QCOMPARE(mavix::billingText(error), text);
        // Rethrowing gives a reference to the stored exception, so the overload taking
        // std::exception is held to the same text. The null row is skipped by the test inside, and
        // the int row ends in the empty catch-all, since that overload can't take it.
        try {
            if (error)
                std::rethrow_exception(error);
        } catch (const std::exception &caught) {
            QCOMPARE(mavix::billingText(caught), text);
        } catch (...) {
        }
    }

    void kindLabel_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("label");
        QTest::newRow("welcome") << "welcome"
                                 << "Welcome drebs";
        QTest::newRow("pack") << "pack"
                              << "Dreb Pack";
        QTest::newRow("year") << "year"
                              << "Dreb Yearly";
        QTest::newRow("founder") << "founder"
                                 << "Founder";
        // Kinds are matched with their case. An unmatched one comes back unchanged, so this "Pack"
        // is the input itself and not a shortened "Dreb Pack".
        QTest::newRow("Pack") << "Pack"
                              << "Pack";
        QTest::newRow("other") << "gift"
                               << "gift";
    }
    void kindLabel()
    {
        QFETCH(QString, kind);
        QFETCH(QString, label);
        QCOMPARE(mavix::kindLabel(kind), label);
    }

    void savedLine_data()
    {
        QTest::addColumn<qint64>("saved");
        QTest::addColumn<OptionalCount>("limit");
        QTest::addColumn<QString>("text");
        // Without a limit the noun follows the saved count: 1 link, but 0 links and 1,200 links.
        QTest::newRow("one") << qint64(1) << OptionalCount() << "1 link saved";
        QTest::newRow("many") << qint64(1200) << OptionalCount() << "1,200 links saved";
        QTest::newRow("zero") << qint64(0) << OptionalCount() << "0 links saved";
        QTest::newRow("under limit")
            << qint64(420) << OptionalCount(1000) << "420 of 1,000 free saved links";
        // With a limit the noun follows the limit and not the saved count: 0 of 1 gives "link",
        // 420 of 1,000 gives "links".
        QTest::newRow("limit of one") << qint64(0) << OptionalCount(1) << "0 of 1 free saved link";
    }
    void savedLine()
    {
        QFETCH(qint64, saved);
        QFETCH(OptionalCount, limit);
        QFETCH(QString, text);
        QCOMPARE(mavix::savedLine(saved, limit), text);
    }

    void visibleGrants()
    {
        const BillingGrant used = makeGrant("pack", 10, 10, "2026-01-01", {}, "used");
        const BillingGrant overused = makeGrant("pack", 10, 12, "2026-01-01", {}, "over");
        // No granted amount, so what is left can't be worked out, and the end "x" can't be read.
        // The grant is still expected to be visible, so neither of these hides it.
        const BillingGrant uncounted = makeGrant("founder", std::nullopt, 5, "x", {}, "free");
        const BillingGrant running = makeGrant("year", 2500, 100, "2026-01-01", {}, "year");
        // What is left is granted minus used and isn't stopped at zero: 10 - 12 = -2, and 2500 -
        // 100 = 2400.
        QCOMPARE(grantLeft(overused), -2);
        QCOMPARE(grantLeft(uncounted), std::nullopt);
        QCOMPARE(grantLeft(running), 2400);
        // Grants with nothing left, whether 0 or -2, drop out. The others keep the order they came
        // in.
        QCOMPARE(mavix::visibleGrants({used, uncounted, overused, running}),
                 (QList<BillingGrant> {uncounted, running}));
    }

    // When several conditions hold at once, just one state is shown, so many rows combine two of
    // them to fix which wins.
    void homeState_data()
    {
        using Tone = HomeState::Tone;
        QTest::addColumn<BillingSummary>("summary");
        // The held count that was dismissed, or nothing if none was.
        QTest::addColumn<OptionalCount>("dismissed");
        QTest::addColumn<HomeState>("state");

        const QString waitingCard = "1 link is waiting to be drebed";
        // The dismissed count equals the held count of 5, so the card stays away and the founder
        // text shows.
        QTest::newRow("founder, held dismissed")
            << Plan().unlimited().held(5).summary() << OptionalCount(5) << quiet("Founder plan");
        // On an unlimited plan the held links come before the payment alert, the reverse of the
        // order for other plans below.
        QTest::newRow("founder, held shown even with an alert")
            << Plan().unlimited().held(5).alert("payment_failed").summary() << OptionalCount()
            << card(Tone::info, "5 links are waiting to be drebed", std::nullopt, 5);
        QTest::newRow("founder, nothing held")
            << Plan().unlimited().summary() << OptionalCount() << quiet("Founder plan");
        // The alert wins over the 3 held links and also over the low balance of 10 in 100. The
        // card offers no count to dreb.
        QTest::newRow("payment failed beats held")
            << Plan().left(10).total(100).held(3).alert("payment_failed").summary()
            << OptionalCount()
            << card(Tone::warn,
                    "Your renewal didn't go through. Your library stays as it is until it's "
                    "sorted.",
                    "Fix payment");
        QTest::newRow("refunded") << Plan().left(500).total(1000).alert("refunded").summary()
                                  << OptionalCount()
                                  << card(Tone::info, "Your payment was refunded.",
                                          "See your plan");
        QTest::newRow("disputed") << Plan().left(500).total(1000).alert("disputed").summary()
                                  << OptionalCount()
                                  << card(Tone::info, "A payment of yours is being disputed.",
                                          "See your plan");
        // An alert that isn't recognised doesn't stop the checks; the state comes from the balance
        // as if there were no alert.
        QTest::newRow("unknown alert passed over")
            << Plan().left(500).total(1000).alert("chargeback").summary() << OptionalCount()
            << quiet("500 drebs left");
        // Reaching the limit is enough: 1000 of 1000 gives the card even with 50 drebs left, while
        // 999 in the next row doesn't.
        QTest::newRow("at the free limit")
            << Plan().left(50).total(100).items(1000).limit(1000).summary() << OptionalCount()
            << card(Tone::info, libraryFull1000, "See your plan");
        QTest::newRow("below the free limit")
            << Plan().left(50).total(100).items(999).limit(1000).summary() << OptionalCount()
            << quiet("50 drebs left");
        QTest::newRow("out of drebs with 3 held")
            << Plan().left(0).total(100).held(3).summary() << OptionalCount()
            << card(Tone::info,
                    "You're out of drebs, and 3 items are waiting to be drebed. Dreb Yearly "
                    "covers everyday saving; a Dreb Pack catches up big imports.",
                    "Get more drebs");
        // A balance below zero counts as out. The dismissed count of 1 matches the held count, yet
        // the card stays: dismissal doesn't silence it once the drebs are gone.
        QTest::newRow("out of drebs with 1 held, written plain")
            << Plan().left(-4).held(1).summary() << OptionalCount(1)
            << card(Tone::info,
                    "You're out of drebs, and 1 item is waiting to be drebed. Dreb Yearly "
                    "covers everyday saving; a Dreb Pack catches up big imports.",
                    "Get more drebs");
        // The count inside this sentence has no thousands comma, unlike the card for held links,
        // which writes 1,200.
        QTest::newRow("out of drebs with 1200 held, written plain")
            << Plan().left(0).held(1200).summary() << OptionalCount()
            << card(Tone::info,
                    "You're out of drebs, and 1200 items are waiting to be drebed. Dreb Yearly "
                    "covers everyday saving; a Dreb Pack catches up big imports.",
                    "Get more drebs");
        // 10 of 1000 is low as well, but the held link comes first. This is the singular form of
        // the sentence, with a count of 1 to dreb.
        QTest::newRow("one held") << Plan().left(10).total(1000).held(1).summary()
                                  << OptionalCount()
                                  << card(Tone::info, waitingCard, std::nullopt, 1);
        // A dismissal made at 3 doesn't hide a held count of 1200.
        QTest::newRow("1200 held")
            << Plan().left(10).total(1000).held(1200).summary() << OptionalCount(3)
            << card(Tone::info, "1,200 links are waiting to be drebed", std::nullopt, 1200);
        // The dismissal matches the held count, so the balance decides next. 10 of 50 is a fifth,
        // which isn't low, and the state is quiet.
        QTest::newRow("one held, dismissed") << Plan().left(10).total(50).held(1).summary()
                                             << OptionalCount(1) << quiet("10 drebs left");
        // Low means at most a tenth of the total: 10 of 100 is exactly that, and 11 in the next
        // row is just above.
        QTest::newRow("10 of 100 is low")
            << Plan().left(10).total(100).summary() << OptionalCount()
            << card(Tone::info, "Only 10 drebs left.", "Get more drebs");
        QTest::newRow("11 of 100 is not")
            << Plan().left(11).total(100).summary() << OptionalCount() << quiet("11 drebs left");
        QTest::newRow("1 of 10 is low") << Plan().left(1).total(10).summary() << OptionalCount()
                                        << card(Tone::info, "Only 1 dreb left.", "Get more drebs");
        // One dreb isn't low in itself: 1 of 5 is a fifth of the total.
        QTest::newRow("1 of 5 is not")
            << Plan().left(1).total(5).summary() << OptionalCount() << quiet("1 dreb left");
        // An empty balance with nothing waiting gives no card, neither the "out" one nor the "low"
        // one, so low needs something left.
        QTest::newRow("nothing left, nothing held")
            << Plan().left(0).total(100).summary() << OptionalCount() << quiet("0 drebs left");
        // With a total of zero there is no share to compare with, so 3 left is shown quietly.
        QTest::newRow("no total is never low")
            << Plan().left(3).total(0).summary() << OptionalCount() << quiet("3 drebs left");
        QTest::newRow("until a day")
            << Plan().left(250).total(1000).expiry("2025-03-05T10:00:00Z").summary()
            << OptionalCount() << quiet(QString::fromUtf8("250 drebs left \u00B7 until 5 Mar"));
        // The year is added because 2026 isn't the year of the fixed moment; the 2025 end in the
        // row above goes without.
        QTest::newRow("until a day of another year")
            << Plan().left(1250).total(2000).expiry("2026-01-03").summary() << OptionalCount()
            << quiet(QString::fromUtf8("1,250 drebs left \u00B7 until 3 Jan 2026"));
        // An end that can't be read drops out together with its separator, leaving just the
        // balance.
        QTest::newRow("unreadable expiry") << Plan().left(250).total(1000).expiry("later").summary()
                                           << OptionalCount() << quiet("250 drebs left");
    }
    void homeState()
    {
        QFETCH(BillingSummary, summary);
        QFETCH(OptionalCount, dismissed);
        QFETCH(HomeState, state);
        QCOMPARE(mavix::homeState(summary, now, dismissed), state);
    }

    // The rows cover the causes for a step: an unlimited plan, an alert, the free limit, no drebs
    // left, a low balance, and a healthy balance. The final flag of the step is true just in the
    // rows where nothing needs attention.
    void nextStep_data()
    {
        QTest::addColumn<BillingSummary>("summary");
        QTest::addColumn<NextStep>("step");
        using enum ProductKey;
        // The products in the order their buttons are expected.
        const QList<ProductKey> buy {pack, year};
        // The portal joins the two products when the plan is paid for and the cause is the drebs
        // themselves; the refund, dispute and free limit rows leave it out.
        const QList<ProductKey> all {pack, year, portal};
        const QString again = "Add a Dreb Pack or Dreb Yearly whenever you want drebs again.";
        const QString nearlyAll = "That's nearly all of them. Add a Dreb Pack or Dreb Yearly "
                                  "before you run out.";

        // The unlimited plan is decided before alerts, so the failed payment isn't mentioned and
        // there is nothing to buy.
        QTest::newRow("founder") << Plan().unlimited().alert("payment_failed").summary()
                                 << NextStep {"Founder plan, unlimited",
                                              "Saving and reading have no limit on your library.",
                                              {},
                                              false};
        // A failed renewal offers the portal alone, as the remedy is new payment details and not
        // another purchase.
        QTest::newRow("payment failed")
            << Plan().left(500).total(1000).paid().alert("payment_failed").summary()
            << NextStep {"Your renewal didn't go through",
                         "Update your payment details and your plan carries on. Your library "
                         "stays as it is meanwhile.",
                         {portal},
                         false};
        QTest::newRow("refunded") << Plan().left(500).total(1000).alert("refunded").summary()
                                  << NextStep {"Your payment was refunded", again, buy, false};
        // Paid, yet without the portal button: after a dispute the buttons are the two products
        // alone.
        QTest::newRow("disputed") << Plan().left(500).total(1000).paid().alert("disputed").summary()
                                  << NextStep {"A payment is being disputed", again, buy, false};
        // As on the home screen, an unrecognised alert is passed over. The step comes from 500 of
        // 1000 drebs and is routine.
        QTest::newRow("unknown alert") << Plan().left(500).total(1000).alert("whatever").summary()
                                       << NextStep {"500 drebs left", FREE_TIER_LINE, buy, true};
        QTest::newRow("at the free limit")
            << Plan().left(50).total(100).items(1000).limit(1000).summary()
            << NextStep {"At the free limit", libraryFull1000, buy, false};
        // 1200 saved is past the limit of 1000, so the title says "over" where exactly 1000 says
        // "at". The body is the same for both. Being paid adds no portal here.
        QTest::newRow("over the free limit")
            << Plan().left(50).total(100).items(1200).limit(1000).paid().summary()
            << NextStep {"Over the free limit", libraryFull1000, buy, false};
        QTest::newRow("out, 3 held, paid")
            << Plan().left(0).total(100).held(3).paid().summary()
            << NextStep {"You're out of drebs",
                         "3 items are waiting to be drebed. Add a Dreb Pack or Dreb Yearly, then "
                         "choose Dreb all.",
                         all, false};
        // The home state stays quiet in this case, but the next step still speaks up and isn't
        // routine.
        QTest::newRow("out, nothing held")
            << Plan().left(0).total(100).summary()
            << NextStep {"You're out of drebs",
                         "Add a Dreb Pack or Dreb Yearly when you want the librarian to read "
                         "more.",
                         buy, false};
        // 1 of 10 is the same one-tenth border as on the home screen. The title uses the singular
        // for one dreb.
        QTest::newRow("low") << Plan().left(1).total(10).summary()
                             << NextStep {"1 dreb left", nearlyAll, buy, false};
        QTest::newRow("low, paid") << Plan().left(100).total(1000).paid().summary()
                                   << NextStep {"100 drebs left", nearlyAll, all, false};
        // 2,400 of 2,500 is far from low, so the body tells how long they last. The end falls in
        // another year and shows it; without an end, the next row says "Plenty for now."
        QTest::newRow("paid with an end")
            << Plan().left(2400).total(2500).paid().expiry("2026-01-03T00:00:00Z").summary()
            << NextStep {"2,400 drebs left", "They last until 3 Jan 2026.", all, true};
        QTest::newRow("paid without an end")
            << Plan().left(2400).total(2500).paid().summary()
            << NextStep {"2,400 drebs left", "Plenty for now.", all, true};
        QTest::newRow("free") << Plan().left(80).total(100).summary()
                              << NextStep {"80 drebs left", FREE_TIER_LINE, buy, true};
    }
    void nextStep()
    {
        QFETCH(BillingSummary, summary);
        QFETCH(NextStep, step);
        QCOMPARE(mavix::nextStep(summary, now), step);
    }

    // The grants are shared by several rows. Whether one counts as active depends on its end
    // compared with the fixed moment, 1 June 2025 at 12:00 UTC, and on what it has left.
    void planCard_data()
    {
        QTest::addColumn<BillingSummary>("summary");
        QTest::addColumn<PlanCard>("card");
        const QString dot = QString::fromUtf8(" \u00B7 ");
        // Leaves 2500 - 100 = 2400, the figure in the lines below.
        const BillingGrant year = makeGrant("year", 2500, 100, "2027-01-03T00:00:00Z");
        const BillingGrant pack = makeGrant("pack", 1000, 0, "2025-09-01T00:00:00Z");
        // Still has 80 left but ended in April, so it is over at the fixed moment.
        const BillingGrant welcome = makeGrant("welcome", 100, 20, "2025-04-01T00:00:00Z");
        // 100 - 99 leaves a single dreb, which gives the singular "1 welcome dreb".
        const BillingGrant welcomeLater = makeGrant("welcome", 100, 99, "2025-07-01T00:00:00Z");
        const BillingGrant founder = makeGrant("founder", 5, 0, "2025-12-24");
        // Ends exactly at the fixed moment. The row using it expects no active plan, so a grant no
        // longer counts at its end instant.
        const BillingGrant endsNow = makeGrant("pack", 1000, 0, "2025-06-01T12:00:00Z");
        const BillingGrant unreadableEnd = makeGrant("pack", 1000, 0, "whenever");
        const BillingGrant uncounted = makeGrant("gift", std::nullopt, 0, "2026-01-01");
        const BillingGrant usedUp = makeGrant("year", 10, 10, "2026-01-01");
        const BillingGrant noDay = makeGrant("pack", 7, 0, "9999-12-31T00:00:00Z");

        // On an unlimited plan the running yearly grant adds no line, and both drebs and storage
        // read as unlimited.
        QTest::newRow("founder")
            << Plan().unlimited().grant(year).summary()
            << PlanCard {"founder", "Founder", "Unlimited drebs", {}, "Unlimited saved links"};
        QTest::newRow("nothing active, free")
            << Plan().left(0).stored(420, 1000).summary()
            << PlanCard {
                   "none", "No active plan", "0 drebs left", {}, "420 of 1,000 free saved links"};
        // Four grants that each fail to be active for a reason of their own: ending now, an
        // unreadable end, no counted amount, and nothing left. The plan is still paid, so storage
        // names "a plan" and no product.
        QTest::newRow("nothing active, paid")
            << Plan()
                   .left(0)
                   .paid()
                   .grant(endsNow)
                   .grant(unreadableEnd)
                   .grant(uncounted)
                   .grant(usedUp)
                   .summary()
            << PlanCard {"none",
                         "No active plan",
                         "0 drebs left",
                         {},
                         "Unlimited saved links while a plan is active"};
        // The grants go in as welcome, pack, year, founder and come out by kind, which fits
        // neither their ends nor their sizes. The figure 3,480 is the balance; the lines add up to
        // 5 + 2,400 + 1,000 + 1 = 3,406, so it isn't summed from them. The first grant names the
        // card, while storage names Dreb Yearly.
        QTest::newRow("grant order and lines")
            << Plan()
                   .left(3480)
                   .paid()
                   .grant(welcomeLater)
                   .grant(pack)
                   .grant(year)
                   .grant(founder)
                   .summary()
            << PlanCard {"founder",
                         "Founder",
                         "3,480 drebs left",
                         {"5 from Founder" + dot + "until 24 Dec",
                          "2,400 from Dreb Yearly" + dot + "renews 3 Jan 2027",
                          "1,000 from Dreb Pack" + dot + "until 1 Sep",
                          "1 welcome dreb" + dot + "until 1 Jul"},
                         "Unlimited saved links while Dreb Yearly is active"};
        // Without renewal the same end is written as "until" with a note, where the row above says
        // "renews".
        QTest::newRow("year that won't renew")
            << Plan().left(2400).paid().renews(false).grant(year).summary()
            << PlanCard {"year",
                         "Dreb Yearly",
                         "2,400 drebs left",
                         {"2,400 from Dreb Yearly" + dot + "until 3 Jan 2027, won't renew"},
                         "Unlimited saved links while Dreb Yearly is active"};
        // With a pack as the running paid grant, the storage line names the pack in place of the
        // yearly plan.
        QTest::newRow("pack, paid")
            << Plan().left(1000).paid().grant(pack).summary()
            << PlanCard {"pack",
                         "Dreb Pack",
                         "1,000 drebs left",
                         {"1,000 from Dreb Pack" + dot + "until 1 Sep"},
                         "Unlimited saved links while your Dreb Pack is active"};
        // The card's name for this kind is "Welcome drebs only", not the "Welcome drebs" that
        // kindLabel gives. No limit was stored, so storage is a plain count.
        QTest::newRow("welcome only, free")
            << Plan().left(1).stored(12, std::nullopt).grant(welcomeLater).summary()
            << PlanCard {"welcome",
                         "Welcome drebs only",
                         "1 dreb left",
                         {"1 welcome dreb" + dot + "until 1 Jul"},
                         "12 links saved"};
        // The card writes this end as a normal day, although expiryText turns the year 9999 into
        // "no expiry".
        QTest::newRow("far end shows its year")
            << Plan().left(7).grant(noDay).stored(1, std::nullopt).summary()
            << PlanCard {"pack",
                         "Dreb Pack",
                         "7 drebs left",
                         {"7 from Dreb Pack" + dot + "until 31 Dec 9999"},
                         "1 link saved"};
        // The balance has reached its own limit, 1000 of 1000, and that outweighs the stored 3 of
        // 5. The welcome grant has ended, so there is no active plan, but the 20 drebs are still
        // shown.
        QTest::newRow("at the balance's limit, free")
            << Plan().left(20).items(1000).limit(1000).stored(3, 5).grant(welcome).summary()
            << PlanCard {"none", "No active plan", "20 drebs left", {}, libraryFull1000};
    }
    void planCard()
    {
        QFETCH(BillingSummary, summary);
        QFETCH(PlanCard, card);
        QCOMPARE(mavix::planCard(summary, now), card);
    }

    void globalTexts()
    {
        QCOMPARE(FREE_TIER_LINE,
                 "Saving is free up to 1,000 links.\nDrebs: 100 free to start, "
                 "then a Dreb Pack or Dreb Yearly.");
        // Just the opening words are fixed here, so the rest of the fine print can change without
        // touching this test. The free tier line is compared in full, line break included.
        QVERIFY(FINE_PRINT.startsWith("Prices exclude tax"));
    }
};

QTEST_GUILESS_MAIN(TestPlanTexts)
#include "tst_plantexts.moc"
