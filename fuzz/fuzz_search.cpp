// The search answer (GET /api/search) and the suggestions answer (GET /api/suggest: its
// "results").
#include "fuzzcheck.h"
#include "records/searchresponse.h"
#include "records/suggestion.h"

using namespace mavix;

// The same document is tried as both answers, so a refused search answer does not keep the
// suggestions from being read.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto document = fuzz::json(fuzz::bytes(data, size));
    if (!document)
        return 0;
    if (const auto search = fuzz::decoded([&] { return SearchResponse::decode(*document); }))
        fuzz::requireRoundTrip(*search, "a search answer reads back from its JSON");
    // decoded() wraps the read of the whole list: a DecodingError that leaves it gives no list,
    // and no suggestion is checked.
    const auto suggestions = fuzz::decoded(
        [&] { return JsonReader(*document).list(u"results", &Suggestion::decode); });
    if (suggestions) {
        for (const Suggestion &suggestion : *suggestions)
            fuzz::requireRoundTrip(suggestion, "a suggestion reads back from its JSON");
    }
    return 0;
}
