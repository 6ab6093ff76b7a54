/*
 * Turns time stamp text into a count of milliseconds and back, and manages the union that holds
 * either that number or an owned string. The text constructor tries readMoment() and keeps a heap
 * copy of the text when it gives none; toString() goes the other way through writeMoment(). The
 * form tag tells which union member is live, so copying, comparing and hashing branch on it first.
 * Moves and both assignments hand the content over with take(), which relies on release() having
 * run on a target that held anything.
 */
#include "momenttext.h"

#include <QDate>

#include <array>
#include <optional>

namespace mavix {

namespace {

constexpr qint64 msecsPerDay = 24 * 60 * 60 * 1000;
// The Julian day number QDate gives 1970-01-01.
constexpr qint64 unixEpochJulianDay = 2440588;
constexpr qsizetype secondsLength = 20; // "yyyy-MM-ddTHH:mm:ssZ"
constexpr qsizetype millisecondsLength = 24; // "yyyy-MM-ddTHH:mm:ss.zzzZ"

// The separators of the longer form, by position; every other position holds a digit.
constexpr std::array<char16_t, millisecondsLength> momentPattern {
    u'0', u'0', u'0', u'0', u'-', u'0', u'0', u'-', u'0', u'0', u'T', u'0',
    u'0', u':', u'0', u'0', u':', u'0', u'0', u'.', u'0', u'0', u'0', u'Z'};

// Writes `value` as `width` digits ending before `end`.
void putDigits(char16_t *end, int width, qint64 value)
{
    for (int i = 0; i < width; ++i) {
        *--end = char16_t(u'0' + value % 10);
        value /= 10;
    }
}

// The text of a stamp in one of the two numeric forms, into `out` (millisecondsLength long);
// gives the length written.
qsizetype writeMoment(qint64 msecs, bool withMilliseconds, char16_t *out)
{
    // Rounds down, not toward zero, so that the time within the day is never negative. For -1 this
    // gives day -1 and 86399999 ms in it, which is 1969-12-31 23:59:59.999.
    const qint64 days = msecs >= 0 ? msecs / msecsPerDay : (msecs - msecsPerDay + 1) / msecsPerDay;
    const qint64 inDay = msecs - days * msecsPerDay;
    int year = 0;
    int month = 0;
    int day = 0;
    QDate::fromJulianDay(unixEpochJulianDay + days).getDate(&year, &month, &day);
    // The pattern supplies the separators and the final Z; the calls below overwrite only the
    // digits. Each passes the position just past its field, as putDigits() fills from the right.
    std::copy(momentPattern.begin(), momentPattern.end(), out);
    putDigits(out + 4, 4, year);
    putDigits(out + 7, 2, month);
    putDigits(out + 10, 2, day);
    putDigits(out + 13, 2, inDay / 3'600'000);
    putDigits(out + 16, 2, inDay / 60'000 % 60);
    putDigits(out + 19, 2, inDay / 1000 % 60);
    if (!withMilliseconds) {
        // Position 19 holds the dot of the longer form; here the Z replaces it and the length cuts
        // off the rest.
        out[19] = u'Z';
        return secondsLength;
    }
    putDigits(out + 23, 3, inDay % 1000);
    return millisecondsLength;
}

// The number a text in one of the two forms stands for; none for any other text, so that the
// number always writes back to the same text.
std::optional<qint64> readMoment(QStringView text)
{
    const qsizetype length = text.size();
    if (length != secondsLength && length != millisecondsLength)
        return std::nullopt;
    // Gives -1 when a character is not a digit, which the range checks below turn into a refusal.
    const auto number = [&text](qsizetype from, qsizetype width) {
        int value = 0;
        for (qsizetype i = from; i < from + width; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9')
                return -1;
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    for (const qsizetype at : {4, 7, 10, 13, 16}) {
        if (text[at] != momentPattern[at])
            return std::nullopt;
    }
    if (text[length - 1] != u'Z' || (length == millisecondsLength && text[19] != u'.'))
        return std::nullopt;
    const int hour = number(11, 2);
    const int minute = number(14, 2);
    const int second = number(17, 2);
    const int millisecond = length == millisecondsLength ? number(20, 3) : 0;
    // A malformed year arrives as -1, which QDate takes as a valid year before year 1, hence the
    // separate year test. A second of 60 is refused too, since it would not write back as 60.
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    if (!date.isValid() || date.year() < 1 || hour < 0 || hour > 23 || minute < 0 || minute > 59
        || second < 0 || second > 59 || millisecond < 0)
        return std::nullopt;
    const qint64 days = date.toJulianDay() - unixEpochJulianDay;
    // 1970-01-02T00:00:01.500Z gives 1 * 86400000 + 1000 + 500 = 86401500.
    return days * msecsPerDay + ((hour * 60 + minute) * 60 + second) * 1000 + millisecond;
}

} // namespace

MomentText::MomentText(const QString &text)
{
    // A null text keeps the default null form, while an empty one is stored as text, so toString()
    // gives back the same kind.
    if (text.isNull())
        return;
    const std::optional<qint64> msecs = readMoment(text);
    if (!msecs) {
        m_text = new QString(text);
        m_form = Form::text;
        return;
    }
    m_msecs = *msecs;
    m_form = text.size() == millisecondsLength ? Form::milliseconds : Form::seconds;
}

// Copies the string itself, not the pointer, because each object deletes its own.
MomentText::MomentText(const MomentText &other)
    : m_form(other.m_form)
{
    if (m_form == Form::text)
        m_text = new QString(*other.m_text);
    else
        m_msecs = other.m_msecs;
}

MomentText::MomentText(MomentText &&other) noexcept
{
    take(other);
}

MomentText &MomentText::operator=(const MomentText &other)
{
    // The copy is made before the old content is released, so a failed allocation leaves this
    // stamp unchanged.
    if (this != &other) {
        MomentText copy(other);
        release();
        take(copy);
    }
    return *this;
}

MomentText &MomentText::operator=(MomentText &&other) noexcept
{
    // Without this test a stamp moved onto itself would release its own value and end up null.
    if (this != &other) {
        release();
        take(other);
    }
    return *this;
}

MomentText::~MomentText()
{
    release();
}

// Overwrites the union without freeing it, so this object must hold no text when it is called.
void MomentText::take(MomentText &other) noexcept
{
    m_form = other.m_form;
    if (m_form == Form::text)
        m_text = other.m_text;
    else
        m_msecs = other.m_msecs;
    // The string now belongs to this object; the null form keeps the other's destructor from
    // deleting it.
    other.m_form = Form::null;
    other.m_msecs = 0;
}

void MomentText::release() noexcept
{
    if (m_form == Form::text)
        delete m_text;
    m_form = Form::null;
    m_msecs = 0;
}

QString MomentText::toString() const
{
    switch (m_form) {
    case Form::null:
        return QString();
    case Form::text:
        return *m_text;
    case Form::seconds:
    case Form::milliseconds:
        break;
    }
    std::array<char16_t, millisecondsLength> out {};
    const qsizetype length = writeMoment(m_msecs, m_form == Form::milliseconds, out.data());
    return QString(reinterpret_cast<const QChar *>(out.data()), length);
}

// As QString compares: a null text equals an empty one.
bool operator==(const MomentText &a, const MomentText &b)
{
    if (a.isEmpty() || b.isEmpty())
        return a.isEmpty() && b.isEmpty();
    // Different forms mean different texts: "00:00:01Z" and "00:00:01.000Z" name the same instant
    // but are unequal, as they would be as strings.
    if (a.m_form != b.m_form)
        return false;
    return a.m_form == MomentText::Form::text ? *a.m_text == *b.m_text : a.m_msecs == b.m_msecs;
}

size_t MomentText::hash(size_t seed) const
{
    // Null and empty compare equal, so both must take the same hash.
    if (isEmpty())
        return qHash(QString(), seed);
    if (m_form == Form::text)
        return qHash(*m_text, seed);
    return qHashMulti(seed, int(m_form), m_msecs);
}

} // namespace mavix
