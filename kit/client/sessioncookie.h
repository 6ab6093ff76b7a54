#pragma once

#include "client/apiresponse.h"

#include <QString>

#include <optional>

namespace mavix {

// The name of the service's session cookie, sent on every request and read at sign-in.
inline const QByteArray sessionCookieName = QByteArrayLiteral("mavix_session");

// The session token that an answer's "Set-Cookie" headers carry, or none. Each header is read on
// its own (Qt joins repeated ones with "\n"); its pieces, split at every ";" and ",", are trimmed
// of spaces and tabs, and the first piece that begins with sessionCookieName and "=" (exact case)
// decides: its value is the token unless it is empty or holds a control character (below U+0020,
// or U+007F), in which case there is none.
std::optional<QString> sessionToken(const APIResponse &response);

} // namespace mavix
