// SPDX-License-Identifier: GPL-3.0-or-later
#include "check/real_step.h"

#include <gtest/gtest.h>

#include <vector>

namespace bexorel {
namespace {

struct Group {
    long double share, odds;
};

struct StepCase {
    const char* what;
    std::vector<Group> groups;
    long double unit, minStake;
    AtMinimum rule;
    double fund;
    std::uint32_t wins;  // bit g: group g wins
    double after;        // the fund after the round, or before it when stopped
    bool belowMinimum, stopped;
};

// Rounds worked out by hand from the betting rule: a stake is the group's
// share of the fund rounded down to the stake unit; a winning group returns
// stake x odds, a losing one loses its stake.
const StepCase kCases[] = {
    {"one group wins", {{0.1L, 3}}, 0.01L, 1, AtMinimum::Stop, 100, 1, 120, false, false},
    {"one group loses", {{0.1L, 3}}, 0.01L, 1, AtMinimum::Stop, 100, 0, 90, false, false},
    {"the stake is rounded down to the unit", {{0.1L, 3}}, 0.01L, 1, AtMinimum::Stop, 100.57, 1, 120.67, false, false},
    {"rounded down to whole units", {{0.1L, 3}}, 1, 1, AtMinimum::Stop, 99, 0, 90, false, false},
    {"two groups, the first wins", {{0.05L, 4}, {0.05L, 2.5L}}, 0.01L, 1, AtMinimum::Stop, 200, 1, 220, false, false},
    {"two groups, the second wins", {{0.05L, 4}, {0.05L, 2.5L}}, 0.01L, 1, AtMinimum::Stop, 200, 2, 205, false, false},
    {"two groups win together", {{0.05L, 4}, {0.05L, 2.5L}}, 0.01L, 1, AtMinimum::Stop, 200, 3, 245, false, false},
    {"two groups lose", {{0.05L, 4}, {0.05L, 2.5L}}, 0.01L, 1, AtMinimum::Stop, 200, 0, 180, false, false},
    {"a stake of exactly the minimum is placed", {{0.1L, 3}}, 0.01L, 1, AtMinimum::Stop, 10, 0, 9, false, false},
    {"under the minimum, stop", {{0.1L, 3}}, 0.01L, 1, AtMinimum::Stop, 9.99, 1, 9.99, true, true},
    {"under the minimum, raised and lost", {{0.1L, 3}}, 0.01L, 1, AtMinimum::Raise, 9.99, 0, 8.99, true, false},
    {"under the minimum, raised and won", {{0.1L, 3}}, 0.01L, 1, AtMinimum::Raise, 9.99, 1, 11.99, true, false},
    {"raised beyond the fund", {{0.1L, 3}}, 0.01L, 1, AtMinimum::Raise, 0.5, 1, 0.5, true, true},
    {"two raised stakes beyond the fund", {{0.1L, 3}, {0.1L, 3}}, 0.01L, 1, AtMinimum::Raise, 1.5, 3, 1.5, true, true},
    {"two raised stakes within the fund", {{0.1L, 3}, {0.1L, 3}}, 0.01L, 1, AtMinimum::Raise, 2.5, 0, 0.5, true, false},
    {"raised stakes of the whole fund", {{0.1L, 3}, {0.1L, 3}}, 0.01L, 1, AtMinimum::Raise, 2, 0, 0, true, false},
    {"one raised, one not", {{0.1L, 3}, {0.01L, 3}}, 0.01L, 1, AtMinimum::Raise, 50, 2, 47, true, false},
    {"the minimum is met in whole units", {{0.1L, 3}}, 0.01L, 1.005L, AtMinimum::Stop, 10.05, 0, 10.05, true, true},
    {"the minimum in whole units, raised", {{0.1L, 3}}, 0.01L, 1.005L, AtMinimum::Raise, 10.05, 0, 9.04, true, false},
    {"no minimum: a stake rounded to nothing", {{0.1L, 3}}, 1, 0, AtMinimum::Stop, 5, 1, 5, true, true},
    {"no minimum: one unit when raised", {{0.1L, 3}}, 1, 0, AtMinimum::Raise, 5, 1, 7, true, false},
};

TEST(RealStep, RoundsByTheBettingRule)
{
    for (const StepCase& c : kCases) {
        SCOPED_TRACE(c.what);
        RealPlan plan;
        for (const Group& g : c.groups) plan.groups.push_back({0.5L, g.share, g.odds});
        const RoundStakes stakes = roundStakes(plan, c.minStake, c.unit, c.rule);
        const RealStep step = realStep(stakes, c.fund, c.wins);
        EXPECT_NEAR(step.fund, c.after, 1e-9);
        EXPECT_EQ(step.belowMinimum, c.belowMinimum);
        EXPECT_EQ(step.stopped, c.stopped);
    }
}

}  // namespace
}  // namespace bexorel
