#pragma once

#include <QStringList>

namespace mavix {

// The month and weekday words of the insights charts. Fixed English words, Monday first: they
// are neither translated nor turned to the user's first day of the week.
const QStringList &monthAbbreviations(); // "Jan" … "Dec"
const QStringList &weekdayAbbreviations(); // "Mon" … "Sun"
const QStringList &weekdayNames(); // "Monday" … "Sunday"

} // namespace mavix
