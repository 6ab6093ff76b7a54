// How the list model scales with its rows: paging a list out to 10,000 and 100,000 rows (reading
// the date groups after every page), and regrouping all rows after an edit, once as the list
// view sees the headings and once with the groups built. Each should grow linearly: ten times
// the rows, about ten times the time.

#include "pagedservice.h"
#include "state/listmodel.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

using namespace mavix;

namespace {

constexpr qint64 pageSize = 50;

bench::PagedService pagedService(qint64 total)
{
    return bench::PagedService(bench::sampleRows(total), pageSize, pageSize);
}

// Reads the groups as their users do: the list view the heading of the last row, others the
// groups themselves.
void readGroups(const ListModel &list)
{
    benchmark::DoNotOptimize(list.groupLabelOfRow(list.rows().size() - 1));
    benchmark::DoNotOptimize(list.groups().size());
}

// A list model paged out to every row of the service, reading the groups after each page.
void pageOut(ListModel &list)
{
    list.reload();
    QCoreApplication::processEvents(); // the first page's load starts at the next turn
    readGroups(list);
    while (list.hasMore()) {
        (void)list.loadMore();
        readGroups(list);
    }
}

void appendPages(benchmark::State &state)
{
    bench::PagedService service = pagedService(state.range(0));
    for (auto _ : state) {
        ListModel list(ViewID::everything(), service, std::nullopt, nullptr,
                       Clock::Duration::zero());
        pageOut(list);
        if (list.rows().size() != state.range(0))
            state.SkipWithError("not every row arrived");
    }
    state.SetComplexityN(state.range(0));
}

// An edit of the last row (finding it, and dropping the groups), then the groups read again:
// the headings alone, or the groups built as well.
template<bool buildGroups>
void regroup(benchmark::State &state)
{
    bench::PagedService service = pagedService(state.range(0));
    ListModel list(ViewID::everything(), service, std::nullopt, nullptr, Clock::Duration::zero());
    pageOut(list);
    const QString lastId = list.rows().last().id;
    const QDateTime readAt(QDate(2025, 6, 2), QTime(8, 0), QTimeZone::utc());
    bool read = false;
    for (auto _ : state) {
        read = !read;
        list.setRead(lastId, read ? std::optional(readAt) : std::nullopt);
        if constexpr (buildGroups)
            benchmark::DoNotOptimize(list.groups().size());
        else
            benchmark::DoNotOptimize(list.groupLabelOfRow(list.rows().size() - 1));
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(appendPages)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(regroup<false>)
    ->Name("regroupHeadings")
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(regroup<true>)
    ->Name("regroupAndBuildGroups")
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
