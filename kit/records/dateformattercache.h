#pragma once

#include "records/calendar.h"

#include <QDateTime>
#include <QString>

namespace mavix {

// The process-wide store of date formatters for display texts. A formatter is made on first
// use for one form (a skeleton such as "dMMM", localised through the locale's preferred
// pattern, or a fixed pattern such as "LLLL") and one calendar (system, time zone, locale),
// then kept for the life of the process. One lock guards the store; it is held only while a
// formatter is looked up or added, never while formatting, so any thread may format.
class DateFormatterCache
{
public:
    DateFormatterCache() = delete;

    enum class Form { Skeleton, Pattern };

    // Formats the instant with the formatter for (form, text, calendar). An invalid instant,
    // or a calendar or pattern that ICU cannot use, gives the empty text.
    static QString format(Form form, const QString &text, const Calendar &calendar,
                          const QDateTime &instant);

    // The ICU locale id a Qt locale maps to; the C locale maps to "en_US_POSIX".
    static QString icuLocaleID(const QLocale &locale);
};

} // namespace mavix
