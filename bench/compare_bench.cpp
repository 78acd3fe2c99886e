// SPDX-License-Identifier: GPL-3.0-or-later
// The comparison of the first 100 rows of the twelve-event input
// (tests/cli/fixtures/twelve.bxr) in each mode and under each rule, on 1,
// 2 and all threads, 10000 paths a row (Google Benchmark). The run that
// makes each table is made once, on every thread, before the timing.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_inputs.h"
#include "check/plan_compare.h"
#include "engine/thread_count.h"

namespace {

using namespace bexorel;

// The check inputs of the first 100 rows, in the order the table shows.
const std::vector<CheckInput>& rowsOf(StakingMode mode)
{
    static std::vector<CheckInput> rows[2];
    std::vector<CheckInput>& out = rows[mode == StakingMode::Kelly ? 1 : 0];
    if (!out.empty()) return out;
    Engine engine;
    engine.runAnalysis(mixedTwelveInputs(), mode, {}, 0);
    engine.sortResults(engine.state().sortKey);
    const CheckRun run{100, 1000, 1, 0.95L, mode};
    for (std::uint32_t r = 1; r <= 100 && r <= engine.table().variantCount; ++r)
        out.push_back(checkInputFor(engine.table()[r], engine.events(), run));
    return out;
}

// Arguments: Kelly (0 or 1), raise (0 or 1), the threads (0: all).
void BM_Compare(benchmark::State& state)
{
    const StakingMode mode = state.range(0) ? StakingMode::Kelly : StakingMode::Regular;
    const std::vector<CheckInput>& rows = rowsOf(mode);
    CheckSettings s;
    s.paths = 10000;
    s.atMinimum = state.range(1) ? AtMinimum::Raise : AtMinimum::Stop;
    s.threads = state.range(2) > 0 ? static_cast<unsigned>(state.range(2)) : availableProcessors();
    for (auto _ : state) {
        const CompareResults r = runComparison(rows, s);
        benchmark::DoNotOptimize(r.rows.back().reachStop.value);
    }
    state.SetLabel(std::to_string(rows.size()) + " rows, " + (state.range(0) ? "kelly" : "regular") + ", " +
                   (state.range(1) ? "raise" : "stop") + ", " + std::to_string(s.threads) + " threads");
}

void allCases(benchmark::internal::Benchmark* b)
{
    for (int kelly = 0; kelly < 2; ++kelly)
        for (int raise = 0; raise < 2; ++raise)
            for (const int threads : {1, 2, 0}) b->Args({kelly, raise, threads});
    b->ArgNames({"kelly", "raise", "threads"});
}

BENCHMARK(BM_Compare)->Apply(allCases)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
