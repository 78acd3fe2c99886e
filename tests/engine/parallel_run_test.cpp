// SPDX-License-Identifier: GPL-3.0-or-later
// Runs on many threads give the table of the one-thread run, bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <thread>

#include "engine/enumeration.h"
#include "engine/run_compare.h"

using namespace bexorel;
using namespace bexorel::test;

namespace {

struct Fixture {
    const char* name;
    int events;
    const char* fair;
    const char* line;
    StakingMode mode;
    std::uint32_t stopAt;
};

void PrintTo(const Fixture& f, std::ostream* os) { *os << f.name; }

}  // namespace

class ParallelRun : public ::testing::TestWithParam<Fixture> {};

TEST_P(ParallelRun, SameTableAsOneThread)
{
    const Fixture& f = GetParam();
    const InputDocument texts = eventsOf(f.events, f.fair, f.line);
    const RunResult one = run(texts, f.mode, 1, f.stopAt);
    // Every thread walks; with few events some of them find no task.
    for (unsigned threads : {2u, 3u, 8u, 13u}) {
        SCOPED_TRACE(threads);
        expectSame(one, run(texts, f.mode, threads, f.stopAt));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ParallelRun,
    ::testing::Values(
        // Nine events in Kelly mode fill the table and cut it once.
        Fixture{"overflowCut", 9, "1.5", "3.5", StakingMode::Kelly, 0},
        // Odds of 1.01 make many win probabilities round to 1: left out.
        Fixture{"arithmeticErrors", 7, "1.01", "20", StakingMode::Kelly, 0},
        Fixture{"regular", 7, "2.2", "2.4", StakingMode::Regular, 0},
        // Three events number fewer tasks than there are threads.
        Fixture{"fewerTasksThanThreads", 3, "2.2", "2.4", StakingMode::Regular, 0},
        // Long odds: the variants of five and six events are so unlikely to
        // win that each goes out in a batch of its own.
        Fixture{"unlikelyVariants", 6, "8", "9", StakingMode::Regular, 0},
        // Stopped part-way at a progress point: nothing stored after it.
        Fixture{"stopped", 8, "1.5", "3", StakingMode::Kelly, 2000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParallelRun, FixturesReachWhatTheyAreFor)
{
    const RunStats cut = run(eventsOf(9, "1.5", "3.5"), StakingMode::Kelly, 4).stats;
    EXPECT_GT(cut.variantsTried, kTableCapacity);
    EXPECT_GT(run(eventsOf(7, "1.01", "20"), StakingMode::Kelly, 4).stats.variantsSkipped, 0u);
    const RunResult stopped = run(eventsOf(8, "1.5", "3"), StakingMode::Kelly, 4, 2000);
    EXPECT_EQ(stopped.stats.variantsTried, 2000u);
    EXPECT_EQ(stopped.progress.back(), 2000u);

    // The walk meets variants far less likely to win than one in ten thousand.
    struct Least {
        float winProb = 1;
        void operator()(const VariantCandidate& c) { winProb = std::min(winProb, c.winProb); }
    } least;
    auto e = std::make_unique<Engine>();
    ASSERT_EQ(e->checkInputs(eventsOf(6, "8", "9")).outcome, CheckOutcome::Accepted);
    e->beginRun(StakingMode::Regular);
    const std::atomic<bool> going{true};
    VariantEnumerator<Least>(e->events(), e->state().lastEventLetter, going, least).run();
    e->finishRun();
    EXPECT_LT(least.winProb, 1e-4f);
}

TEST(ParallelRun, ManyOverflowCuts)
{
    // Ten events with a near target: about twenty cuts of the table.
    InputDocument texts = eventsOf(10, "1.5", "5");
    texts.target = "110";
    const RunResult one = run(texts, StakingMode::Kelly, 1);
    EXPECT_GT(one.stats.variantsTried, 20u * 32768u);
    expectSame(one, run(texts, StakingMode::Kelly, 4));

    // The committer held at a few progress points, as the window's Stop
    // question holds it: the threads fill all their batches and sleep until
    // it goes on, then finish the same run.
    auto e = std::make_unique<Engine>();
    ASSERT_EQ(e->checkInputs(texts).outcome, CheckOutcome::Accepted);
    e->beginRun(StakingMode::Kelly);
    std::vector<std::uint32_t> progress;
    std::uint32_t holdAt = 1000;
    e->enumerate(
        [&](std::uint32_t tried) {
            progress.push_back(tried);
            if (tried < holdAt) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            holdAt = holdAt == 1000 ? 200000 : ~0u;
        },
        13);
    e->finishRun();
    expectSame(one, tableOf(*e, progress));
}
