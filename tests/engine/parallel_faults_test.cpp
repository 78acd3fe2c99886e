// SPDX-License-Identifier: GPL-3.0-or-later
// The parallel run when threads cannot be started, when one of them fails,
// when it is stopped from another thread and when its threads are slowed at
// random: the same table, or the error on the calling thread, and never a
// thread left behind or a wait that no wake-up ends.
#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <chrono>
#include <random>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "engine/run_compare.h"
#include "engine/thread_count.h"

using namespace bexorel;
using namespace bexorel::test;

namespace {

// Counts the thread starts; those past the first `allowed` fail as a system
// out of processes does. Counts the threads whose work has not returned.
struct CountedStarts {
    unsigned allowed = ~0u;
    std::atomic<unsigned> attempts{0};
    std::atomic<int> alive{0};

    void install(Engine& e)
    {
        e.seams.startThread = [this](std::function<void()> work) {
            if (attempts++ >= allowed)
                throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
            ++alive;
            return std::thread([this, work = std::move(work)] {
                work();
                --alive;
            });
        };
    }
};

struct StartCase {
    const char* name;
    InputDocument texts;
    StakingMode mode;
    unsigned threads;
    std::uint32_t stopAt;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class FailedThreadStarts : public ::testing::TestWithParam<StartCase> {};

TEST_P(FailedThreadStarts, RunGoesOnWithTheThreadsThatStarted)
{
    const StartCase& c = GetParam();
    const RunResult one = run(c.texts, c.mode, 1, c.stopAt);
    const unsigned planned = c.threads;  // a run starts the threads it is asked for
    for (unsigned allowed = 0; allowed <= planned; ++allowed) {
        SCOPED_TRACE(allowed);
        CountedStarts starts;
        starts.allowed = allowed;
        expectSame(one, run(c.texts, c.mode, c.threads, c.stopAt, [&](Engine& e) { starts.install(e); }));
        EXPECT_EQ(starts.attempts.load(), std::min(allowed + 1, planned));
        EXPECT_EQ(starts.alive.load(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedThreadStarts,
    ::testing::Values(StartCase{"regular8", eventsOf(7, "2.2", "2.4"), StakingMode::Regular, 8, 0},
                      StartCase{"kelly13", eventsOf(7, "1.01", "20"), StakingMode::Kelly, 13, 0},
                      StartCase{"stopped3", eventsOf(8, "1.5", "3"), StakingMode::Kelly, 3, 2000}),
    [](const auto& info) { return std::string(info.param.name); });

// The processors of the calling thread's mask, which the process's threads inherit.
std::vector<int> maskedProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    EXPECT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    std::vector<int> cpus;
    for (int i = 0; i < CPU_SETSIZE; ++i)
        if (CPU_ISSET(i, &set)) cpus.push_back(i);
    return cpus;
}

void restrictTo(const std::vector<int>& cpus)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int c : cpus) CPU_SET(c, &set);
    ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
}

TEST(ThreadCount, FollowsTheAffinityMask)
{
    const std::vector<int> all = maskedProcessors();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(availableProcessors(), all.size());

    const InputDocument texts = eventsOf(6, "2.2", "2.4");
    const RunResult one = run(texts, StakingMode::Regular, 1);
    // As `taskset -c` would: one processor runs sequentially, two start
    // two threads, whatever the machine has.
    for (std::size_t n : {std::size_t{1}, std::size_t{2}}) {
        if (n > all.size()) continue;
        SCOPED_TRACE(n);
        restrictTo({all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n)});
        EXPECT_EQ(availableProcessors(), n);
        CountedStarts starts;
        expectSame(one, run(texts, StakingMode::Regular, 0, 0, [&](Engine& e) { starts.install(e); }));
        EXPECT_EQ(starts.attempts.load(), n == 1 ? 0u : 2u);
    }
    restrictTo(all);
    EXPECT_EQ(availableProcessors(), all.size());
}

enum class FaultAt : std::uint8_t { HandOver, Evaluation, Committer };

struct FaultCase {
    const char* name;
    FaultAt at;
    unsigned threads;
    int nth;  // the call of the seam, or the progress point, that throws
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class RunErrors : public ::testing::TestWithParam<FaultCase> {};

// Eight events in Kelly mode: some 4000 variants stored, no overflow cut,
// so that what a run stores before its end is a head of the whole run.
InputDocument faultInputs() { return eventsOf(8, "1.5", "3"); }

TEST_P(RunErrors, EndTheRunAndReachTheCaller)
{
    const FaultCase& c = GetParam();
    const RunResult whole = run(faultInputs(), StakingMode::Kelly, 1);
    ASSERT_LT(whole.stats.variantsTried, kTableCapacity);

    auto e = std::make_unique<Engine>();
    CountedStarts starts;
    starts.install(*e);
    std::atomic<int> calls{0};
    if (c.at != FaultAt::Committer) {
        e->seams.atBatch = [&](bool handingOver) {
            if (handingOver == (c.at == FaultAt::HandOver) && ++calls == c.nth)
                throw std::runtime_error("injected fault");
        };
    }
    std::vector<std::uint32_t> progress;
    try {
        e->runAnalysis(faultInputs(), StakingMode::Kelly,
                       [&](std::uint32_t tried) {
                           progress.push_back(tried);
                           if (c.at == FaultAt::Committer && static_cast<int>(progress.size()) == c.nth)
                               throw std::runtime_error("injected fault");
                       },
                       c.threads);
        FAIL() << "the run ended without its error";
    } catch (const std::runtime_error& err) {
        EXPECT_STREQ(err.what(), "injected fault");
    }
    EXPECT_EQ(starts.alive.load(), 0);
    EXPECT_FALSE(e->state().running.load());

    // What was stored before the error is the head of the whole run.
    const RunResult head = tableOf(*e, progress);
    EXPECT_LT(head.stats.variantsTried, whole.stats.variantsTried);
    expectSameRecords(whole.records, head.records, head.records.size());

    // The engine runs again, to the same table as a fresh one.
    e->seams = {};
    progress.clear();
    ASSERT_EQ(e->runAnalysis(faultInputs(), StakingMode::Kelly,
                             [&](std::uint32_t tried) { progress.push_back(tried); }, c.threads)
                  .outcome,
              CheckOutcome::Accepted);
    expectSame(whole, tableOf(*e, progress));
}

INSTANTIATE_TEST_SUITE_P(Cases, RunErrors,
                         ::testing::Values(FaultCase{"handOverFirstBatch", FaultAt::HandOver, 4, 1},
                                           FaultCase{"handOverLater", FaultAt::HandOver, 13, 7},
                                           FaultCase{"evaluationFirstBatch", FaultAt::Evaluation, 2, 1},
                                           FaultCase{"evaluationLater", FaultAt::Evaluation, 8, 9},
                                           FaultCase{"committer", FaultAt::Committer, 8, 12}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ParallelStop, FromAnotherThreadKeepsAHeadOfTheRun)
{
    const RunResult whole = run(faultInputs(), StakingMode::Kelly, 1);
    for (unsigned threads : {2u, 8u}) {
        SCOPED_TRACE(threads);
        auto e = std::make_unique<Engine>();
        ASSERT_EQ(e->checkInputs(faultInputs()).outcome, CheckOutcome::Accepted);
        e->beginRun(StakingMode::Kelly);
        std::atomic<bool> started{false};
        std::thread stopper([&] {
            while (!started.load()) std::this_thread::yield();
            e->stop();
        });
        e->enumerate([&](std::uint32_t) { started.store(true); }, threads);
        stopper.join();
        e->finishRun();
        const RunResult head = tableOf(*e);
        EXPECT_LE(head.stats.variantsTried, whole.stats.variantsTried);
        expectSameRecords(whole.records, head.records, head.records.size());
    }
}

// No wait of the run has a time limit, so a wake-up that went missing would
// leave a run hanging here (and the test to its time-out). Threads slowed at
// random points vary which side of each wait comes first.
TEST(ParallelWaits, EveryWaitIsWokenUnderRandomDelays)
{
    struct Case {
        InputDocument texts;
        StakingMode mode;
        std::uint32_t stopAt;
    };
    const Case cases[] = {{eventsOf(7, "2.2", "2.4"), StakingMode::Regular, 0},
                          {eventsOf(7, "1.01", "20"), StakingMode::Kelly, 0},
                          {eventsOf(8, "1.5", "3"), StakingMode::Kelly, 1500}};
    for (const Case& c : cases) {
        const RunResult one = run(c.texts, c.mode, 1, c.stopAt);
        int round = 0;
        for (unsigned threads : {2u, 3u, 5u, 8u, 13u, 2u, 5u, 13u}) {
            SCOPED_TRACE(threads);
            std::atomic<unsigned> seed{static_cast<unsigned>(++round)};
            auto prepare = [&](Engine& e) {
                e.seams.atBatch = [&seed](bool handingOver) {
                    thread_local std::minstd_rand rng(seed.fetch_add(7919));
                    const unsigned r = rng() % 16;
                    if (r < 4) std::this_thread::yield();
                    else if (r < 6) std::this_thread::sleep_for(std::chrono::microseconds(handingOver ? 300 : 100));
                };
            };
            expectSame(one, run(c.texts, c.mode, threads, c.stopAt, prepare));
        }
    }
}

}  // namespace
