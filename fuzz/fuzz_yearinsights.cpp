// The insights of one year (GET /api/insights/year/<year>) and the heat map drawn from it.
#include "fuzzcheck.h"
#include "insights/insightsmath.h"
#include "records/yearinsights.h"

#include <algorithm>

using namespace mavix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto document = fuzz::json(fuzz::bytes(data, size));
    if (!document)
        return 0;
    const auto year = fuzz::decoded([&] { return YearInsights::decode(*document); });
    if (!year)
        return 0;
    fuzz::require(year->decodeIssues >= 0, "issues are counted up from zero");
    // The count describes the reading of this input, so it is zeroed on a copy before the
    // comparison; left at 2, it could not come back from the JSON.
    YearInsights clean = *year;
    clean.decodeIssues = 0; // not written to JSON
    fuzz::requireRoundTrip(clean, "a year reads back from its JSON");

    // The year number comes from the input, so an empty map is accepted too. No days are passed
    // in, which is why every cell must count 0.
    const auto cells = InsightsMath::heatCells(year->y, {});
    fuzz::require(cells.isEmpty() || cells.size() == 365 || cells.size() == 366,
                  "a heat map holds every day of one year");
    fuzz::require(std::all_of(cells.begin(), cells.end(),
                              [](const InsightsMath::HeatCell &cell) { return cell.n == 0; }),
                  "a year without days has no saves");
    // Zero, a positive and a negative shuffle: in C++ a plain % keeps the sign, so -1 % 3 is -1,
    // no valid index.
    for (qint64 shuffle : {qint64(0), qint64(5), qint64(-1)})
        fuzz::require(InsightsMath::rediscoverPage(year->picks, shuffle).size() <= 3,
                      "a page holds up to three cards");
    return 0;
}
