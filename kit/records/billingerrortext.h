#pragma once

#include <QString>

#include <optional>

namespace mavix {

// The plan's own words for the service's billing error codes ("free_limit", "no_links",
// "rate_limited", ...). Codes are compared exactly; an absent or unknown code gives
// "Something went wrong. Please try again.". For "rate_limited" and "search_limit" a non-empty
// message is shown as it comes.
QString errorText(const std::optional<QString> &code,
                  const std::optional<QString> &message = std::nullopt);

} // namespace mavix
