// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of the engine: the series per term, the evaluation per variant in
// each mode, the overflow sort and whole runs at several thread counts.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "bench/bench_inputs.h"
#include "engine/analysis.h"
#include "engine/enumeration.h"
#include "engine/evaluation.h"
#include "engine/probability.h"
#include "engine/thread_count.h"

using namespace bexorel;

namespace {

InputDocument inputs(int events) { return benchInputs(events); }

// The candidates of an eight-event run, as the enumeration hands them over.
std::vector<VariantCandidate> candidates(Engine& e, int events)
{
    e.checkInputs(inputs(events));
    e.beginRun(StakingMode::Regular);
    std::vector<VariantCandidate> out;
    auto sink = [&](const VariantCandidate& c) { out.push_back(c); };
    VariantEnumerator<decltype(sink)> walk(e.events(), e.state().lastEventLetter, e.state().running, sink);
    walk.run();
    return out;
}

// The terms hypergeometricSum(a, b, z) takes: its steps and its stop rule.
std::uint64_t seriesTerms(long double a, long double b, long double z)
{
    long double term = 1, sum = 1;
    std::uint64_t j = 0;
    do {
        term = term * (j + a) / (j + b) * z;
        sum = sum + term;
        ++j;
    } while (!seriesStops(term, sum));
    return j;
}

void BM_SeriesPerTerm(benchmark::State& state)
{
    // A series of about 2000 terms, as the evaluation sums them.
    const long double n = 2e5L;
    const std::uint64_t count = seriesTerms(n + 1, n / 2, 0.5L);
    for (auto _ : state) benchmark::DoNotOptimize(hypergeometricSum(n + 1, n / 2, 0.5L));
    state.counters["ns_per_term"] = benchmark::Counter(
        static_cast<double>(count) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SeriesPerTerm)->Unit(benchmark::kMillisecond);

void BM_Evaluate(benchmark::State& state)
{
    auto e = std::make_unique<Engine>();
    const std::vector<VariantCandidate> cands = candidates(*e, 8);
    AnalysisParams params = e->params();
    params.mode = state.range(0) ? StakingMode::Kelly : StakingMode::Regular;
    const EvaluationParams ep = evaluationParams(params);
    std::size_t i = 0;
    VariantRecord rec;
    for (auto _ : state) {
        const VariantCandidate& c = cands[i++ % cands.size()];
        std::memcpy(rec.label, c.label, sizeof rec.label);
        rec.winProb = c.winProb;
        rec.lineSum = c.lineSum;
        rec.minLineProb = c.minLineProb;
        benchmark::DoNotOptimize(evaluateVariant(rec, ep));
    }
    state.counters["variants_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Evaluate)->Arg(0)->Arg(1)->ArgName("kelly")->Unit(benchmark::kMicrosecond);

void BM_OverflowSort(benchmark::State& state)
{
    auto table = std::make_unique<VariantTable>();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> d(1, 10000);
    for (auto _ : state) {
        state.PauseTiming();
        for (std::uint32_t i = 1; i <= kTableCapacity; ++i) table->records[i].reliableRounds = d(rng);
        state.ResumeTiming();
        sortVariants(*table, kSortReliableRounds, kTableCapacity);
    }
}
BENCHMARK(BM_OverflowSort)->Unit(benchmark::kMillisecond);

// A whole run: range(0) events, range(1) Kelly, range(2) threads (0: all).
void BM_Run(benchmark::State& state)
{
    auto e = std::make_unique<Engine>();
    const InputDocument texts = inputs(static_cast<int>(state.range(0)));
    const StakingMode mode = state.range(1) ? StakingMode::Kelly : StakingMode::Regular;
    unsigned threads = static_cast<unsigned>(state.range(2));
    if (threads == 0) threads = availableProcessors();
    for (auto _ : state) {
        e->runAnalysis(texts, mode, {}, threads);
        benchmark::DoNotOptimize(e->stats());
    }
    state.counters["threads"] = threads;
    state.counters["variants_per_s"] = benchmark::Counter(
        static_cast<double>(e->stats().variantsTried) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Run)
    ->ArgsProduct({{10}, {0, 1}, {1, 2, 4, 0}})
    ->ArgNames({"events", "kelly", "threads"})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_Run)
    ->ArgsProduct({{12}, {0, 1}, {1, 2, 4, 0}})
    ->ArgNames({"events", "kelly", "threads"})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

// Eight events with steep odds in Regular mode, range(0) threads (0: all):
// 87 variants raise an overflow deep in their searches and are left out,
// which ends their searches at once.
void BM_SteepRun(benchmark::State& state)
{
    const InputDocument t = steepInputs();
    auto e = std::make_unique<Engine>();
    unsigned threads = static_cast<unsigned>(state.range(0));
    if (threads == 0) threads = availableProcessors();
    for (auto _ : state) {
        e->runAnalysis(t, StakingMode::Regular, {}, threads);
        benchmark::DoNotOptimize(e->stats());
    }
    state.counters["threads"] = threads;
    state.counters["skipped"] = static_cast<double>(e->stats().variantsSkipped);
}
BENCHMARK(BM_SteepRun)->Arg(1)->Arg(2)->Arg(4)->Arg(0)->ArgName("threads")->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
