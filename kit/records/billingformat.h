#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace mavix {

// Numbers, days and money in the plan's texts. The texts are English whatever the user's
// locale: numbers are grouped with "," (1,000), days are "5 Mar" in UTC, amounts are formatted
// for en_US. Every function is pure and may run on any thread.

// The count with "," between groups of three digits and "-" in front of a negative one.
QString formatCount(qint64 count);

// A billing time stamp as an instant in UTC: ISO 8601 internet date-time with a required zone
// and optional fraction ("2025-03-05T10:00:00Z", "2025-03-05T10:00:00.250+01:00"), then
// "yyyy-MM-dd HH:mm:ss" in UTC, then "yyyy-MM-dd" (midnight UTC). None when nothing fits.
std::optional<QDateTime> parseBillingTime(const QString &text);

// "5 Mar", with " 2024" appended when the year (in UTC) is not the year of now; empty for an
// absent, empty or unreadable text.
QString formatDay(const std::optional<QString> &text, const QDateTime &now);

// "until 5 Mar", or "no expiry" for an absent or unreadable text or an end in the year 9999 or
// later.
QString expiryText(const std::optional<QString> &text, const QDateTime &now);

// "Welcome drebs", "Dreb Pack", "Dreb Yearly", "Founder"; any other kind comes back unchanged.
QString kindLabel(const QString &kind);

// "420 links saved" without a limit; "420 of 1,000 free saved links" with one (the plural
// follows the limit).
QString savedLine(qint64 saved, std::optional<qint64> limit);

// A price in minor units: "$5.00" for 500 "usd" (a common ISO 4217 code, formatted for en_US);
// "XYZ 12.34" for 1234 in a code that is not common; empty without an amount or a currency.
QString formatAmount(std::optional<qint64> amount, const std::optional<QString> &currency);

// US dollars to the cent, halves away from zero: "$1.23", "$0.00", "$-1.50"; a positive value
// under half a cent is "<$0.01".
QString dollars(double value);

} // namespace mavix
