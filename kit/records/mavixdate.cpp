/*
 * Reads time stamps into UTC instants and writes instants as ISO text or short labels. parse()
 * tries three layouts in turn, each with a fresh StampReader starting at the first character.
 * readDate(), readTime() and readZone() share that reader and consume their fields in order, so
 * the position one leaves is where the next begins. A failed field ends its attempt with nullopt.
 * shortLabel() goes through parse() and hands the result to DateFormatterCache.
 */
#include "mavixdate.h"

#include "records/dateformattercache.h"

namespace mavix {

namespace {

// Reads fixed-width ASCII fields of a time stamp, left to right. Every read checks the
// character it consumes; nothing is skipped or guessed.
class StampReader
{
public:
    // Holds a view and not a copy, so the text must outlive the reader.
    explicit StampReader(QStringView text)
        : m_text(text)
    {
    }

    bool atEnd() const { return m_pos == m_text.size(); }
    // The bounds test makes this false at the end of the text, so literal() may be called there
    // too.
    bool peek(char c) const { return m_pos < m_text.size() && m_text[m_pos] == QLatin1Char(c); }

    bool literal(char c)
    {
        if (!peek(c))
            return false;
        ++m_pos;
        return true;
    }

    // Exactly `width` ASCII digits.
    std::optional<int> number(int width)
    {
        // Checking the whole width first keeps the loop inside the text. On failure the position
        // does not move.
        if (m_pos + width > m_text.size())
            return std::nullopt;
        int value = 0;
        for (int i = 0; i < width; ++i) {
            const char16_t c = m_text[m_pos + i].unicode();
            // Compared by code unit because QChar::isDigit() would also accept the digits of other
            // scripts.
            if (c < u'0' || c > u'9')
                return std::nullopt;
            value = value * 10 + (c - u'0');
        }
        m_pos += width;
        return value;
    }

    // One or more digits after the decimal point; the first three give milliseconds.
    std::optional<int> fractionMilliseconds()
    {
        int digits = 0;
        int millis = 0;
        while (m_pos < m_text.size() && m_text[m_pos] >= u'0' && m_text[m_pos] <= u'9') {
            // Digits past the third are consumed but dropped, so ".123987" gives 123 without
            // rounding. They must be consumed for the zone to be next in line.
            if (digits < 3)
                millis = millis * 10 + (m_text[m_pos].unicode() - u'0');
            ++digits;
            ++m_pos;
        }
        if (digits == 0)
            return std::nullopt;
        // Scales short fractions up to milliseconds: ".5" leaves 5 with one digit, and two rounds
        // make it 500.
        for (int i = digits; i < 3; ++i)
            millis *= 10;
        return millis;
    }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

std::optional<QDate> readDate(StampReader &reader)
{
    const auto year = reader.number(4);
    if (!year || !reader.literal('-'))
        return std::nullopt;
    const auto month = reader.number(2);
    if (!month || !reader.literal('-'))
        return std::nullopt;
    const auto day = reader.number(2);
    if (!day)
        return std::nullopt;
    const QDate date(*year, *month, *day);
    // Catches days the month does not have, such as 2023-02-29, which pass the digit checks.
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QTime> readTime(StampReader &reader, bool allowFraction)
{
    const auto hours = reader.number(2);
    if (!hours || !reader.literal(':'))
        return std::nullopt;
    const auto minutes = reader.number(2);
    if (!minutes || !reader.literal(':'))
        return std::nullopt;
    const auto seconds = reader.number(2);
    if (!seconds)
        return std::nullopt;
    int millis = 0;
    // When no fraction is allowed, a "." stays unread and the caller's atEnd() test then refuses
    // the text.
    if (allowFraction && reader.literal('.')) {
        const auto fraction = reader.fractionMilliseconds();
        if (!fraction)
            return std::nullopt;
        millis = *fraction;
    }
    // Hour 24 and second 60 are refused here, so a leap second does not parse.
    if (!QTime::isValid(*hours, *minutes, *seconds, millis))
        return std::nullopt;
    return QTime(*hours, *minutes, *seconds, millis);
}

// "Z" or an offset "+HH:MM" / "-HH:MM", in seconds east of UTC.
std::optional<int> readZone(StampReader &reader)
{
    if (reader.literal('Z'))
        return 0;
    // The sign is noted before literal() consumes it.
    const bool east = reader.peek('+');
    if (!reader.literal('+') && !reader.literal('-'))
        return std::nullopt;
    const auto hours = reader.number(2);
    if (!hours || !reader.literal(':'))
        return std::nullopt;
    const auto minutes = reader.number(2);
    if (!minutes || *hours > 23 || *minutes > 59)
        return std::nullopt;
    // "-05:30" gives 5 * 3600 + 30 * 60 = 19800 and returns -19800.
    const int offset = *hours * 3600 + *minutes * 60;
    return east ? offset : -offset;
}

QDateTime utc(const QDate &date, const QTime &time)
{
    return QDateTime(date, time, Qt::UTC);
}

// 2024-03-05T14:07:09Z, 2024-03-05T14:07:09.123+02:00.
std::optional<QDateTime> parseInternetDateTime(QStringView text)
{
    StampReader reader(text);
    const auto date = readDate(reader);
    if (!date || !reader.literal('T'))
        return std::nullopt;
    const auto time = readTime(reader, true);
    if (!time)
        return std::nullopt;
    const auto offset = readZone(reader);
    if (!offset || !reader.atEnd())
        return std::nullopt;
    // The fields were read as if they were UTC, so the offset east is taken off: 14:07:09+02:00
    // becomes 12:07:09 UTC.
    return utc(*date, *time).addSecs(-*offset);
}

// 2024-03-05 14:07:09, in UTC.
std::optional<QDateTime> parseServiceStamp(QStringView text)
{
    StampReader reader(text);
    const auto date = readDate(reader);
    if (!date || !reader.literal(' '))
        return std::nullopt;
    const auto time = readTime(reader, false);
    if (!time || !reader.atEnd())
        return std::nullopt;
    return utc(*date, *time);
}

// 2024-03-05, midnight UTC.
std::optional<QDateTime> parseServiceDay(QStringView text)
{
    StampReader reader(text);
    const auto date = readDate(reader);
    if (!date || !reader.atEnd())
        return std::nullopt;
    return utc(*date, QTime(0, 0));
}

} // namespace

std::optional<QDateTime> MavixDate::parse(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    if (auto instant = parseInternetDateTime(text))
        return instant;
    if (auto instant = parseServiceStamp(text))
        return instant;
    // Only the first ten characters count here, so a text with a valid date but a time that
    // neither layout accepts, such as "2024-03-05T14:07", gives midnight UTC of that day.
    return parseServiceDay(QStringView(text).left(10));
}

std::optional<QDateTime> MavixDate::parse(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    return parse(*text);
}

QString MavixDate::isoString(const QDateTime &instant)
{
    if (!instant.isValid())
        return {};
    // The quoted Z is plain text and converts nothing, so toUTC() has to come first. Milliseconds
    // are written even when zero, as in "2024-03-05T12:07:09.000Z", which parse() reads back.
    return instant.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}

QString MavixDate::shortLabel(const std::optional<QString> &text, bool withYear,
                              const QDateTime &now, const Calendar &calendar)
{
    const auto date = parse(text);
    // An absent or unreadable text gives an empty label.
    if (!date)
        return {};
    const bool thisYear = calendar.sameYear(*date, now);
    // The year is dropped only when the date falls in the same calendar year as now and withYear
    // is false.
    const QString skeleton
        = thisYear && !withYear ? QStringLiteral("dMMM") : QStringLiteral("dMMMyyyy");
    return DateFormatterCache::format(DateFormatterCache::Form::Skeleton, skeleton, calendar,
                                      *date);
}

} // namespace mavix
