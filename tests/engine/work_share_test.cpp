// SPDX-License-Identifier: GPL-3.0-or-later
// The shares of a run's progress: the plan's walk meets the run's, its
// share moves with the run's count, and the weights of Regular mode.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "bench/bench_inputs.h"
#include "engine/analysis.h"
#include "engine/candidate_weight.h"
#include "engine/enumeration.h"
#include "engine/work_share.h"

using namespace bexorel;

// The plan walks the candidates the run tries, in its order: its count is
// the run's, and the share at the run's progress points grows to 1. Kelly
// mode counts the candidates.
TEST(RunProgress, PlanMeetsTheRunInBothModes)
{
    for (const StakingMode mode : {StakingMode::Regular, StakingMode::Kelly}) {
        auto engine = std::make_unique<Engine>();
        std::vector<std::uint32_t> points;
        engine->runAnalysis(benchInputs(6), mode, [&](std::uint32_t tried) { points.push_back(tried); });
        EvaluationParams params = evaluationParams(engine->params());
        params.deferRounds = mode == StakingMode::Kelly;
        const std::atomic<bool> going{true};
        const WorkPlan plan = planWork(engine->events(), engine->state().lastEventLetter, params, going);
        EXPECT_EQ(plan.candidates, engine->stats().variantsTried);
        ASSERT_FALSE(points.empty());
        EXPECT_EQ(plan.shareAt(0), 0);
        EXPECT_EQ(plan.shareAt(plan.candidates), 1);
        double last = 0;
        for (const std::uint32_t tried : points) {
            const double share = plan.shareAt(tried);
            EXPECT_GE(share, last);
            EXPECT_LT(share, 1);
            if (mode == StakingMode::Kelly) {
                EXPECT_NEAR(share, double(tried) / plan.candidates, 1e-12) << tried;
            }
            last = share;
        }
        // Walked on three threads, the plan is the same.
        const WorkPlan split = planWork(engine->events(), engine->state().lastEventLetter, params, going, 3);
        EXPECT_EQ(split.candidatesBefore, plan.candidatesBefore);
        for (const std::uint32_t tried : points) EXPECT_NEAR(split.shareAt(tried), plan.shareAt(tried), 1e-12);
        const std::atomic<bool> stopped{false};
        EXPECT_EQ(planWork(engine->events(), engine->state().lastEventLetter, params, stopped).candidates, 0u);
    }
}

// Kelly mode's plan counts the candidates apart from the enumeration, with
// its prunings: the count is the enumeration's on inputs with many
// variants, steep odds, line odds shorter than the fair ones, and a last
// event before the last column.
TEST(RunProgress, KellyCountIsTheEnumerations)
{
    struct CountSink {
        std::uint32_t n = 0;
        void operator()(const VariantCandidate&) { ++n; }
    };
    static const char* const shorter[5][2] = {{"2", "1.9"}, {"3", "3.3"}, {"1.5", "1.4"}, {"4", "4.4"}, {"2.5", "2.6"}};
    struct Case {
        const char* what;
        InputDocument texts;
        char last;  // 0: the inputs' own
    };
    const Case cases[] = {
        {"twelve events", benchInputs(12), 0},
        {"twelve other events", mixedTwelveInputs(), 0},
        {"steep odds", steepInputs(), 0},
        {"three events", benchInputs(3), 0},
        {"line odds shorter than fair ones", oddsInputs(shorter, 5, "100", "1", "1000"), 0},
        {"the last event the seventh", benchInputs(12), 'G'},
    };
    for (const Case& c : cases) {
        auto engine = std::make_unique<Engine>();
        ASSERT_EQ(engine->checkInputs(c.texts).outcome, CheckOutcome::Accepted) << c.what;
        engine->beginRun(StakingMode::Kelly);
        const char last = c.last ? c.last : engine->state().lastEventLetter;
        const std::atomic<bool> going{true};
        CountSink sink;
        VariantEnumerator<CountSink, false> walk(engine->events(), last, going, sink);
        walk.run();
        const WorkPlan plan = planWork(engine->events(), last, evaluationParams(engine->params()), going);
        EXPECT_EQ(plan.candidates, sink.n) << c.what;
        EXPECT_GT(sink.n, 0u) << c.what;
        engine->finishRun();
    }
}

// A variant of small winning probability costs more; one that the minimum
// stake rejects at once costs next to nothing.
TEST(RunProgress, RegularWeightGrowsAsTheWinningProbabilityFalls)
{
    double last = 0;
    for (const float p : {0.9f, 0.5f, 0.1f, 1e-3f, 1e-6f}) {
        const double w = regularCandidateWeight(p, 0.5f, 0.25f, 1e-4L, std::log(10.0L));
        EXPECT_GT(w, last) << p;
        last = w;
    }
    EXPECT_EQ(regularCandidateWeight(0.5f, 0.5f, 0.01f, 0.1L, std::log(10.0L)), 0.1);
}

// The follower's shares: none before a run, then once its plan is made
// the share of the count the run last showed (all of it, for a run that
// is over; in Kelly mode the final searches, all done), and none again
// after end().
TEST(RunProgress, FollowerSharesTheRunsCount)
{
    for (const StakingMode mode : {StakingMode::Regular, StakingMode::Kelly}) {
        auto engine = std::make_unique<Engine>();
        engine->runAnalysis(benchInputs(6), mode, [](std::uint32_t) {});
        WorkShareFollower follower;
        EXPECT_LT(follower.shares().walk, 0);
        follower.begin(*engine, 2);
        WorkShares s;
        for (int i = 0; i < 6000 && (s = follower.shares()).walk < 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(s.walk, 1);
        EXPECT_EQ(s.inFinalSearches, mode == StakingMode::Kelly);
        EXPECT_EQ(s.finalSearches, mode == StakingMode::Kelly ? 1 : -1);
        EXPECT_EQ(follower.tried(), engine->stats().variantsTried);
        follower.end();
        EXPECT_LT(follower.shares().walk, 0);
    }
}
