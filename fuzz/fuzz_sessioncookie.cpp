// The session cookie read from the "Set-Cookie" headers of the sign-in answer. The input is the
// header's value as Qt hands it over (repeated headers joined by line feeds).
#include "client/sessioncookie.h"
#include "fuzzcheck.h"

using namespace mavix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    APIResponse response;
    response.status = 200;
    response.headers.append({QByteArrayLiteral("Set-Cookie"), fuzz::bytes(data, size)});
    const std::optional<QString> token = sessionToken(response);
    if (!token)
        return 0;
    fuzz::require(!token->isEmpty(), "a token is never empty");
    for (const QChar c : *token) {
        fuzz::require(c != u';' && c != u',' && c != u'\n', "a token is one piece of one header");
        fuzz::require(c.unicode() >= 0x20 && c.unicode() != 0x7f,
                      "a token holds no control character");
    }
    return 0;
}
