// Views as stored and sent: the keyed JSON form (window state) and the string form (cache keys,
// sort settings, links, requests). Each reads back from what it writes.
#include "fuzzcheck.h"
#include "records/viewid.h"

using namespace mavix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    if (const auto document = fuzz::json(input)) {
        if (const auto view = fuzz::decoded([&] { return ViewID::decode(*document); })) {
            fuzz::requireRoundTrip(*view, "a view reads back from its keyed JSON");
            (void)view->fixedTitle();
        }
    }
    const QString raw = QString::fromUtf8(input);
    if (const std::optional<ViewID> view = ViewID::fromRaw(raw)) {
        // Reading normalises ("recent/" is "recent"); what it writes reads as the same view.
        fuzz::require(ViewID::fromRaw(view->raw()) == view, "a view's text reads as the same view");
        fuzz::requireRoundTrip(*view, "a view from text reads back from its keyed JSON");
    }
    return 0;
}
