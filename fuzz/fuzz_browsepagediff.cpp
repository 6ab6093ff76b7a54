// The byte reader against the strict decoder: whatever page the byte reader takes, the strict
// decoder takes too and reads to the same fields. The byte reader may leave any page to the
// strict one.
#include "fuzzcheck.h"
#include "records/browsepagereader.h"
#include "records/browseresponse.h"

using namespace mavix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = fuzz::bytes(data, size);
    const std::optional<BrowseResponse> quick = readBrowsePageQuickly(body);
    if (!quick)
        return 0;
    const auto strict = fuzz::decoded([&] { return BrowseResponse::decode(parseJson(body)); });
    fuzz::require(strict.has_value(), "the strict decoder takes what the byte reader takes");
    fuzz::require(quick->items == strict->items, "both read the same rows");
    fuzz::require(quick->total == strict->total, "both read the same total");
    fuzz::require(quick->offset == strict->offset, "both read the same offset");
    fuzz::require(quick->limit == strict->limit, "both read the same limit");
    return 0;
}
