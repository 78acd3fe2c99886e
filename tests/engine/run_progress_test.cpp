// SPDX-License-Identifier: GPL-3.0-or-later
// The progress measure: the plan's walk meets the run's, its share moves
// with the run's count, and the estimate and its text.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <cmath>
#include <vector>

#include "bench/bench_inputs.h"
#include "engine/analysis.h"
#include "engine/candidate_weight.h"
#include "engine/final_search_forecast.h"
#include "engine/run_progress.h"
#include "engine/table_committer.h"

using namespace bexorel;

namespace {

// The records the table holds once `kept` variants have been kept, in
// closed form: it is cut to kOverflowKeep records whenever it reaches
// kTableCapacity.
std::uint64_t tableCountAfter(std::uint64_t kept)
{
    if (kept < kTableCapacity) return kept;
    return kOverflowKeep + (kept - kTableCapacity) % (kTableCapacity - kOverflowKeep);
}

}  // namespace

// The plan walks the candidates the run tries, in its order: its count is
// the run's, and the share at the run's progress points grows to 1.
TEST(RunProgress, PlanMeetsTheRunInBothModes)
{
    for (const StakingMode mode : {StakingMode::Regular, StakingMode::Kelly}) {
        auto engine = std::make_unique<Engine>();
        std::vector<std::uint32_t> points;
        engine->runAnalysis(benchInputs(6), mode, [&](std::uint32_t tried) { points.push_back(tried); });
        EvaluationParams params = evaluationParams(engine->params);
        params.deferRounds = mode == StakingMode::Kelly;
        const std::atomic<bool> going{true};
        const WorkPlan plan = planWork(engine->events, engine->state.lastEventLetter, params, going);
        EXPECT_EQ(plan.candidates, engine->stats().variantsTried);
        ASSERT_FALSE(points.empty());
        EXPECT_EQ(plan.shareAt(0), 0);
        EXPECT_EQ(plan.shareAt(plan.candidates), 1);
        double last = 0;
        for (const std::uint32_t tried : points) {
            const double share = plan.shareAt(tried);
            EXPECT_GE(share, last);
            EXPECT_LT(share, 1);
            last = share;
        }
        if (mode == StakingMode::Kelly) {
            EXPECT_GT(plan.finalSearches.seconds, 0);
            EXPECT_FALSE(plan.finalSearches.timed.empty());
            // No overflow cut here: the table holds every kept variant.
            EXPECT_EQ(plan.kept, engine->stats().variantsStored);
            EXPECT_EQ(plan.finalSearches.records, engine->stats().variantsStored);
        }
        const std::atomic<bool> stopped{false};
        EXPECT_EQ(planWork(engine->events, engine->state.lastEventLetter, params, stopped).candidates, 0u);
    }
}

// A variant of small winning probability costs more; one that the minimum
// stake rejects at once costs next to nothing.
TEST(RunProgress, RegularWeightGrowsAsTheWinningProbabilityFalls)
{
    double last = 0;
    for (const float p : {0.9f, 0.5f, 0.1f, 1e-3f, 1e-6f}) {
        const double w = regularCandidateCost(p, 0.5f, 0.25f, 1e-4L, std::log(10.0L)).total();
        EXPECT_GT(w, last) << p;
        last = w;
    }
    EXPECT_EQ(regularCandidateCost(0.5f, 0.5f, 0.01f, 0.1L, std::log(10.0L)).total(), 0.1);
}

// The count the final searches of Kelly mode run over, from the variants kept.
TEST(RunProgress, TableCountAfterTheOverflowCuts)
{
    const std::pair<std::uint64_t, std::uint64_t> cases[] = {
        {0, 0},         {65534, 65534}, {65535, 32767}, {65536, 32768},
        {98302, 65534}, {98303, 32767}, {297168, 35024},
    };
    for (const auto& [kept, count] : cases) EXPECT_EQ(tableCountAfter(kept), count) << kept;
}

// The records the table holds at the walk's end, in its order, as the
// committer leaves them: kept variants of distinct growth through several
// overflow cuts and some past the last one.
TEST(RunProgress, TableSurvivorsAsTheCommitterLeavesThem)
{
    const std::uint32_t kept = 3 * kTableCapacity + 1234;
    std::vector<float> growth(kept);
    for (std::uint32_t i = 0; i < kept; ++i) growth[i] = 1 + static_cast<float>((i * 7919u) % 100003u) / 65536;
    auto table = std::make_unique<VariantTable>();
    RunState state;
    state.running.store(true);
    state.sortKey = kSortAverageGrowth;
    std::uint64_t skipped = 0;
    bool pending = false;
    const ProgressFn none;
    TableCommitter committer(*table, state, skipped, pending, none);
    for (const float g : growth) {
        committer.nextSlot() = VariantRecord{};
        committer.nextSlot().averageGrowth = g;
        committer.commit(Outcome::Kept);
    }
    const std::vector<std::uint32_t> survivors = tableSurvivors(growth);
    ASSERT_EQ(survivors.size(), table->variantCount);
    EXPECT_EQ(survivors.size(), tableCountAfter(kept));
    for (std::uint32_t i = 0; i < survivors.size(); ++i)
        ASSERT_EQ(growth[survivors[i]], (*table)[i + 1].averageGrowth) << i;
}

// The share of the final searches' time once a share of the records is
// searched, from the seconds of the span each timed record stands for.
TEST(RunProgress, FinalSearchTimeShare)
{
    FinalSearchForecast f;
    f.spanSeconds = {1, 0, 3};
    const std::pair<double, double> cases[] = {
        {0, 0}, {1.0 / 6, 0.125}, {1.0 / 3, 0.25}, {0.5, 0.25}, {5.0 / 6, 0.625}, {1, 1}, {1.5, 1},
    };
    for (const auto& [done, time] : cases) EXPECT_NEAR(f.timeShareAt(done), time, 1e-12) << done;
    EXPECT_EQ(FinalSearchForecast{}.timeShareAt(0.3), 0.3) << "no spans: the share of the records";
}

TEST(RunProgress, EstimateOfTheTimeLeft)
{
    struct Case {
        const char* what;
        ProgressSample sample;
        double share, left;
    };
    auto walk = [](double elapsed, double share) {
        ProgressSample s;
        s.elapsed = elapsed;
        s.walkShare = share;
        return s;
    };
    ProgressSample since = walk(10, 0.5);
    since.walkFrom = 2;
    since.shareFrom = 0.1;
    ProgressSample kelly = walk(4, 0.5);
    kelly.kelly = true;
    kelly.pendingSeconds = 8;
    ProgressSample early = kelly;
    early.inFinalSearches = true;
    early.finalSince = 2;
    early.finalShare = 0.05;
    ProgressSample parts = walk(10, 0.5);
    parts.seriesShare = 0.1;
    parts.seriesTotal = 0.3;
    parts.passesRate = 10;
    parts.seriesRate = 20;
    parts.movedAt = 9.5;
    ProgressSample later = early;
    later.elapsed = 10;
    later.finalSince = 6;
    later.finalShare = 0.75;
    const Case cases[] = {
        {"a quarter of the walk in 10 s", walk(10, 0.25), 0.25, 30},
        {"the rate since the share was first known", since, 0.5, 10},
        {"each part at its own rate, from the share's last move", parts, 10 / 16.5, 6.5},
        {"Kelly: the walk's half and the searches to come", kelly, 4.0 / 16, 12},
        {"the searches predicted while few are done", early, 4.0 / 10, 6},
        {"the searches at their own rate", later, 10.0 / 12, 2},
    };
    for (const Case& c : cases) {
        const ProgressEstimate e = estimateProgress(c.sample);
        EXPECT_NEAR(e.share, c.share, 1e-12) << c.what;
        EXPECT_NEAR(e.secondsLeft, c.left, 1e-12) << c.what;
    }
    EXPECT_LT(estimateProgress(walk(1, 0)).share, 0) << "nothing tried yet";
    EXPECT_LT(estimateProgress(walk(0, 0.5)).share, 0) << "no time yet";
    ProgressSample still = since;
    still.shareFrom = still.walkShare;
    EXPECT_LT(estimateProgress(still).share, 0) << "the share has not moved since it was known";
}

// While the run is paused (the question whether to stop it is open) its
// clock stands: the estimate read during the pause is the one before it, and
// after it the run reads as one that never paused.
TEST(RunProgress, APausedRunsClockStands)
{
    auto engine = std::make_unique<Engine>();
    ASSERT_EQ(engine->checkInputs(benchInputs(6)).outcome, CheckOutcome::Accepted);
    engine->beginRun(StakingMode::Regular);
    using Clock = RunProgress::Clock;
    Clock::time_point now{};
    const auto at = [](double seconds) {
        return Clock::time_point{} + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    };
    RunProgress paused, plain;
    for (RunProgress* p : {&paused, &plain}) {
        p->setClock([&now] { return now; });
        p->begin(*engine, 1);
        while (!p->planned()) std::this_thread::yield();
    }
    const std::uint32_t tried[] = {20, 60, 80};
    // Readings at 4 and 10 s of run; a pause of 40 s; readings at 1 and 5 s after it.
    now = at(4);
    for (RunProgress* p : {&paused, &plain}) {
        p->atProgressPoint(tried[0]);
        p->read();
    }
    now = at(10);
    for (RunProgress* p : {&paused, &plain}) p->atProgressPoint(tried[1]);
    const ProgressEstimate before = paused.read();
    ASSERT_GE(before.share, 0);
    ASSERT_GT(before.secondsLeft, 0);
    plain.read();
    paused.pause();
    for (const double t : {10.5, 30.0, 50.0}) {
        now = at(t);
        paused.pause();  // a second pause changes nothing
        EXPECT_EQ(paused.runSeconds(), 10);
        const ProgressEstimate during = paused.read();
        EXPECT_EQ(during.share, before.share) << t;
        EXPECT_EQ(during.secondsLeft, before.secondsLeft) << t;
    }
    paused.resume();
    paused.resume();
    for (const double t : {1.0, 5.0}) {
        now = at(50 + t);
        EXPECT_EQ(paused.runSeconds(), 10 + t);
        const ProgressEstimate after = paused.read();
        now = at(10 + t);
        const ProgressEstimate unpaused = plain.read();
        EXPECT_EQ(after.share, unpaused.share) << t;
        EXPECT_EQ(after.secondsLeft, unpaused.secondsLeft) << t;
        if (t == 1.0)
            for (RunProgress* p : {&paused, &plain}) p->atProgressPoint(tried[2]);
    }
}

TEST(RunProgress, TimeLeftText)
{
    const std::pair<double, const char*> cases[] = {
        {0.2, "about 1 s left"},    {7.4, "about 7 s left"},    {12, "about 10 s left"},
        {42.6, "about 45 s left"},  {57.4, "about 55 s left"},  {59.5, "about 1 min left"},
        {100, "about 2 min left"},  {180, "about 3 min left"},  {4000, "about 67 min left"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(timeLeftText(seconds), text) << seconds;
}
