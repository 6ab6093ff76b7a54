#include "browsepagereader.h"

#include "core/pathescaping.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace mavix {

namespace {

// How often the text occurs in the bytes, hits not overlapping: memmem goes through a page of
// thousands of rows about three times as fast as QByteArrayView::count does in Qt 6.4.
qsizetype occurrences(QByteArrayView bytes, std::string_view text)
{
    qsizetype count = 0;
    const char *at = bytes.data();
    const char *const end = at + bytes.size();
    while (end - at >= qsizetype(text.size())) {
        const void *hit = memmem(at, size_t(end - at), text.data(), text.size());
        if (!hit)
            break;
        ++count;
        at = static_cast<const char *>(hit) + text.size();
    }
    return count;
}

// A scalar as the reader saw it; objects and arrays inside a row are skipped as `other`.
struct Scalar
{
    enum Kind { missing, null, string, integer, boolean, other } kind = missing;
    QString text;
    qint64 number = 0;
    bool flag = false;
};

// The row's wire keys, matched without allocating.
enum Field {
    canonicalUrl,
    contentRating,
    description,
    firstSavedAt,
    gist,
    iconUrl,
    id,
    kind,
    kindId,
    lastSavedAt,
    opened,
    originalAddedAt,
    pageType,
    rawUrl,
    readAt,
    saveCount,
    siteKey,
    state,
    status,
    tags,
    title,
    viewed,
    fieldCount
};
constexpr std::array<std::string_view, fieldCount> fieldKeys {
    "canonical_url", "content_rating", "description", "first_saved_at",
    "gist",          "icon_url",       "id",          "kind",
    "kind_id",       "last_saved_at",  "opened",      "original_added_at",
    "page_type",     "raw_url",        "read_at",     "save_count",
    "site_key",      "state",          "status",      "tags",
    "title",         "viewed"};

// The field a key names, fieldCount for none. Comparing lengths first leaves about one byte
// comparison per key.
int fieldOf(std::string_view name)
{
    for (int field = 0; field < fieldCount; ++field) {
        if (fieldKeys[field].size() == name.size() && fieldKeys[field] == name)
            return field;
    }
    return fieldCount;
}

class Reader
{
public:
    explicit Reader(QByteArrayView bytes)
        : m_at(bytes.data())
        , m_end(bytes.data() + bytes.size())
    {
    }

    std::optional<BrowseResponse> page();

private:
    void skipSpace()
    {
        while (m_at < m_end && (*m_at == ' ' || *m_at == '\n' || *m_at == '\r' || *m_at == '\t'))
            ++m_at;
    }
    bool take(char c)
    {
        skipSpace();
        if (m_at < m_end && *m_at == c) {
            ++m_at;
            return true;
        }
        return false;
    }
    bool literal(std::string_view word)
    {
        if (m_end - m_at < qsizetype(word.size()) || std::string_view(m_at, word.size()) != word)
            return false;
        m_at += word.size();
        return true;
    }

    bool key(std::string_view &out);
    bool hexUnit(int &out);
    bool string(QString &out);
    bool integer(qint64 &out);
    bool scalar(Scalar &out);
    bool skipValue(int depth);
    bool skipNumber();
    bool fitsDouble(const char *start) const;
    bool row(BrowseRow &out);
    bool rows(QList<BrowseRow> &out);

    const char *m_at;
    const char *m_end;
};

// An object key in plain ASCII, without escapes, as raw bytes. Every key the reader knows is
// such a key; any other (one that may not even be UTF-8) is left to the strict route.
bool Reader::key(std::string_view &out)
{
    if (!take('"'))
        return false;
    const char *start = m_at;
    while (m_at < m_end && *m_at != '"') {
        const auto byte = static_cast<unsigned char>(*m_at);
        if (byte == '\\' || byte < 0x20 || byte >= 0x80)
            return false;
        ++m_at;
    }
    if (m_at == m_end)
        return false;
    out = std::string_view(start, m_at - start);
    ++m_at;
    return take(':');
}

// The four hexadecimal digits of a \u escape.
bool Reader::hexUnit(int &out)
{
    if (m_end - m_at < 4)
        return false;
    out = 0;
    for (int i = 0; i < 4; ++i) {
        const int digit = hexDigitValue(static_cast<unsigned char>(m_at[i]));
        if (digit < 0)
            return false;
        out = out * 16 + digit;
    }
    m_at += 4;
    return true;
}

bool appendUtf8(QString &out, const char *from, const char *to, bool ascii)
{
    const QByteArrayView piece(from, to - from);
    if (ascii) {
        if (out.isEmpty())
            out = QString::fromLatin1(piece);
        else
            out.append(QLatin1StringView(piece));
        return true;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    out.append(decoder.decode(piece));
    return !decoder.hasError();
}

// A string value; gives false for anything the strict route should judge (bad escapes, lone
// surrogates, control characters, invalid UTF-8).
bool Reader::string(QString &out)
{
    if (!take('"'))
        return false;
    out.clear();
    const char *run = m_at;
    unsigned char highBits = 0; // of the bytes since `run`: 0x80 set when any is not ASCII
    while (m_at < m_end) {
        const char c = *m_at;
        if (c == '"') {
            if (!appendUtf8(out, run, m_at, !(highBits & 0x80)))
                return false;
            ++m_at;
            return true;
        }
        if (static_cast<unsigned char>(c) < 0x20)
            return false;
        if (c != '\\') {
            highBits |= static_cast<unsigned char>(c);
            ++m_at;
            continue;
        }
        if (!appendUtf8(out, run, m_at, !(highBits & 0x80)) || m_end - m_at < 2)
            return false;
        highBits = 0;
        const char escaped = m_at[1];
        m_at += 2;
        switch (escaped) {
        case '"':
            out.append(QLatin1Char('"'));
            break;
        case '\\':
            out.append(QLatin1Char('\\'));
            break;
        case '/':
            out.append(QLatin1Char('/'));
            break;
        case 'b':
            out.append(QLatin1Char('\b'));
            break;
        case 'f':
            out.append(QLatin1Char('\f'));
            break;
        case 'n':
            out.append(QLatin1Char('\n'));
            break;
        case 'r':
            out.append(QLatin1Char('\r'));
            break;
        case 't':
            out.append(QLatin1Char('\t'));
            break;
        case 'u': {
            int unit = 0;
            if (!hexUnit(unit))
                return false;
            const QChar ch(static_cast<char16_t>(unit));
            if (ch.isLowSurrogate())
                return false;
            out.append(ch);
            if (ch.isHighSurrogate()) {
                if (m_end - m_at < 6 || m_at[0] != '\\' || m_at[1] != 'u')
                    return false;
                m_at += 2;
                int low = 0;
                if (!hexUnit(low))
                    return false;
                if (!QChar(static_cast<char16_t>(low)).isLowSurrogate())
                    return false;
                out.append(QChar(static_cast<char16_t>(low)));
            }
            break;
        }
        default:
            return false;
        }
        run = m_at;
    }
    return false;
}

// A whole number written plainly: optional minus, digits, no fraction or exponent, at most 15
// digits so that it is exact as a double, as the document route keeps it.
bool Reader::integer(qint64 &out)
{
    skipSpace();
    const bool negative = m_at < m_end && *m_at == '-';
    if (negative)
        ++m_at;
    const char *start = m_at;
    while (m_at < m_end && *m_at >= '0' && *m_at <= '9')
        ++m_at;
    const qsizetype digits = m_at - start;
    if (digits == 0 || digits > 15 || (digits > 1 && *start == '0'))
        return false;
    if (m_at < m_end && (*m_at == '.' || *m_at == 'e' || *m_at == 'E'))
        return false;
    // Fifteen digits at most, so the value cannot overflow.
    qint64 value = 0;
    for (const char *digit = start; digit < m_at; ++digit)
        value = value * 10 + (*digit - '0');
    out = negative ? -value : value;
    return true;
}

bool Reader::scalar(Scalar &out)
{
    skipSpace();
    if (m_at == m_end)
        return false;
    switch (*m_at) {
    case '"':
        out.kind = Scalar::string;
        return string(out.text);
    case 'n':
        out.kind = Scalar::null;
        return literal("null");
    case 't':
        out.kind = Scalar::boolean;
        out.flag = true;
        return literal("true");
    case 'f':
        out.kind = Scalar::boolean;
        out.flag = false;
        return literal("false");
    case '{':
    case '[':
        out.kind = Scalar::other;
        return skipValue(0);
    default:
        out.kind = Scalar::integer;
        return integer(out.number);
    }
}

// Skips any value inside a row that no field reads. Nesting is bounded; deeper gives false.
bool Reader::skipValue(int depth)
{
    if (depth > 64)
        return false;
    skipSpace();
    if (m_at == m_end)
        return false;
    if (*m_at == '{' || *m_at == '[') {
        const char close = *m_at == '{' ? '}' : ']';
        ++m_at;
        if (take(close))
            return true;
        do {
            std::string_view ignored;
            if (close == '}' && !key(ignored))
                return false;
            if (!skipValue(depth + 1))
                return false;
        } while (take(','));
        return take(close);
    }
    if (*m_at == '-' || (*m_at >= '0' && *m_at <= '9'))
        return skipNumber();
    Scalar ignored;
    return scalar(ignored);
}

// Any JSON number: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)? that a double can hold. The
// strict route refuses numbers that overflow a double or underflow it to zero (1e400,
// 1e-400); only an exponent or a very long number can do either, so only those are converted.
bool Reader::skipNumber()
{
    const char *number = m_at;
    const auto digits = [this] {
        const char *start = m_at;
        while (m_at < m_end && *m_at >= '0' && *m_at <= '9')
            ++m_at;
        return m_at - start;
    };
    if (m_at < m_end && *m_at == '-')
        ++m_at;
    const char *first = m_at;
    const qsizetype whole = digits();
    if (whole == 0 || (whole > 1 && *first == '0'))
        return false;
    if (m_at < m_end && *m_at == '.') {
        ++m_at;
        if (digits() == 0)
            return false;
    }
    if (m_at < m_end && (*m_at == 'e' || *m_at == 'E')) {
        ++m_at;
        if (m_at < m_end && (*m_at == '+' || *m_at == '-'))
            ++m_at;
        if (digits() == 0)
            return false;
        return fitsDouble(number);
    }
    return m_at - number <= 300 || fitsDouble(number);
}

bool Reader::fitsDouble(const char *start) const
{
    bool ok = false;
    (void)QByteArrayView(start, m_at - start).toDouble(&ok);
    return ok;
}

bool requiredText(Scalar &value, QString &out)
{
    if (value.kind != Scalar::string)
        return false;
    out = std::move(value.text);
    return true;
}

bool requiredMoment(Scalar &value, MomentText &out)
{
    if (value.kind != Scalar::string)
        return false;
    out = MomentText(value.text);
    return true;
}

bool optionalText(Scalar &value, OptionalText &out)
{
    if (value.kind == Scalar::string)
        out = std::move(value.text);
    return value.kind == Scalar::string || value.kind == Scalar::null
        || value.kind == Scalar::missing;
}

bool Reader::row(BrowseRow &out)
{
    if (!take('{'))
        return false;
    std::array<Scalar, fieldCount> values;
    if (!take('}')) {
        do {
            std::string_view name;
            if (!key(name))
                return false;
            const int field = fieldOf(name);
            if (field == fieldCount) {
                if (!skipValue(0))
                    return false;
                continue;
            }
            Scalar &value = values[field];
            if (value.kind != Scalar::missing) // a repeated key: leave it to the strict route
                return false;
            if (!scalar(value))
                return false;
        } while (take(','));
        if (!take('}'))
            return false;
    }

    if (values[saveCount].kind != Scalar::integer)
        return false;
    out.saveCount = values[saveCount].number;
    const bool wellFormed = requiredText(values[id], out.id)
        && optionalText(values[iconUrl], out.iconUrl) && requiredText(values[kind], out.kind)
        && optionalText(values[canonicalUrl], out.canonicalUrl)
        && requiredText(values[state], out.state)
        && requiredMoment(values[firstSavedAt], out.firstSavedAt)
        && requiredMoment(values[lastSavedAt], out.lastSavedAt)
        && optionalText(values[originalAddedAt], out.originalAddedAt)
        && optionalText(values[readAt], out.readAt)
        && requiredText(values[contentRating], out.contentRating)
        && optionalText(values[title], out.title)
        && optionalText(values[description], out.description)
        && optionalText(values[gist], out.gist) && requiredText(values[status], out.status)
        && optionalText(values[pageType], out.pageType)
        && optionalText(values[siteKey], out.siteKey) && optionalText(values[rawUrl], out.rawUrl)
        && optionalText(values[tags], out.tags);
    if (!wellFormed)
        return false;

    // The lenient fields, read as the strict route reads them.
    if (values[kindId].kind == Scalar::string) {
        out.kindId = std::move(values[kindId].text);
        out.kindKnown = true;
    } else if (values[kindId].kind == Scalar::null) {
        out.kindKnown = true;
    }
    if (values[viewed].kind == Scalar::integer)
        out.viewed = values[viewed].number > 0;
    else if (values[viewed].kind == Scalar::boolean)
        out.viewed = values[viewed].flag;
    else if (values[opened].kind == Scalar::integer && values[opened].number > 0)
        out.viewed = true;
    out.shareTexts();
    return true;
}

bool Reader::rows(QList<BrowseRow> &out)
{
    if (!take('['))
        return false;
    // Rows are large and growing the list moves every row again, so room is made up front:
    // one row per "id" key, but never more than a row per 100 bytes (the required fields alone
    // take more), so a body cannot make the reader reserve far more than its own size.
    const QByteArrayView rest(m_at, m_end - m_at);
    out.reserve(std::min(occurrences(rest, "\"id\":"), rest.size() / 100 + 1));
    if (take(']'))
        return true;
    do {
        BrowseRow next;
        if (!row(next))
            return false;
        out.append(std::move(next));
    } while (take(','));
    return take(']');
}

std::optional<BrowseResponse> Reader::page()
{
    if (!take('{'))
        return std::nullopt;
    BrowseResponse result;
    bool seenItems = false, seenTotal = false, seenOffset = false, seenLimit = false;
    if (!take('}')) {
        do {
            std::string_view name;
            if (!key(name))
                return std::nullopt;
            bool ok = false;
            if (name == "items" && !seenItems) {
                seenItems = ok = rows(result.items);
            } else if (name == "total" && !seenTotal) {
                Scalar total;
                ok = scalar(total) && (total.kind == Scalar::integer || total.kind == Scalar::null);
                if (total.kind == Scalar::integer)
                    result.total = total.number;
                seenTotal = true;
            } else if (name == "offset" && !seenOffset) {
                seenOffset = ok = integer(result.offset);
            } else if (name == "limit" && !seenLimit) {
                seenLimit = ok = integer(result.limit);
            } else if (name != "items" && name != "total" && name != "offset" && name != "limit") {
                ok = skipValue(0);
            }
            if (!ok)
                return std::nullopt;
        } while (take(','));
        if (!take('}'))
            return std::nullopt;
    }
    skipSpace();
    if (m_at != m_end || !seenItems || !seenOffset || !seenLimit)
        return std::nullopt;
    return result;
}

} // namespace

std::optional<BrowseResponse> readBrowsePageQuickly(QByteArrayView bytes)
{
    return Reader(bytes).page();
}

} // namespace mavix
