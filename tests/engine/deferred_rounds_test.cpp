// SPDX-License-Identifier: GPL-3.0-or-later
// Kelly runs that leave the rounds searches for the records left in the
// table: the bound that allows it never clears a search that raises an
// error, a search done later gives the figure of one done at once, and whole
// runs (stopped, re-sorted amid the run, on any number of threads) give the
// tables of runs that search every variant in order.
#include <gtest/gtest.h>

#include <atomic>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <thread>

#include "engine/evaluation.h"
#include "engine/probability.h"
#include "engine/run_compare.h"

using namespace bexorel;
using namespace bexorel::test;

namespace {

VariantRecord candidate(float p, float s, float q)
{
    VariantRecord r;
    std::strcpy(r.label, "+A");
    r.winProb = p;
    r.lineSum = s;
    r.minLineProb = q;
    return r;
}

struct Evaluated {
    bool kept;
    bool raised;  // an invalid operation, a division by zero or an overflow
    VariantRecord rec;
};

Evaluated evaluate(VariantRecord rec, EvaluationParams params, bool defer)
{
    params.deferRounds = defer;
    std::feclearexcept(FE_ALL_EXCEPT);
    const bool kept = evaluateVariant(rec, params);
    const bool raised = std::fetestexcept(kArithmeticErrors) != 0;
    std::feclearexcept(FE_ALL_EXCEPT);
    return {kept, raised, rec};
}

// Variants at the edges of what a run can meet: win probabilities from
// 1e-6 to just below 1, edges from a hair to wide, minimum stakes that bind
// or not, confidences next to 0 and 1, targets from just above the fund to
// 1e12 times it. Where the series grow beyond the format, the search
// raises an overflow and the variant is left out of the run.
TEST(DeferredRounds, BoundNeverClearsASearchThatRaisesAnError)
{
    const float probs[] = {1e-4f, 0.001f, 0.05f, 0.2f, 0.32f, 0.5f, 0.7f, 0.9f, 0.99f, 0.999999f};
    const long double edges[] = {1.0000001L, 1.001L, 1.05L, 1.5L, 4};
    const long double stakes[] = {1e-12L, 1e-3L, 0.3L};
    const long double confidences[] = {1e-6L, 0.5L, 0.95L, 0.999999L};
    const long double ratios[] = {1.0001L, 2, 1e3L, 1e12L};
    int deferred = 0, searchedInOrder = 0, errorsInOrder = 0;
    for (float p : probs)
        for (long double edge : edges)
            for (long double m : stakes)
                for (long double c : confidences)
                    for (long double ratio : ratios) {
                        const float s = static_cast<float>(p / edge);
                        if (!(s > 0 && s < p)) continue;
                        const EvaluationParams params{m, c, logl(ratio), StakingMode::Kelly, false};
                        const VariantRecord rec = candidate(p, s, s);
                        const Evaluated whole = evaluate(rec, params, false);
                        const Evaluated part = evaluate(rec, params, true);
                        SCOPED_TRACE(::testing::Message() << "p " << p << " s " << s << " m " << m << " c " << c
                                                          << " ratio " << ratio);
                        ASSERT_EQ(part.kept, whole.kept);
                        if (!roundsPending(part.rec)) {
                            // Not cleared: searched at once, as a whole evaluation does.
                            EXPECT_EQ(part.raised, whole.raised);
                            if (whole.kept && !whole.raised) {
                                expectSameRecords({whole.rec}, {part.rec}, 1);
                                ++searchedInOrder;
                            }
                            if (whole.raised) ++errorsInOrder;
                            continue;
                        }
                        ASSERT_TRUE(part.kept);
                        ASSERT_FALSE(whole.raised) << "cleared, but the search raises an error";
                        ASSERT_FALSE(part.raised);
                        VariantRecord later = part.rec;
                        std::feclearexcept(FE_ALL_EXCEPT);
                        completeRounds(later, params);
                        EXPECT_FALSE(std::fetestexcept(kArithmeticErrors));
                        expectSameRecords({whole.rec}, {later}, 1);
                        ++deferred;
                    }
    // The grid reaches both sides of the bound, and errors on the far side.
    EXPECT_GT(deferred, 100);
    EXPECT_GT(searchedInOrder, 10);
    EXPECT_GT(errorsInOrder, 10);
}

// What a window or a test may do at a progress point: read or re-sort the
// table by any key, the rounds among them, and stop the run.
struct RunPlan {
    InputDocument texts;
    unsigned threads;
    std::uint32_t stopAt;   // 0: not stopped
    std::uint32_t sortAt;   // 0: not re-sorted amid the run
    SortKey sortKey;
};

RunResult runPlan(const RunPlan& plan, bool inOrder)
{
    auto e = std::make_unique<Engine>();
    e->kellySearchesInOrder = inOrder;
    std::vector<std::uint32_t> progress;
    EXPECT_EQ(e->checkInputs(plan.texts).outcome, CheckOutcome::Accepted);
    e->beginRun(StakingMode::Kelly);
    e->enumerate(
        [&](std::uint32_t tried) {
            progress.push_back(tried);
            if (plan.sortAt && tried >= plan.sortAt && tried < plan.sortAt + 1000) {
                VariantTable& t = e->table();
                for (std::uint32_t i = 1; i <= t.variantCount; ++i) EXPECT_FALSE(roundsPending(t[i]));
                sortVariants(t, plan.sortKey, t.variantCount);
            }
            if (plan.stopAt && tried >= plan.stopAt) e->stop();
        },
        plan.threads);
    e->finishRun();
    return tableOf(*e, std::move(progress));
}

std::string number(std::mt19937& rng, double lo, double hi)
{
    return std::to_string(std::pow(10.0, std::uniform_real_distribution<double>(lo, hi)(rng)));
}

// Inputs drawn at a fixed seed: 1 to 9 events with odds from near 1 to long
// shots, edges either way, the four other fields across their range.
RunPlan drawPlan(std::mt19937& rng)
{
    RunPlan plan;
    std::uniform_real_distribution<double> u(0, 1);
    const int events = 1 + static_cast<int>(rng() % 9);
    for (int i = 1; i <= events; ++i) {
        const double fair = u(rng) < 0.2 ? 1 + std::pow(10.0, -3 + 2 * u(rng)) : 1 + std::pow(10.0, -1.5 + 2.5 * u(rng));
        const double line = std::max(1.0001, fair * std::pow(10.0, -0.05 + 0.35 * u(rng)));
        plan.texts.events.push_back({std::to_string(fair), std::to_string(line), {}});
    }
    const double fund = std::pow(10.0, -2 + 32 * u(rng));
    plan.texts.fund = std::to_string(fund);
    plan.texts.target = std::to_string(fund * std::pow(10.0, 0.001 + 12 * u(rng)));
    const double stake = u(rng);
    plan.texts.minStake = stake < 0.2 ? "0" : std::to_string(fund * std::pow(10.0, stake < 0.6 ? -9 + 6 * u(rng) : -3 + 2.9 * u(rng)));
    const double conf = u(rng);
    plan.texts.confidence = conf < 0.3   ? number(rng, -6, -1)
                            : conf < 0.6 ? std::to_string(1 - std::pow(10.0, -6 + 5 * u(rng)))
                                         : std::to_string(0.05 + 0.9 * u(rng));
    const unsigned threads[] = {1, 2, 7, 15};
    plan.threads = threads[rng() % 4];
    plan.stopAt = rng() % 3 == 0 ? 100 * (1 + rng() % 60) : 0;
    plan.sortAt = rng() % 3 == 0 ? 100 * (1 + rng() % 60) : 0;
    plan.sortKey = static_cast<SortKey>(rng() % 6);
    return plan;
}

TEST(DeferredRounds, GeneratedRunsGiveTheTablesOfRunsInOrder)
{
    std::mt19937 rng(19);
    int accepted = 0;
    for (int i = 0; i < 60; ++i) {
        const RunPlan plan = drawPlan(rng);
        auto probe = std::make_unique<Engine>();
        if (probe->checkInputs(plan.texts).outcome != CheckOutcome::Accepted) continue;
        ++accepted;
        SCOPED_TRACE(::testing::Message() << "run " << i << " threads " << plan.threads << " stop " << plan.stopAt
                                          << " sort " << plan.sortAt << "/" << plan.sortKey);
        expectSame(runPlan(plan, true), runPlan(plan, false));
    }
    EXPECT_GT(accepted, 40);
}

// Fixtures that fill the table and cut it many times, with a re-sort by the
// rounds amid the run (as a sort button does) and a stop, at every count of
// threads.
TEST(DeferredRounds, CutsResortsAndStopsAtEveryThreadCount)
{
    RunPlan plan;
    plan.texts = eventsOf(10, "1.5", "5");
    plan.texts.target = "110";
    plan.sortAt = 150000;
    plan.sortKey = kSortReliableRounds;
    plan.stopAt = 400000;
    for (unsigned threads : {1u, 2u, 7u, 15u}) {
        SCOPED_TRACE(threads);
        plan.threads = threads;
        const RunResult inOrder = runPlan(plan, true);
        EXPECT_GT(inOrder.stats.variantsTried, 6u * 65535u);
        expectSame(inOrder, runPlan(plan, false));
    }
}

// A stop that comes once every variant has been tried, amid the searches
// left for the end (which then go on every processor), changes no record
// and leaves a run that completed; a stop in the walk does not.
TEST(DeferredRounds, AStopInTheFinalSearchesLeavesTheRunComplete)
{
    const InputDocument texts = eventsOf(10, "1.5", "5");
    const RunResult whole = run(texts, StakingMode::Kelly, 1);
    auto e = std::make_unique<Engine>();
    ASSERT_EQ(e->checkInputs(texts).outcome, CheckOutcome::Accepted);
    e->beginRun(StakingMode::Kelly);
    std::atomic<bool> over{false};
    std::thread stopper([&] {
        while (!over.load() && !e->inFinalSearches()) std::this_thread::yield();
        e->stop();
    });
    e->enumerate({}, 1);
    over.store(true);
    stopper.join();
    EXPECT_TRUE(e->runCompleted());
    e->finishRun();
    RunResult stopped = tableOf(*e);
    stopped.progress = whole.progress;  // not followed here
    expectSame(whole, stopped);

    auto early = std::make_unique<Engine>();
    ASSERT_EQ(early->checkInputs(texts).outcome, CheckOutcome::Accepted);
    early->beginRun(StakingMode::Kelly);
    early->enumerate([&](std::uint32_t) { early->stop(); }, 1);
    EXPECT_FALSE(early->runCompleted());
}

}  // namespace
