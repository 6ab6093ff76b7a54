/*
 * Turns an HTTP status number into a short text in the user's language. The lookup goes from
 * specific to general: first the exact code in one table, then its class in a second, and last a
 * fixed text for numbers outside both, so a caller gets a text for any int. The tables hold
 * English source texts that are only marked for translation; the translation itself happens in
 * translated(), on the one entry that was chosen.
 */
#include "httpstatus.h"

#include <QCoreApplication>

namespace mavix {

namespace {

// A row of either table. Both share this type, but the number means something different in each.
struct Reason
{
    // The full code in reasons, such as 404; only its hundreds digit in classes, such as 4.
    int status;
    // The English source text, which is also the key the translation is looked up by: rewording it
    // here detaches it from existing translations.
    const char *text;
};

// The reason phrases of RFC 9110 and the registered extensions.
constexpr Reason reasons[] = {
    {100, QT_TRANSLATE_NOOP("HttpStatus", "Continue")},
    {101, QT_TRANSLATE_NOOP("HttpStatus", "Switching Protocols")},
    {102, QT_TRANSLATE_NOOP("HttpStatus", "Processing")},
    {103, QT_TRANSLATE_NOOP("HttpStatus", "Early Hints")},
    {200, QT_TRANSLATE_NOOP("HttpStatus", "OK")},
    {201, QT_TRANSLATE_NOOP("HttpStatus", "Created")},
    {202, QT_TRANSLATE_NOOP("HttpStatus", "Accepted")},
    {203, QT_TRANSLATE_NOOP("HttpStatus", "Non-Authoritative Information")},
    {204, QT_TRANSLATE_NOOP("HttpStatus", "No Content")},
    {205, QT_TRANSLATE_NOOP("HttpStatus", "Reset Content")},
    {206, QT_TRANSLATE_NOOP("HttpStatus", "Partial Content")},
    {207, QT_TRANSLATE_NOOP("HttpStatus", "Multi-Status")},
    {208, QT_TRANSLATE_NOOP("HttpStatus", "Already Reported")},
    {226, QT_TRANSLATE_NOOP("HttpStatus", "IM Used")},
    {300, QT_TRANSLATE_NOOP("HttpStatus", "Multiple Choices")},
    {301, QT_TRANSLATE_NOOP("HttpStatus", "Moved Permanently")},
    {302, QT_TRANSLATE_NOOP("HttpStatus", "Found")},
    {303, QT_TRANSLATE_NOOP("HttpStatus", "See Other")},
    {304, QT_TRANSLATE_NOOP("HttpStatus", "Not Modified")},
    {305, QT_TRANSLATE_NOOP("HttpStatus", "Use Proxy")},
    {307, QT_TRANSLATE_NOOP("HttpStatus", "Temporary Redirect")},
    {308, QT_TRANSLATE_NOOP("HttpStatus", "Permanent Redirect")},
    {400, QT_TRANSLATE_NOOP("HttpStatus", "Bad Request")},
    {401, QT_TRANSLATE_NOOP("HttpStatus", "Unauthorized")},
    {402, QT_TRANSLATE_NOOP("HttpStatus", "Payment Required")},
    {403, QT_TRANSLATE_NOOP("HttpStatus", "Forbidden")},
    {404, QT_TRANSLATE_NOOP("HttpStatus", "Not Found")},
    {405, QT_TRANSLATE_NOOP("HttpStatus", "Method Not Allowed")},
    {406, QT_TRANSLATE_NOOP("HttpStatus", "Not Acceptable")},
    {407, QT_TRANSLATE_NOOP("HttpStatus", "Proxy Authentication Required")},
    {408, QT_TRANSLATE_NOOP("HttpStatus", "Request Timeout")},
    {409, QT_TRANSLATE_NOOP("HttpStatus", "Conflict")},
    {410, QT_TRANSLATE_NOOP("HttpStatus", "Gone")},
    {411, QT_TRANSLATE_NOOP("HttpStatus", "Length Required")},
    {412, QT_TRANSLATE_NOOP("HttpStatus", "Precondition Failed")},
    {413, QT_TRANSLATE_NOOP("HttpStatus", "Content Too Large")},
    {414, QT_TRANSLATE_NOOP("HttpStatus", "URI Too Long")},
    {415, QT_TRANSLATE_NOOP("HttpStatus", "Unsupported Media Type")},
    {416, QT_TRANSLATE_NOOP("HttpStatus", "Range Not Satisfiable")},
    {417, QT_TRANSLATE_NOOP("HttpStatus", "Expectation Failed")},
    {421, QT_TRANSLATE_NOOP("HttpStatus", "Misdirected Request")},
    {422, QT_TRANSLATE_NOOP("HttpStatus", "Unprocessable Content")},
    {423, QT_TRANSLATE_NOOP("HttpStatus", "Locked")},
    {424, QT_TRANSLATE_NOOP("HttpStatus", "Failed Dependency")},
    {425, QT_TRANSLATE_NOOP("HttpStatus", "Too Early")},
    {426, QT_TRANSLATE_NOOP("HttpStatus", "Upgrade Required")},
    {428, QT_TRANSLATE_NOOP("HttpStatus", "Precondition Required")},
    {429, QT_TRANSLATE_NOOP("HttpStatus", "Too Many Requests")},
    {431, QT_TRANSLATE_NOOP("HttpStatus", "Request Header Fields Too Large")},
    {451, QT_TRANSLATE_NOOP("HttpStatus", "Unavailable For Legal Reasons")},
    {500, QT_TRANSLATE_NOOP("HttpStatus", "Internal Server Error")},
    {501, QT_TRANSLATE_NOOP("HttpStatus", "Not Implemented")},
    {502, QT_TRANSLATE_NOOP("HttpStatus", "Bad Gateway")},
    {503, QT_TRANSLATE_NOOP("HttpStatus", "Service Unavailable")},
    {504, QT_TRANSLATE_NOOP("HttpStatus", "Gateway Timeout")},
    {505, QT_TRANSLATE_NOOP("HttpStatus", "HTTP Version Not Supported")},
    {506, QT_TRANSLATE_NOOP("HttpStatus", "Variant Also Negotiates")},
    {507, QT_TRANSLATE_NOOP("HttpStatus", "Insufficient Storage")},
    {508, QT_TRANSLATE_NOOP("HttpStatus", "Loop Detected")},
    {511, QT_TRANSLATE_NOOP("HttpStatus", "Network Authentication Required")},
};

// Keyed by the hundreds of a status, so the row for 4 serves 400 to 499 wherever reasons has no
// row of its own.
constexpr Reason classes[] = {
    {1, QT_TRANSLATE_NOOP("HttpStatus", "Informational")},
    {2, QT_TRANSLATE_NOOP("HttpStatus", "Success")},
    {3, QT_TRANSLATE_NOOP("HttpStatus", "Redirection")},
    {4, QT_TRANSLATE_NOOP("HttpStatus", "Client Error")},
    {5, QT_TRANSLATE_NOOP("HttpStatus", "Server Error")},
};

// The context must stay the same "HttpStatus" that the QT_TRANSLATE_NOOP marks name, or the lookup
// misses and Qt returns the English text unchanged. Translating at each call, not when the tables
// are built, lets a translator installed later take effect.
QString translated(const char *text)
{
    return QCoreApplication::translate("HttpStatus", text);
}

} // namespace

QString localizedStringForStatusCode(int status)
{
    // The exact codes must be tried first; with the class first, 404 would read "Client Error"
    // instead of "Not Found".
    for (const Reason &reason : reasons) {
        if (reason.status == status)
            return translated(reason.text);
    }
    for (const Reason &statusClass : classes) {
        // Integer division drops the last two digits: 418 has no row in reasons, 418 / 100 is 4,
        // and the result is "Client Error". In the same way 299 gives "Success".
        if (statusClass.status == status / 100)
            return translated(statusClass.text);
    }
    // Reached when the hundreds are not 1 to 5: 0 and 99 give 0, 600 gives 6, and a negative
    // status gives zero or less.
    return translated(QT_TRANSLATE_NOOP("HttpStatus", "Unknown Status"));
}

} // namespace mavix
