// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmarks of the plan check (Google Benchmark): the default check of the
// top Regular and top Kelly rows of the demo file and of the twelve-event
// fixture, on 1, 2 and all threads. The rows are given as the runner
// prints them (--format json), so that no analysis runs first.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "check/plan_check.h"
#include "engine/thread_count.h"

namespace {

using namespace bexorel;

struct Row {
    const char* name;
    const char* letters;
    float winProb, lineSum, reliableRounds, asidePortion;
    StakingMode mode;
};

// Fair and Line odds of the events A to L of tests/cli/fixtures/twelve.bxr;
// the demo file has its first five.
constexpr long double kOdds[12][2] = {{2.2L, 2.4L}, {1.9L, 2.05L}, {3.1L, 3.4L}, {1.6L, 1.7L},
                                      {2.7L, 2.9L}, {4L, 4.4L},    {1.45L, 1.5L}, {2.05L, 2.2L},
                                      {2.5L, 2.7L}, {1.8L, 1.95L}, {3.5L, 3.8L}, {1.3L, 1.35L}};

// Every row is one group, whose smallest Line product is its lineSum.
constexpr Row kRows[] = {
    {"demoRegular", "BD", 0.32894737f, 0.28694403f, 1709.4237f, 0.9668144f, StakingMode::Regular},
    {"demoKelly", "BD", 0.32894737f, 0.28694403f, 2240.4626f, 0.9410939f, StakingMode::Kelly},
    {"twelveRegular", "DJL", 0.26709402f, 0.2234512f, 1370.42f, 0.9685163f, StakingMode::Regular},
    {"twelveKelly", "DJL", 0.26709402f, 0.2234512f, 1794.0631f, 0.943799f, StakingMode::Kelly},
};

CheckInput inputOf(const Row& row)
{
    CheckInput in;
    in.run = {100, 1000, 1, 0.95L, row.mode};
    CheckVariant& v = in.variant;
    v.label = row.letters;
    CheckGroup g;
    g.letters = row.letters;
    for (const char* c = row.letters; *c; ++c) {
        const int e = *c - 'A';
        g.events.push_back({*c, 1 / kOdds[e][0], 1 / kOdds[e][1]});
    }
    v.groups.push_back(g);
    v.record.winProb = row.winProb;
    v.record.lineSum = row.lineSum;
    v.record.minLineProb = row.lineSum;
    v.record.reliableRounds = row.reliableRounds;
    v.record.asidePortion = row.asidePortion;
    return in;
}

// Arguments: the row, the threads (0: all), the paths.
void BM_Check(benchmark::State& state)
{
    const Row& row = kRows[state.range(0)];
    const CheckInput in = inputOf(row);
    CheckSettings s;
    s.threads = state.range(1) > 0 ? static_cast<unsigned>(state.range(1)) : availableProcessors();
    s.paths = static_cast<std::uint64_t>(state.range(2));
    for (auto _ : state) {
        const CheckResults r = runPlanCheck(in, s);
        benchmark::DoNotOptimize(r.simulation.reachWithinHorizon.value);
    }
    state.SetLabel(std::string(row.name) + " horizon " + std::to_string(checkHorizon(in, s)) + ", " +
                   std::to_string(s.threads) + " threads");
}

void allRows(benchmark::internal::Benchmark* b)
{
    for (int row = 0; row < 4; ++row)
        for (const int threads : {1, 2, 0}) b->Args({row, threads, static_cast<long>(kDefaultCheckPaths)});
    b->ArgNames({"row", "threads", "paths"});
}

BENCHMARK(BM_Check)->Apply(allRows)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
// A short one that the tests run, so that a benchmark that breaks fails.
BENCHMARK(BM_Check)->Args({0, 2, 2000})->ArgNames({"row", "threads", "paths"})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
