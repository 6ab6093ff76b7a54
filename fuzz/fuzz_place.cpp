// Places in their keyed JSON form, as the window's state keeps them between launches.
#include "fuzzcheck.h"
#include "records/place.h"

using namespace mavix;

// The input passes through two filters, JSON parsing and then Place::decode, and one that fails
// either ends the run as a clean refusal.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto document = fuzz::json(fuzz::bytes(data, size));
    if (!document)
        return 0;
    const auto place = fuzz::decoded([&] { return Place::decode(*document); });
    if (!place)
        return 0;
    fuzz::requireRoundTrip(*place, "a place reads back from its keyed JSON");
    fuzz::require(place->viewID().has_value() == (place->which() == Place::Case::view),
                  "only a view place has a view");
    // The decoded place may itself be home or everything, so the order can hold a duplicate.
    const QList<Place> order {Place::home(), *place, Place::everything()};
    // The extreme steps test overflow: the largest qint64 added to index 1 no longer fits.
    for (qint64 by : {qint64(1), qint64(-1), std::numeric_limits<qint64>::max(),
                      std::numeric_limits<qint64>::min()}) {
        const std::optional<Place> next = PlaceStepper::step(*place, by, order);
        fuzz::require(next && order.contains(*next), "a step lands on a place of the order");
    }
    return 0;
}
