// SPDX-License-Identifier: GPL-3.0-or-later
#include "check/plan_compare.h"

#include <gtest/gtest.h>

#include "check/check_fixtures.h"

namespace bexorel {
namespace {

using test::variantOf;

// A small table: one group, two groups (one of two events), and a plan
// whose stakes sit just above the minimum, so that the minimum binds after
// the first losses.
std::vector<CheckInput> smallTable()
{
    std::vector<CheckInput> rows(3);
    rows[0].variant = variantOf({{{1.8L, 2.0L}}}, 0.9f);
    rows[0].variant.record.reliableRounds = 120;
    rows[0].run = {100, 200, 0.5L, 0.9L, StakingMode::Regular};
    rows[1].variant = variantOf({{{2.0L, 2.2L}}, {{3.0L, 3.4L}, {1.5L, 1.6L}}}, 0.9f);
    rows[1].variant.record.reliableRounds = 150;
    rows[1].run = {100, 300, 1, 0.9L, StakingMode::Regular};
    rows[2].variant = variantOf({{{1.9L, 2.1L}}, {{2.5L, 2.8L}}}, 0.97f);
    rows[2].variant.record.reliableRounds = 90.5f;
    rows[2].run = {100, 150, 1, 0.95L, StakingMode::Kelly};
    return rows;
}

CheckSettings smallSettings(AtMinimum rule, unsigned threads)
{
    CheckSettings s;
    s.paths = 1500;
    s.sensitivityPaths = 700;
    s.atMinimum = rule;
    s.threads = threads;
    return s;
}

void expectSame(const Estimate& a, const Estimate& b, const char* what)
{
    EXPECT_EQ(a.value, b.value) << what;
    EXPECT_EQ(a.low, b.low) << what;
    EXPECT_EQ(a.high, b.high) << what;
}

void expectSame(const RoundsEstimate& a, const RoundsEstimate& b, const char* what)
{
    EXPECT_EQ(a.value, b.value) << what;
    EXPECT_EQ(a.low, b.low) << what;
    EXPECT_EQ(a.high, b.high) << what;
}

// Every column of a row is the figure its plan check gives at the same
// settings, under each rule: the model's rounds, the two rules' shares, the
// rule's own figures, the break-even factor and the less likely row.
TEST(PlanCompare, EachRowIsItsPlanCheck)
{
    const std::vector<CheckInput> rows = smallTable();
    for (const AtMinimum rule : {AtMinimum::Stop, AtMinimum::Raise}) {
        const CheckSettings s = smallSettings(rule, 3);
        const CompareResults cmp = runComparison(rows, s);
        ASSERT_TRUE(cmp.completed);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(rows[i].variant.label);
            const CompareRow& row = cmp.rows[i];
            CheckSettings stopS = s, raiseS = s;
            stopS.atMinimum = AtMinimum::Stop;
            raiseS.atMinimum = AtMinimum::Raise;
            const CheckResults stop = runPlanCheck(rows[i], stopS);
            const CheckResults raise = runPlanCheck(rows[i], raiseS);
            const CheckResults& chosen = rule == AtMinimum::Raise ? raise : stop;
            EXPECT_EQ(row.label, rows[i].variant.label);
            EXPECT_EQ(row.horizon, chosen.settings.horizon);
            EXPECT_EQ(row.modelRounds, chosen.exact.roundsForConfidence);
            expectSame(row.reachStop, stop.simulation.reachWithinHorizon, "stop");
            expectSame(row.reachRaise, raise.simulation.reachWithinHorizon, "raise");
            expectSame(row.roundsForConfidence, chosen.simulation.roundsForConfidence, "rounds");
            expectSame(row.medianRounds, chosen.simulation.rounds50, "median");
            expectSame(row.stoppedAtMinimum, chosen.simulation.stoppedAtMinimum, "stopped");
            expectSame(row.largestFallMedian, chosen.simulation.largestFallMedian, "fall");
            EXPECT_EQ(row.breakEvenFactor, chosen.breakEvenFactor);
            ASSERT_EQ(chosen.sensitivity[1].factor, kCompareFactor);
            expectSame(row.reachLessLikely, chosen.sensitivity[1].simulation.reachWithinHorizon, "less likely");
            EXPECT_EQ(row.lessLikelyPaths, 700u);
            std::uint64_t withinR = 0;
            for (std::size_t n = 0; n <= static_cast<std::size_t>(rows[i].variant.record.reliableRounds); ++n)
                withinR += chosen.simulation.reachedAt[n];
            EXPECT_EQ(row.reachWithinR.value, static_cast<long double>(withinR) / 1500);
        }
        // The minimum binds in the last row: raise keeps paths that stop
        // would end, and reaches the target more often, beyond the intervals.
        EXPECT_GT(cmp.rows[2].reachRaise.low, cmp.rows[2].reachStop.high);
        if (rule == AtMinimum::Stop) {
            EXPECT_GT(cmp.rows[2].stoppedAtMinimum.value, 0.05L);
        }
    }
}

// The same figures on any threads, with the rows in any order of work.
TEST(PlanCompare, SameFiguresOnAnyThreads)
{
    const std::vector<CheckInput> rows = smallTable();
    const CompareResults one = runComparison(rows, smallSettings(AtMinimum::Raise, 1));
    for (const unsigned threads : {2u, 7u}) {
        const CompareResults other = runComparison(rows, smallSettings(AtMinimum::Raise, threads), {}, {}, nullptr, {2, 0});
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(threads);
            expectSame(one.rows[i].reachStop, other.rows[i].reachStop, "stop");
            expectSame(one.rows[i].reachRaise, other.rows[i].reachRaise, "raise");
            expectSame(one.rows[i].reachWithinR, other.rows[i].reachWithinR, "within R");
            expectSame(one.rows[i].roundsForConfidence, other.rows[i].roundsForConfidence, "rounds");
            expectSame(one.rows[i].largestFallMedian, other.rows[i].largestFallMedian, "fall");
            expectSame(one.rows[i].reachLessLikely, other.rows[i].reachLessLikely, "less likely");
        }
    }
}

// Rows are reported as they are done, those asked for first; a stop leaves
// the rest undone.
TEST(PlanCompare, RowsAsDoneAndStop)
{
    const std::vector<CheckInput> rows = smallTable();
    std::vector<std::size_t> reported;
    const CompareResults all = runComparison(
        rows, smallSettings(AtMinimum::Stop, 1), [&](std::size_t r, const CompareRow&) { reported.push_back(r); }, {},
        nullptr, {1});
    EXPECT_EQ(reported, (std::vector<std::size_t>{1, 0, 2}));
    std::atomic<bool> stop{true};
    const CompareResults none = runComparison(rows, smallSettings(AtMinimum::Stop, 2), {}, {}, &stop);
    EXPECT_FALSE(none.completed);
    for (const bool d : none.done) EXPECT_FALSE(d);
    EXPECT_TRUE(all.completed);
}

// The progress counts the work done: a stop after the first piece leaves
// it short of the whole, so that a stopped window does not show a full bar.
TEST(PlanCompare, ProgressAfterAStopIsShortOfTheWhole)
{
    const std::vector<CheckInput> rows = smallTable();
    std::atomic<bool> stop{false};
    std::uint64_t lastDone = 0, lastTotal = 0;
    const CompareResults cut = runComparison(
        rows, smallSettings(AtMinimum::Stop, 1), {},
        [&](std::uint64_t done, std::uint64_t total) {
            lastDone = done;
            lastTotal = total;
            stop = true;
        },
        &stop);
    EXPECT_FALSE(cut.completed);
    EXPECT_EQ(lastDone, 1u);
    EXPECT_GT(lastTotal, 1u);
}

// Raise stakes the minimum rounded up to whole units: with a minimum of
// 0.01 and a unit of 1 the plan's 0.5 becomes 1. A near-certain win at odds
// 2 then reaches 100.5 in the first round, which 0.01 would not; stop ends
// every path at once.
TEST(PlanCompare, RaiseToWholeUnitsAboveTheMinimum)
{
    CheckInput in;
    in.variant = variantOf({{{1.0000001L, 2.0L}}}, 0.995f);
    in.run = {100, 100.5L, 0.01L, 0.9L, StakingMode::Regular};
    CheckSettings s = smallSettings(AtMinimum::Raise, 2);
    s.paths = 200;
    s.horizon = 1;
    s.stakeUnit = 1;
    const CompareResults cmp = runComparison({in}, s);
    EXPECT_EQ(cmp.rows[0].reachRaise.value, 1);
    EXPECT_EQ(cmp.rows[0].reachStop.value, 0);
    EXPECT_EQ(cmp.rows[0].stoppedAtMinimum.value, 0);
}

}  // namespace
}  // namespace bexorel
