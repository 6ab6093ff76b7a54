/*
 * Turns text into a form that fits inside a URL by walking its UTF-8 bytes and replacing the ones
 * that may not stay with "%XX". Both encoders share one loop, encodeKeeping, and differ only in
 * the predicate they hand it. Path segments get one more step for dot segments.
 */
#include "pathescaping.h"

#include <cstring>

namespace mavix {

namespace {

bool isUnreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
        || c == '.' || c == '_' || c == '~';
}

bool isPathAllowed(char c)
{
    return isUnreserved(c) || std::strchr("!$&'()*+,;=:@", c) != nullptr;
}

// keep sees single UTF-8 bytes, not characters. NUL is refused before the call because strchr in
// isPathAllowed would match the terminator of its list and let it through.
QString encodeKeeping(const QString &text, bool (*keep)(char))
{
    static constexpr char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = text.toUtf8();
    QByteArray out;
    out.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        if (c != '\0' && keep(c)) {
            out.append(c);
        } else {
            // Unsigned, because a signed byte above 0x7F would give a negative table index. "é" is
            // C3 A9 and becomes "%C3%A9".
            const auto byte = static_cast<unsigned char>(c);
            out.append('%').append(hex[byte >> 4]).append(hex[byte & 0xF]);
        }
    }
    return QString::fromLatin1(out);
}

} // namespace

QString percentEncode(const QString &text)
{
    return encodeKeeping(text, isUnreserved);
}

QString escapePathSegment(const QString &segment)
{
    const QString encoded = encodeKeeping(segment, isPathAllowed);
    if (encoded == QLatin1String(".") || encoded == QLatin1String(".."))
        return QString(encoded).replace(QLatin1Char('.'), QLatin1String("%2E"));
    return encoded;
}

int hexDigitValue(char32_t c)
{
    if (c >= '0' && c <= '9')
        return int(c - '0');
    if (c >= 'a' && c <= 'f')
        return int(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return int(c - 'A' + 10);
    return -1;
}

bool isDotSegment(const QString &segment)
{
    return segment == QLatin1String(".") || segment == QLatin1String("..");
}

} // namespace mavix
