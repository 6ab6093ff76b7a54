// The checkout remembered in the settings ("mavix.checkoutPending"): whatever text is stored
// there, loading gives a checkout or none, and a loaded one saves and loads unchanged.
#include "core/settings.h"
#include "fuzzcheck.h"
#include "records/pendingcheckout.h"

#include <QTimeZone>

using namespace mavix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    MemorySettings settings;
    settings.setString(PendingCheckout::settingsKey, QString::fromUtf8(fuzz::bytes(data, size)));
    const std::optional<PendingCheckout> pending = PendingCheckout::load(settings);
    if (!pending)
        return 0;
    fuzz::require(pending->at.isValid(), "a loaded checkout has a valid time");
    (void)pending->isStale(QDateTime(QDate(2025, 3, 5), QTime(10, 0), QTimeZone::utc()));
    MemorySettings again;
    pending->save(again);
    fuzz::require(PendingCheckout::load(again) == pending, "a checkout saves and loads unchanged");
    fuzz::requireRoundTrip(*pending, "a checkout reads back from its JSON");
    return 0;
}
