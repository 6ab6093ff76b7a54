#pragma once

#include "records/insightsresponse.h"
#include "records/yearinsights.h"
#include "records/jsonreader.h"
#include "testsupport.h"

namespace mavix::test {

// A library of ten years as the service describes it: every day from January 2024 to mid-June
// 2025, a full week grid, years with kinds and dead links (one with more dead links than saves),
// sites with icons, topics, names and cards with pictures.
inline InsightsResponse realisticInsights()
{
    return InsightsResponse::decode(
        parseJson(fixture(QStringLiteral("insights/main-realistic.json"))));
}

// The year 2024 of the same library.
inline YearInsights realisticYear()
{
    return YearInsights::decode(parseJson(fixture(QStringLiteral("insights/year-realistic.json"))));
}

} // namespace mavix::test
