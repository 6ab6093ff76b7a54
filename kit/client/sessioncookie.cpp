/*
 * Narrows an answer's headers down to one token: by header name, then by joined line, then by
 * piece, then by prefix. The first piece with the prefix ends the whole search, so an empty or
 * refused value is not made up for by a good one in a later header.
 */
#include "sessioncookie.h"

#include <algorithm>

namespace mavix {

namespace {

// With the "=" included, a longer name such as "mavix_session2" does not match.
const QByteArray cookiePrefix = sessionCookieName + '=';

QByteArray trimSpacesAndTabs(QByteArray piece)
{
    const auto isBlank = [](char c) {
        return c == ' ' || c == '\t';
    };
    qsizetype begin = 0;
    qsizetype end = piece.size();
    while (begin < end && isBlank(piece[begin]))
        ++begin;
    while (end > begin && isBlank(piece[end - 1]))
        --end;
    return piece.mid(begin, end - begin);
}

// A token goes back out in every request's "Cookie" header: a control character (a line break
// above all) could end that header or start another one.
bool hasControlCharacter(const QByteArray &value)
{
    return std::any_of(value.cbegin(), value.cend(), [](char c) {
        // Where char is signed, bytes from 0x80 up would compare as negative without this cast,
        // and UTF-8 text would count as control characters.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

} // namespace

std::optional<QString> sessionToken(const APIResponse &response)
{
    for (const auto &[name, joined] : response.headers) {
        if (name.compare("Set-Cookie", Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray &header : joined.split('\n')) {
            QByteArray normalised = header;
            // One separator is then left to split at. A value stops at a comma too:
            // "mavix_session=a,b" gives "a".
            normalised.replace(',', ';');
            for (const QByteArray &rawPiece : normalised.split(';')) {
                const QByteArray piece = trimSpacesAndTabs(rawPiece);
                if (!piece.startsWith(cookiePrefix))
                    continue;
                const QByteArray token = piece.mid(cookiePrefix.size());
                if (token.isEmpty() || hasControlCharacter(token))
                    return std::nullopt;
                return QString::fromUtf8(token);
            }
        }
    }
    return std::nullopt;
}

} // namespace mavix
