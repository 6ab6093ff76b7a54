#pragma once

#include "records/calendar.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace mavix {

// The service's time stamps and the short day labels of rows. Records keep times as the text
// the service sent; these read and write it.
class MavixDate
{
public:
    MavixDate() = delete;

    // Reads the service's forms, first match wins, always as an instant in UTC:
    //   2024-03-05T14:07:09.123Z or with an offset such as +02:00 (fraction optional),
    //   2024-03-05 14:07:09 (the whole text; UTC),
    //   2024-03-05 as the first ten characters of the text (midnight UTC; the rest is ignored).
    // A time without a zone is never local time. Empty, missing or anything else gives none.
    static std::optional<QDateTime> parse(const QString &text);
    static std::optional<QDateTime> parse(const std::optional<QString> &text);

    // 2024-03-05T14:07:09.120Z: UTC, marked Z, three fraction digits. Empty for an invalid
    // instant.
    static QString isoString(const QDateTime &instant);

    // The short day label of a time stamp: day and abbreviated month in the locale's order
    // ("5 Mar", "Mar 5"), with the year when withYear is set or the date is not in the year
    // of now. Empty when the text does not parse.
    static QString shortLabel(const std::optional<QString> &text, bool withYear,
                              const QDateTime &now, const Calendar &calendar);
};

} // namespace mavix
