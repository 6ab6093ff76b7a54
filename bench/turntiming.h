#pragma once

// Turns of the GUI thread's event loop timed in the thread's CPU time (which other work on a
// shared machine does not inflate), and the figures of a run, printed beside their goals at the
// end so that a short run shows a miss in its log.

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace mavix::bench {

// A quarter of a frame: the longest a turn that lays out, appends, removes or scrolls may take.
constexpr double quarterFrameMs = 4.0;
constexpr double frameMs = 16.7;

// The CPU time the calling thread has used, in ms.
inline double threadMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Times a turn of the event loop, or any work, in the thread's CPU time.
class TurnTimer
{
public:
    TurnTimer()
        : m_start(threadMs())
    {
    }
    double ms() const { return threadMs() - m_start; }

private:
    double m_start;
};

// Runs the event loop until nothing is pending; the longest single turn in ms.
inline double settle()
{
    double longest = 0;
    for (int quiet = 0; quiet < 3;) {
        const TurnTimer turn;
        QCoreApplication::processEvents();
        const double ms = turn.ms();
        longest = std::max(longest, ms);
        quiet = ms < 0.05 ? quiet + 1 : 0;
    }
    return longest;
}

// The turn that runs the change and then what it posted, and the turns after it: the longest.
inline double longestTurnOf(const std::function<void()> &change)
{
    const TurnTimer turn;
    change();
    QCoreApplication::processEvents();
    const double first = turn.ms();
    return std::max(first, settle());
}

struct Figure
{
    std::string name;
    double ms = 0;
    double goalMs = 0;
};

// This run's figures in the order measured.
inline std::vector<Figure> &figures()
{
    static std::vector<Figure> measured;
    return measured;
}

// Records a figure (the largest of its runs) beside its goal, and as a counter of the benchmark.
inline void report(benchmark::State &state, const std::string &name, double ms, double goalMs)
{
    state.counters[name] = ms;
    std::vector<Figure> &all = figures();
    const auto known = std::find_if(all.begin(), all.end(),
                                    [&](const Figure &figure) { return figure.name == name; });
    if (known == all.end())
        all.push_back({name, ms, goalMs});
    else
        known->ms = std::max(known->ms, ms);
}

// Prints every figure beside its goal, "MISSED" after those over it, and how many missed.
inline void printFigures()
{
    int misses = 0;
    for (const Figure &figure : figures()) {
        const bool met = figure.ms <= figure.goalMs;
        misses += met ? 0 : 1;
        std::printf("%s: %.2f ms (goal: at most %.1f ms)%s\n", figure.name.c_str(), figure.ms,
                    figure.goalMs, met ? "" : "  MISSED");
    }
    std::printf("%d of %zu figures missed their goal\n", misses, figures().size());
}

// The whole of a figure bench's main: its benchmarks on an offscreen application, then the
// figures beside their goals.
inline int runOffscreen(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printFigures();
    return 0;
}

} // namespace mavix::bench
