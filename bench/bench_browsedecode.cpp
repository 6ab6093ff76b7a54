// Decoding a browse page of 1,000 rows into records, against parsing the same bytes with
// QJsonDocument alone. Prints the ratio of the two at the end of the run.

#include "records/browsepagereader.h"
#include "records/browseresponse.h"
#include "records/jsonreader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

using namespace mavix;

namespace {

// Builds a compact JSON page whose rows differ by index: ids are padded to six digits (42 gives
// itm_000042), original_added_at is set on rows 0, 3, 6 and so on and null on the others,
// save_count runs from 1 to 5, and read_at is set on even rows.
QByteArray browsePage(int rows)
{
    QJsonArray items;
    for (int i = 0; i < rows; ++i) {
        const QString id = QStringLiteral("itm_%1").arg(i, 6, 10, QLatin1Char('0'));
        items.append(QJsonObject {
            {"id", id},
            {"icon_url", "https://example.org/favicon.ico"},
            {"kind", "link"},
            {"canonical_url", "https://example.org/posts/" + id},
            {"state", "active"},
            {"first_saved_at", "2024-03-05T14:07:09.123Z"},
            {"last_saved_at", "2024-03-06T08:00:00Z"},
            {"original_added_at", i % 3 ? QJsonValue::Null : QJsonValue("2019-01-01")},
            {"save_count", i % 5 + 1},
            {"read_at", i % 2 ? QJsonValue::Null : QJsonValue("2024-03-07T10:00:00Z")},
            {"content_rating", "general"},
            {"title", "A post about slow cooked beans, number " + QString::number(i)},
            {"description", "What the page says about itself, in a sentence or two."},
            {"gist", "The librarian's gist of the page in one line."},
            {"status", "enriched"},
            {"page_type", "article"},
            {"site_key", "example.org"},
            {"raw_url", "https://example.org/posts/" + id + "?utm_source=feed"},
            {"tags", "topic:Cooking|intent:Later|news"},
            {"kind_id", "recipe"},
            {"viewed", i % 2},
        });
    }
    const QJsonObject page {{"items", items}, {"total", 5000}, {"offset", 0}, {"limit", rows}};
    return QJsonDocument(page).toJson(QJsonDocument::Compact);
}

// Built on the first call and kept, so the benchmarks share the same bytes and build them outside
// their timed loops. The page holds 1,000 items while its total says 5,000.
const QByteArray &pageBytes()
{
    static const QByteArray bytes = browsePage(1000);
    return bytes;
}

void BM_FromJsonOnly(benchmark::State &state)
{
    const QByteArray &bytes = pageBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes));
    // Gives a bytes-per-second figure, comparable with the one of BM_DecodeBrowsePage.
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_FromJsonOnly)->Unit(benchmark::kMicrosecond);

// The whole way from bytes to records; main() divides its time per iteration by that of
// BM_FromJsonOnly.
void BM_DecodeBrowsePage(benchmark::State &state)
{
    const QByteArray &bytes = pageBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(BrowseResponse::decodeBody(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_DecodeBrowsePage)->Unit(benchmark::kMicrosecond);

// The quick reader alone; none would mean the page fell back to the strict route.
void BM_QuickReaderOnly(benchmark::State &state)
{
    const QByteArray &bytes = pageBytes();
    // Tried once before timing: after SkipWithError() the loop runs no iteration, so the run shows
    // an error instead of the time of a failed read.
    if (!readBrowsePageQuickly(bytes))
        state.SkipWithError("the page was not read quickly");
    for (auto _ : state)
        benchmark::DoNotOptimize(readBrowsePageQuickly(bytes));
}
BENCHMARK(BM_QuickReaderOnly)->Unit(benchmark::kMicrosecond);

// The records alone, from a document parsed once.
void BM_RecordsFromParsedDocument(benchmark::State &state)
{
    // Parsed ahead of the loop, so parsing is left out of the time.
    const QJsonValue parsed = parseJson(pageBytes());
    for (auto _ : state)
        benchmark::DoNotOptimize(BrowseResponse::decode(parsed));
}
BENCHMARK(BM_RecordsFromParsedDocument)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's CPU time per iteration so the ratio can be printed after the run.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        // Keeps the usual console table.
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // Aggregates such as mean and median are left out, and the second test prevents a
            // division by zero. The accumulated time covers all iterations: 2 s over 1,000 is kept
            // as 0.002. With repetitions, the last run under a name stays.
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                times[run.benchmark_name()] = run.cpu_accumulated_time / run.iterations;
        }
    }

    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto parse = reporter.times.find("BM_FromJsonOnly");
    const auto decode = reporter.times.find("BM_DecodeBrowsePage");
    // A benchmark filter may leave either one out, and then no ratio is printed. With 0.002 for
    // parsing and 0.006 for decoding, the line ends in 3.00.
    if (parse != reporter.times.end() && decode != reporter.times.end() && parse->second > 0)
        std::printf("decode into records / fromJson alone: %.2f\n", decode->second / parse->second);
    benchmark::Shutdown();
    return 0;
}
