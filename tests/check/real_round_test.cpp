// SPDX-License-Identifier: GPL-3.0-or-later
#include "check/real_round.h"

#include <gtest/gtest.h>

#include <cmath>

#include "check/check_fixtures.h"

namespace bexorel {
namespace {

using test::variantOf;

// One group is a classic proportional bet: the real round is the model's.
TEST(RealRound, OneGroupIsTheModelsRound)
{
    const CheckVariant v = variantOf({{{1.6L, 2.0L}, {1.25L, 1.4L}}}, 0.75f);
    const RealPlan plan = realPlan(v);
    ASSERT_EQ(plan.groups.size(), 1u);
    const long double p = 1 / 1.6L / 1.25L;
    const long double G = 0.75L + 0.25L * 2.0L * 1.4L;
    EXPECT_NEAR(static_cast<double>(plan.groups[0].winProb), static_cast<double>(p), 1e-18);
    EXPECT_NEAR(static_cast<double>(realLogGrowth(plan)), static_cast<double>(p * logl(G) + (1 - p) * logl(0.75L)),
                1e-17);
    // The break-even factor f: f p ln G + (1 - f p) ln x = 0 with both
    // events scaled, so that f^2 p is the success probability.
    const long double f = breakEvenFactor(v);
    const long double scaled = -logl(0.75L) / (logl(G) - logl(0.75L));
    EXPECT_NEAR(static_cast<double>(f * f * p), static_cast<double>(scaled), 1e-15);
}

// Two groups: each winning group returns (1 - x) / lineSum of the fund, so
// that both winning return twice that; the model's success probability is
// one minus both losing.
TEST(RealRound, TwoGroupsWinTogether)
{
    const CheckVariant v = variantOf({{{2.0L, 2.2L}}, {{4.0L, 4.4L}}}, 0.5f);
    const RealPlan plan = realPlan(v);
    const long double s = 1 / 2.2L + 1 / 4.4L;
    const long double each = 0.5L / s;
    const long double a = 0.5L, b = 0.25L;
    const long double expected = a * b * logl(0.5L + 2 * each) + (a * (1 - b) + b * (1 - a)) * logl(0.5L + each) +
                                 (1 - a) * (1 - b) * logl(0.5L);
    EXPECT_NEAR(static_cast<double>(realLogGrowth(plan)), static_cast<double>(expected), 1e-17);
    EXPECT_NEAR(static_cast<double>(modelWinProb(v, 0.5L)), static_cast<double>(1 - (1 - 0.25L) * (1 - 0.125L)), 1e-18);
    EXPECT_NEAR(static_cast<double>(plan.groups[0].share + plan.groups[1].share), 0.5, 1e-18);
}

// A plan that does not grow as typed has no break-even factor.
TEST(RealRound, NoGrowthNoFactor)
{
    const CheckVariant v = variantOf({{{2.5L, 2.2L}}}, 0.9f);
    EXPECT_LT(realLogGrowth(realPlan(v)), 0);
    EXPECT_EQ(breakEvenFactor(v), -1);
}

}  // namespace
}  // namespace bexorel
