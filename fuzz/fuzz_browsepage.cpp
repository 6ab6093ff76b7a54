// A browse page as the client reads an answer body: the byte reader where it applies, the
// strict decoder otherwise. What decodes survives the cache's round trip.
#include "fuzzcheck.h"
#include "records/browseresponse.h"

using namespace mavix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto page
        = fuzz::decoded([&] { return BrowseResponse::decodeBody(fuzz::bytes(data, size)); });
    if (!page)
        return 0;
    fuzz::requireRoundTrip(*page, "a decoded page reads back from its JSON");
    for (const BrowseRow &row : page->items) {
        // What the list draws from a row.
        (void)row.rowTags();
        (void)row.displayTitle();
        if (const auto url = row.openURL())
            fuzz::require(url->scheme() == u"http" || url->scheme() == u"https",
                          "a row opens only web addresses");
    }
    return 0;
}
