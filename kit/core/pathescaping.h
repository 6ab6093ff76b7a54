#pragma once

#include <QString>

namespace mavix {

// Percent-encodes text as the client does for query values and path segments: only
// "A-Z a-z 0-9 - . _ ~" stay as they are; everything else is encoded from its UTF-8 bytes.
QString percentEncode(const QString &text);

// An id as one path segment: the characters allowed in a URL path but "/" stay as they are
// ("A-Z a-z 0-9 - . _ ~ ! $ & ' ( ) * + , ; = : @"); everything else, "/" included, is encoded.
// The dots of "." and ".." are encoded too, but QUrl decodes "%2E" again, so callers refuse
// such ids instead (isDotSegment): an id must never change which endpoint is called.
QString escapePathSegment(const QString &segment);

// The value of one hexadecimal digit (either case), -1 for any other character.
int hexDigitValue(char32_t c);

// True for "." and "..": ids that would name another path once inside a URL.
bool isDotSegment(const QString &segment);

} // namespace mavix
