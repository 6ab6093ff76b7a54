#pragma once

#include <QString>

#include <exception>
#include <optional>

namespace mavix {

// The plan's own words for the service's billing error codes ("free_limit", "no_links",
// "rate_limited", ...). Codes are compared exactly; an absent or unknown code gives
// "Something went wrong. Please try again.". For "rate_limited" and "search_limit" a non-empty
// message is shown as it comes.
QString errorText(const std::optional<QString> &code,
                  const std::optional<QString> &message = std::nullopt);
// The text of a code that errorText() knows, without a message; none for any other text (a
// sentence the service wrote, a status text).
std::optional<QString> knownErrorText(const QString &code);

// What the plan shows for a failed billing call: for an APIError, errorText() of its message (the
// service's error code, or the client's own message such as "dodo_failed"); for any other
// failure (transport, decoding, time-out) the general text.
QString billingText(const std::exception &error);
// The same for a caught exception of any kind: `catch (...) {
// billingText(std::current_exception()); }`. A null pointer gives the general text.
QString billingText(const std::exception_ptr &error);

} // namespace mavix
