// Time stamps from the service: the records' dates and the plan's billing times. What reads is
// a valid instant in UTC, and its ISO text reads back as the same instant (to the millisecond).
#include "fuzzcheck.h"
#include "records/billingformat.h"
#include "records/mavixdate.h"

#include <QLocale>
#include <QTimeZone>

using namespace mavix;

namespace {

const QDateTime now(QDate(2025, 3, 5), QTime(10, 0), QTimeZone::utc());

void requireInstant(const std::optional<QDateTime> &instant)
{
    if (!instant)
        return;
    fuzz::require(instant->isValid(), "a read time is valid");
    fuzz::require(instant->timeSpec() == Qt::UTC, "a read time is in UTC");
    const QString iso = MavixDate::isoString(*instant);
    const std::optional<QDateTime> again = MavixDate::parse(iso);
    if (instant->date().year() >= 1 && instant->date().year() <= 9999) {
        fuzz::require(again.has_value(), "a written time reads again");
        fuzz::require(again->toMSecsSinceEpoch() == instant->toMSecsSinceEpoch(),
                      "a written time reads as the same instant");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    requireInstant(MavixDate::parse(text));
    requireInstant(parseBillingTime(text));

    Calendar calendar;
    calendar.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    (void)MavixDate::shortLabel(text, false, now, calendar);
    (void)formatDay(text, now);
    (void)expiryText(text, now);
    return 0;
}
