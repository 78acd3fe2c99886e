// SPDX-License-Identifier: GPL-3.0-or-later
#include "check/path_simulation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>

#include "check/check_fixtures.h"
#include "check/first_passage.h"

namespace bexorel {
namespace {

using test::variantOf;

// Three standard errors and a half of a share of n paths: the band that a
// fixed-seed comparison with an exact figure has to keep.
long double band(long double share, std::uint64_t n)
{
    return 3.5L * sqrtl(share * (1 - share) / static_cast<long double>(n)) + 1e-12L;
}

long double reachedBy(const SimulationFigures& f, int n)
{
    std::uint64_t sum = 0;
    for (int m = 0; m <= n; ++m) sum += f.reachedAt[static_cast<std::size_t>(m)];
    return static_cast<long double>(sum) / static_cast<long double>(f.paths);
}

// Fair 1.6, Line 2, x = 0.75: G = 1.25, every value exact in a single;
// without a minimum stake, from 100 to 1000.
const CheckVariant kOneGroup = variantOf({{{1.6L, 2.0L}}}, 0.75f);
const CheckRun kOneGroupRun{100, 1000, 0, 0.9L, StakingMode::Regular};

SimulationSetup oneGroupSetup(int horizon, unsigned threads)
{
    SimulationSetup s;
    s.paths = 40000;
    s.seed = 7;
    s.stakeUnit = 1e-6L;
    s.horizon = horizon;
    s.threads = threads;
    s.confidence = kOneGroupRun.confidence;
    return s;
}

// One group and a minimum stake that never binds: the real round is the
// model's, and the simulation agrees with the exact first passage within
// its own statistics at every round.
TEST(Simulation, OneGroupAgreesWithTheExactFigures)
{
    const CheckVariant& v = kOneGroup;
    const CheckRun& run = kOneGroupRun;
    const SimulationSetup s = oneGroupSetup(400, 3);
    const SimulationOutput out = simulatePaths(realPlan(v), run, s);
    ASSERT_TRUE(out.completed);
    EXPECT_EQ(out.figures.stoppedAtMinimum.value, 0);
    const ModelRound model{v.record.winProb, v.record.asidePortion, v.record.lineSum, logl(10.0L)};
    // The figures as the check makes them: the passage without a level, and
    // the one that ends below half the fund.
    const long double beforeHalf = firstPassage(model, s.horizon, logl(0.5L)).reachedBy.back();
    const ExactFigures exact =
        exactFiguresOf(firstPassage(model, s.horizon, -INFINITY), run.confidence, 0, beforeHalf);
    for (int n = 10; n <= s.horizon; n += 10) {
        const long double e = exact.reachedBy[static_cast<std::size_t>(n)];
        EXPECT_NEAR(static_cast<double>(reachedBy(out.figures, n)), static_cast<double>(e),
                    static_cast<double>(band(e, s.paths)))
            << "round " << n;
    }
    const long double half = exact.reachBeforeHalf;
    EXPECT_NEAR(static_cast<double>(out.figures.reachBeforeHalf.value), static_cast<double>(half),
                static_cast<double>(band(half, s.paths)));
    // The rounds for the confidence lie within their 95 % interval; the mean
    // within 3.5 of its standard errors (its interval is 1.96 of them).
    EXPECT_LE(out.figures.roundsForConfidence.low, exact.roundsForConfidence);
    EXPECT_GE(out.figures.roundsForConfidence.high, exact.roundsForConfidence);
    const Estimate& mean = out.figures.meanRounds;
    EXPECT_NEAR(static_cast<double>(mean.value), static_cast<double>(exact.meanRounds),
                static_cast<double>((mean.high - mean.low) / 2 / 1.96L * 3.5L));
}

SimulationSetup twoGroupsSetup(unsigned threads, AtMinimum atMinimum, std::uint64_t roundByRound)
{
    SimulationSetup s;
    s.paths = 3000;
    s.seed = 99;
    s.horizon = 700;
    s.threads = threads;
    s.atMinimum = atMinimum;
    s.fan = true;
    s.roundByRoundPaths = roundByRound;
    return s;
}

// done: told the units of work as they are done.
SimulationOutput twoGroups(unsigned threads, AtMinimum atMinimum, std::uint64_t roundByRound = 32,
                           const std::function<void(std::uint64_t)>& done = {})
{
    const CheckVariant v = variantOf({{{2.0L, 2.2L}}, {{3.0L, 3.4L}, {1.5L, 1.6L}}}, 0.9f);
    const CheckRun run{100, 300, 1, 0.9L, StakingMode::Kelly};
    return simulatePaths(realPlan(v), run, twoGroupsSetup(threads, atMinimum, roundByRound), done);
}

void expectSame(const Estimate& a, const Estimate& b)
{
    EXPECT_EQ(a.value, b.value);
    EXPECT_EQ(a.low, b.low);
    EXPECT_EQ(a.high, b.high);
}

void expectSame(const SimulationOutput& one, const SimulationOutput& other)
{
    EXPECT_EQ(one.figures.reachedAt, other.figures.reachedAt);
    expectSame(one.figures.stoppedAtMinimum, other.figures.stoppedAtMinimum);
    expectSame(one.figures.largestFallMedian, other.figures.largestFallMedian);
    expectSame(one.figures.largestFall95, other.figures.largestFall95);
    expectSame(one.figures.meanRounds, other.figures.meanRounds);
    ASSERT_EQ(one.fan.size(), other.fan.size());
    for (std::size_t n = 0; n < one.fan.size(); ++n) {
        EXPECT_EQ(one.fan[n].p5, other.fan[n].p5) << "round " << n;
        EXPECT_EQ(one.fan[n].p25, other.fan[n].p25) << "round " << n;
        EXPECT_EQ(one.fan[n].p50, other.fan[n].p50) << "round " << n;
        EXPECT_EQ(one.fan[n].p75, other.fan[n].p75) << "round " << n;
        EXPECT_EQ(one.fan[n].p95, other.fan[n].p95) << "round " << n;
    }
}

// The same seed gives the same figures and the same fan on any number of
// threads, with the minimum stake binding either way, and whether the last
// paths run in windows of rounds or a round at a time, from the first
// round (every path) or never.
TEST(Simulation, SameFiguresOnAnyThreads)
{
    for (const AtMinimum at : {AtMinimum::Stop, AtMinimum::Raise}) {
        const SimulationOutput one = twoGroups(1, at, 0);
        EXPECT_GT(one.figures.stoppedAtMinimum.value, 0);
        for (const unsigned threads : {1u, 2u, 7u}) {
            for (const std::uint64_t roundByRound : {std::uint64_t{0}, std::uint64_t{40}, std::uint64_t{3000}}) {
                SCOPED_TRACE(testing::Message() << threads << " threads, round by round from " << roundByRound);
                expectSame(one, twoGroups(threads, at, roundByRound));
            }
        }
    }
}

// The work reported adds up to the work announced, however the paths run.
TEST(Simulation, ReportsAllItsWork)
{
    for (const unsigned threads : {1u, 3u}) {
        for (const std::uint64_t roundByRound : {std::uint64_t{0}, std::uint64_t{40}, std::uint64_t{3000}}) {
            std::uint64_t units = 0;
            const SimulationOutput out = twoGroups(threads, AtMinimum::Stop, roundByRound, [&units](std::uint64_t u) { units += u; });
            ASSERT_TRUE(out.completed);
            EXPECT_EQ(units, simulationWork(twoGroupsSetup(threads, AtMinimum::Stop, roundByRound)))
                << threads << " threads, round by round from " << roundByRound;
        }
    }
}

// The work reported follows the work left, not the rounds to the horizon:
// a simulation stopped once it has reported a share q of its work has ended
// some q of its paths, though they end long before its horizon (the few
// still under way hold the rest). Without a minimum stake a path ends only
// at the target.
TEST(Simulation, ReportedWorkFollowsThePathsLeft)
{
    const CheckVariant& v = kOneGroup;
    const CheckRun& run = kOneGroupRun;
    SimulationSetup s = oneGroupSetup(4000, 1);
    s.fan = true;
    const SimulationOutput whole = simulatePaths(realPlan(v), run, s);
    ASSERT_TRUE(whole.completed);
    EXPECT_GT(whole.figures.rounds95.value, 0);
    EXPECT_LT(whole.figures.rounds95.value, s.horizon / 8);
    const auto total = static_cast<long double>(simulationWork(s));
    for (const long double q : {0.25L, 0.5L, 0.75L, 0.9L}) {
        SCOPED_TRACE(static_cast<double>(q));
        std::atomic<bool> stop{false};
        std::uint64_t units = 0;
        const SimulationOutput part = simulatePaths(realPlan(v), run, s, [&](std::uint64_t u) {
            units += u;
            if (static_cast<long double>(units) >= q * total) stop = true;
        }, &stop);
        ASSERT_FALSE(part.completed);
        std::uint64_t ended = 0;
        for (const std::uint64_t at : part.figures.reachedAt) ended += at;
        const long double share = static_cast<long double>(ended) / static_cast<long double>(s.paths);
        // A report holds a few blocks of paths; the paths under way have run
        // at most a window of rounds past rounds95, an eighth of the horizon.
        EXPECT_LE(share, q + 0.02L);
        EXPECT_GE(share, q - 0.15L);
    }
}

// Raising the stakes to the minimum keeps more paths going than stopping.
TEST(Simulation, RaiseKeepsPathsGoing)
{
    const SimulationOutput stop = twoGroups(2, AtMinimum::Stop);
    const SimulationOutput raise = twoGroups(2, AtMinimum::Raise);
    EXPECT_LT(raise.figures.stoppedAtMinimum.value, stop.figures.stoppedAtMinimum.value);
    EXPECT_GE(raise.figures.reachWithinHorizon.value, stop.figures.reachWithinHorizon.value);
    EXPECT_LE(raise.figures.reachBeforeMinimum.value, raise.figures.reachWithinHorizon.value);
}

// A group that almost never wins: every path loses each round, and the fan
// is the fund x^n F at every point, within a bin of the histogram.
TEST(Simulation, FanOfPathsThatAllLose)
{
    const CheckVariant v = variantOf({{{1e6L, 2.0L}}}, 0.75f);
    const CheckRun run{100, 1000, 0, 0.9L, StakingMode::Regular};
    SimulationSetup s;
    s.paths = 1000;
    s.seed = 1;
    s.stakeUnit = 1e-9L;
    s.horizon = 20;
    s.threads = 2;
    s.fan = true;
    const SimulationOutput out = simulatePaths(realPlan(v), run, s);
    ASSERT_EQ(out.fan.size(), 21u);
    for (int n = 0; n <= 20; ++n) {
        const double fund = 100 * std::pow(0.75, n);
        const FanPoint& f = out.fan[static_cast<std::size_t>(n)];
        EXPECT_EQ(f.round, n);
        for (const long double point : {f.p5, f.p25, f.p50, f.p75, f.p95})
            EXPECT_NEAR(static_cast<double>(point) / fund, 1.0, 0.008) << "round " << n;
    }
    EXPECT_EQ(out.figures.reachWithinHorizon.value, 0);
    // The largest fall is the fall to the last round's fund.
    EXPECT_NEAR(static_cast<double>(out.figures.largestFallMedian.value), 1 - std::pow(0.75, 20), 1e-6);
}

// A plan that stakes exactly the minimum at the start, with its aside
// portion stored as the single nearest to 0.99 (a little above it): the
// stake is placed as the table shows it, not refused for the single's
// rounding; after a lost round it is under the minimum and the path stops.
TEST(Simulation, AStakeAtTheMinimumIsPlaced)
{
    const CheckVariant v = variantOf({{{1.8L, 2.0L}}}, 0.99f);
    ASSERT_GT(static_cast<long double>(v.record.asidePortion), 0.99L);
    const CheckRun run{100, 1000, 1, 0.9L, StakingMode::Kelly};
    SimulationSetup s;
    s.paths = 2000;
    s.horizon = 1;
    s.threads = 2;
    EXPECT_EQ(simulatePaths(realPlan(v), run, s).figures.stoppedAtMinimum.value, 0);
    s.horizon = 2;
    const Estimate stopped = simulatePaths(realPlan(v), run, s).figures.stoppedAtMinimum;
    EXPECT_NEAR(static_cast<double>(stopped.value), 1 - 1 / 1.8, static_cast<double>(band(1 - 1 / 1.8L, s.paths)));
}

// A stop ends the simulation with completed false.
TEST(Simulation, Stop)
{
    std::atomic<bool> stop{true};
    const CheckVariant v = variantOf({{{1.6L, 2.0L}}}, 0.75f);
    SimulationSetup s;
    s.paths = 100000;
    s.horizon = 1000;
    s.threads = 2;
    s.fan = true;
    const SimulationOutput out = simulatePaths(realPlan(v), {100, 1000, 1, 0.9L, StakingMode::Regular}, s, {}, &stop);
    EXPECT_FALSE(out.completed);
}

}  // namespace
}  // namespace bexorel
