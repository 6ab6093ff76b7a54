/*
 * Turns billing values into short English texts, and billing time stamps into UTC instants. Time
 * texts go through parseBillingTime, which tries three forms in turn; formatDay and expiryText
 * build on it. Amounts go to ICU when their currency is in a cached set of common codes, and
 * otherwise to a plain code-and-number form. Locales are named in the code, so the user's settings
 * do not change the output. Unreadable input gives an empty text, an absent value or a fallback,
 * not an exception.
 */
#include "billingformat.h"

#include "core/countnoun.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <unicode/curramt.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/parsepos.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/ucurr.h>
#include <unicode/unistr.h>

#include <array>
#include <cmath>
#include <memory>

namespace mavix {

namespace {

// Both sides hold UTF-16, so the units are copied unchanged and the length counts code units, not
// characters.
icu::UnicodeString toUnicode(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()),
                              static_cast<int32_t>(text.size()));
}

QString fromUnicode(const icu::UnicodeString &text)
{
    // The ICU buffer need not end in a NUL, so the length goes along with it.
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

// The internet date-time form of ISO 8601 (RFC 3339): a zone designator is required, the
// fraction is optional and read to the millisecond.
std::optional<QDateTime> parseInternetDateTime(const QString &text)
{
    static const QRegularExpression form(QStringLiteral(
        R"(^([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})(?:\.([0-9]+))?)"
        R"((Z|([+-])([0-9]{2}):([0-9]{2}))$)"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const auto number = [&](int group) {
        return match.capturedView(group).toInt();
    };
    const QDate date(number(1), number(2), number(3));
    // The fraction is cut or padded to three digits: "5" becomes "500" (500 ms), "123456" becomes
    // "123", and no fraction becomes "000".
    const int msecs = match.capturedView(7).left(3).toString().leftJustified(3, u'0').toInt();
    const QTime time(number(4), number(5), number(6), msecs);
    // The pattern checks digits alone; this refuses impossible values such as 30 February, hour 24
    // or second 60.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    int offsetSeconds = 0;
    if (match.capturedView(8) != u"Z") {
        const int hours = number(10);
        const int minutes = number(11);
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        // The offset says how far local time is ahead of UTC, so toUTC() takes it away: 10:00:00
        // with +01:00 is 3600 seconds and becomes 09:00:00.
        offsetSeconds = (hours * 3600 + minutes * 60) * (match.capturedView(9) == u"-" ? -1 : 1);
    }
    return QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds).toUTC();
}

// A fixed pattern read in UTC with the en_US_POSIX locale; the whole text must match.
std::optional<QDateTime> parsePattern(const QString &text, const char *pattern)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(icu::UnicodeString(pattern), icu::Locale("en_US_POSIX"), status);
    if (U_FAILURE(status))
        return std::nullopt;
    format.setTimeZone(*icu::TimeZone::getGMT());
    // Without this ICU would roll impossible dates over, reading 30 February as a day in March.
    format.setLenient(false);
    const icu::UnicodeString input = toUnicode(text);
    icu::ParsePosition position(0);
    const UDate parsed = format.parse(input, position);
    // A parse may succeed on a prefix, so the end position is checked too. That keeps "yyyy-MM-dd"
    // from accepting a date followed by other text.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length())
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::floor(parsed)), Qt::UTC);
}

// The codes that the currency tables call common and current.
const QSet<QString> &commonCurrencyCodes()
{
    // Built once, on first use, and then shared; initialising a function's static is thread-safe.
    // If ICU cannot open the list, the set stays empty for the life of the process and
    // formatAmount uses its plain form for every code.
    static const QSet<QString> codes = [] {
        QSet<QString> result;
        UErrorCode status = U_ZERO_ERROR;
        UEnumeration *list = ucurr_openISOCurrencies(UCURR_COMMON | UCURR_NON_DEPRECATED, &status);
        if (U_FAILURE(status))
            return result;
        int32_t length = 0;
        while (const char *code = uenum_next(list, &length, &status)) {
            if (U_FAILURE(status))
                break;
            result.insert(QString::fromLatin1(code, length));
        }
        uenum_close(list);
        return result;
    }();
    return codes;
}

// The amount in the currency style of en_US, or nothing when the formatter gives no text.
std::optional<QString> formatCurrency(qint64 amount, const QString &code)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(
        icu::NumberFormat::createCurrencyInstance(icu::Locale("en_US"), status));
    if (U_FAILURE(status) || !format)
        return std::nullopt;
    icu::UnicodeString isoCode = toUnicode(code);
    // setCurrency reads a NUL-terminated code, hence getTerminatedBuffer. It also sets the
    // currency's own number of fraction digits, so it must come before the division below.
    format->setCurrency(isoCode.getTerminatedBuffer(), status);
    if (U_FAILURE(status))
        return std::nullopt;
    // Minor units become major ones by the currency's digits: 500 in USD has two, giving 5.00; 500
    // in JPY has none and stays 500.
    const double value = double(amount) / std::pow(10.0, format->getMaximumFractionDigits());
    icu::UnicodeString text;
    format->format(value, text);
    if (text.isEmpty())
        return std::nullopt;
    return fromUnicode(text);
}

QString twoDecimals(double value)
{
    // The C locale writes "." and no group separators: 1234.5 becomes "1234.50".
    return QLocale::c().toString(value, 'f', 2);
}

} // namespace

QString formatCount(qint64 count)
{
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(count);
}

std::optional<QDateTime> parseBillingTime(const QString &text)
{
    // The form with a zone comes first; the two patterns after it have none and are read as UTC.
    if (auto instant = parseInternetDateTime(text))
        return instant;
    if (auto instant = parsePattern(text, "yyyy-MM-dd HH:mm:ss"))
        return instant;
    return parsePattern(text, "yyyy-MM-dd");
}

QString formatDay(const std::optional<QString> &text, const QDateTime &now)
{
    static constexpr std::array<const char *, 12> months {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (!text || text->isEmpty())
        return {};
    const std::optional<QDateTime> instant = parseBillingTime(*text);
    if (!instant)
        return {};
    // The day is taken in UTC, which may differ from the day written: "2025-01-01T00:30:00+02:00"
    // is 31 December 2024, shown as "31 Dec 2024" when now is in 2025.
    const QDate day = instant->toUTC().date();
    QString result
        = QString::number(day.day()) + QLatin1Char(' ') + QLatin1String(months.at(day.month() - 1));
    if (day.year() != now.toUTC().date().year())
        result += QLatin1Char(' ') + QString::number(day.year());
    return result;
}

QString expiryText(const std::optional<QString> &text, const QDateTime &now)
{
    const std::optional<QDateTime> instant = text ? parseBillingTime(*text) : std::nullopt;
    // Far-off years stand for a plan without an end. Past this check the text is known to parse,
    // so formatDay, which parses it again, cannot return an empty day after "until ".
    if (!instant || instant->toUTC().date().year() >= 9999)
        return QStringLiteral("no expiry");
    return QStringLiteral("until ") + formatDay(text, now);
}

QString kindLabel(const QString &kind)
{
    if (kind == QLatin1String("welcome"))
        return QStringLiteral("Welcome drebs");
    if (kind == QLatin1String("pack"))
        return QStringLiteral("Dreb Pack");
    if (kind == QLatin1String("year"))
        return QStringLiteral("Dreb Yearly");
    if (kind == QLatin1String("founder"))
        return QStringLiteral("Founder");
    return kind;
}

QString savedLine(qint64 saved, std::optional<qint64> limit)
{
    static const CountNoun linkSaved {QStringLiteral("link saved"), QStringLiteral("links saved")};
    static const CountNoun freeLink {QStringLiteral("free saved link"),
                                     QStringLiteral("free saved links")};
    if (!limit)
        return formatCount(saved) + QLatin1Char(' ') + linkSaved.of(saved);
    return formatCount(saved) + QStringLiteral(" of ") + formatCount(*limit) + QLatin1Char(' ')
        + freeLink.of(*limit);
}

QString formatAmount(std::optional<qint64> amount, const std::optional<QString> &currency)
{
    if (!amount || !currency || currency->isEmpty())
        return {};
    // The set holds upper-case codes, while the service may send any letter case.
    const QString code = currency->toUpper();
    if (commonCurrencyCodes().contains(code)) {
        if (auto text = formatCurrency(*amount, code))
            return *text;
    }
    // Reached for codes outside the set and also when ICU gives no text. It assumes two fraction
    // digits whatever the code.
    return code + QLatin1Char(' ') + twoDecimals(double(*amount) / 100.0);
}

QString dollars(double value)
{
    // Caught before rounding, which would show 0.004 as "$0.00" and hide that something was spent.
    // From 0.005 on, rounding gives at least one cent.
    if (value > 0 && value < 0.005)
        return QStringLiteral("<$0.01");
    // Adding 0.0 turns a negative zero (from -0.001, say) into "$0.00" rather than "$-0.00".
    const double cents = std::round(value * 100.0) + 0.0;
    return QLatin1Char('$') + twoDecimals(cents / 100.0);
}

} // namespace mavix
