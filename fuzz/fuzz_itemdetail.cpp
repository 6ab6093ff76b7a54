// The item detail answer (GET /api/items/<id>) and what the item page reads from it.
#include "fuzzcheck.h"
#include "records/itemdetail.h"

using namespace mavix;

// Parses, decodes and then reads the item. Input that fails either of the first two steps is no
// finding and ends the run normally.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto document = fuzz::json(fuzz::bytes(data, size));
    if (!document)
        return 0;
    const auto item = fuzz::decoded([&] { return ItemDetail::decode(*document); });
    if (!item)
        return 0;
    fuzz::requireRoundTrip(*item, "an item reads back from its JSON");
    (void)item->keyPoints();
    (void)item->recallPhrases();
    (void)item->isNot();
    (void)item->isWorking();
    // An item may have no URL to open; the rule on schemes applies only when it gives one.
    if (const auto url = item->openURL())
        fuzz::require(url->scheme() == u"http" || url->scheme() == u"https",
                      "an item opens only web addresses");
    return 0;
}
