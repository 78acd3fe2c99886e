// SPDX-License-Identifier: GPL-3.0-or-later
#include "check/first_passage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace bexorel {
namespace {

constexpr long double kNoLevel = -std::numeric_limits<long double>::infinity();

// Every sequence of outcomes, prefix by prefix (a prefix that reaches the
// target or falls below the level ends there), in logarithms.
void walk(const ModelRound& r, long double lnG, long double lnX, long double level, int n, int horizon,
          long double logFund, long double prob, Passage& out)
{
    if (n == horizon) return;
    for (const bool win : {true, false}) {
        const long double p = prob * (win ? r.winProb : 1 - r.winProb);
        const long double f = logFund + (win ? lnG : lnX);
        if (f >= r.logTargetRatio) {
            out.reachedAt[static_cast<std::size_t>(n) + 1] += p;
        } else if (f < level) {
            out.fallen += p;
        } else {
            walk(r, lnG, lnX, level, n + 1, horizon, f, p, out);
        }
    }
}

Passage byPrefixes(const ModelRound& r, int horizon, long double level)
{
    Passage out;
    out.reachedAt.assign(static_cast<std::size_t>(horizon) + 1, 0);
    walk(r, logl(r.asidePortion + (1 - r.asidePortion) / r.lineSum), logl(r.asidePortion), level, 0, horizon, 0,
         1, out);
    out.reachedBy = out.reachedAt;
    for (std::size_t n = 1; n < out.reachedBy.size(); ++n) out.reachedBy[n] += out.reachedBy[n - 1];
    return out;
}

struct Case {
    const char* name;
    ModelRound round;
    long double level;
};

class AgainstEveryPrefix : public testing::TestWithParam<Case> {};

// The programme against a walk over every sequence of outcomes, with and
// without a fall level, for plans that reach the target in one to many
// successes.
TEST_P(AgainstEveryPrefix, SameProbabilities)
{
    const Case& c = GetParam();
    const int horizon = 18;
    const Passage dp = firstPassage(c.round, horizon, c.level);
    const Passage ref = byPrefixes(c.round, horizon, c.level);
    for (int n = 0; n <= horizon; ++n)
        EXPECT_NEAR(static_cast<double>(dp.reachedBy[n]), static_cast<double>(ref.reachedBy[n]), 1e-15) << "n " << n;
    EXPECT_NEAR(static_cast<double>(dp.fallen), static_cast<double>(ref.fallen), 1e-15);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AgainstEveryPrefix,
    testing::Values(Case{"oneSuccessAway", {0.3L, 0.5L, 0.25L, logl(1.5L)}, kNoLevel},
                    Case{"threeSuccesses", {0.45L, 0.8L, 0.4L, logl(3.0L)}, kNoLevel},
                    Case{"withMinimum", {0.45L, 0.8L, 0.4L, logl(3.0L)}, logl(0.5L)},
                    Case{"closeLevel", {0.6L, 0.9L, 0.55L, logl(2.0L)}, logl(0.95L)},
                    Case{"kellyLike", {0.33L, 0.6L, 0.3L, logl(10.0L)}, logl(0.3L)}),
    [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// One round: the target is reached with the success probability when one
// success is enough, never when it is not.
TEST(FirstPassage, OneRound)
{
    const ModelRound enough{0.3L, 0.5L, 0.25L, logl(2.0L)};  // G = 2.375
    EXPECT_EQ(firstPassage(enough, 1, kNoLevel).reachedBy[1], 0.3L);
    const ModelRound short_{0.3L, 0.5L, 0.25L, logl(3.0L)};
    EXPECT_EQ(firstPassage(short_, 1, kNoLevel).reachedBy[1], 0.0L);
}

// A plan whose every round must succeed (nothing aside) reaches the target
// after m = ceil(L / ln o) rounds with probability p^m, and a failure ends it.
TEST(FirstPassage, NothingAside)
{
    const ModelRound r{0.5L, 0, 0.5L, logl(5.0L)};  // o = 2: three successes
    const Passage p = firstPassage(r, 6, kNoLevel);
    EXPECT_EQ(p.reachedBy[2], 0.0L);
    EXPECT_EQ(p.reachedBy[3], 0.125L);
    EXPECT_EQ(p.reachedBy[6], 0.125L);
    EXPECT_EQ(p.fallen, 0.875L);
}

// A classic proportional bet with the target one success away at the
// start and the fund halved by each failure: by round n the target is
// reached exactly when a success comes while one still suffices.
TEST(FirstPassage, TargetOneSuccessAway)
{
    // x = 0.5, o = 8: G = 4.5; target 4 times the fund. After f failures
    // one success reaches it while 4.5 * 0.5^f >= 4, that is only at f = 0;
    // after one failure two successes are needed (0.5 * 4.5^2 = 10.1).
    const long double p = 0.25L;
    const ModelRound r{p, 0.5L, 0.125L, logl(4.0L)};
    const Passage got = firstPassage(r, 3, kNoLevel);
    const long double q = 1 - p;
    EXPECT_EQ(got.reachedBy[1], p);
    EXPECT_NEAR(static_cast<double>(got.reachedBy[2]), static_cast<double>(p), 1e-18);
    EXPECT_NEAR(static_cast<double>(got.reachedBy[3]), static_cast<double>(p + q * p * p), 1e-18);
}

// A fund that lands exactly on the target reaches it: fund 100, target
// 229.6875, x = 0.75 and o = 4 (one event at Line odds 4, the Kelly portion
// held to the minimum stake 25), so G = 1.75 and two successes and one
// failure give 100 * 1.75^2 * 0.75 = 229.6875. In logarithms k(3) is 2 to
// within the last place; counted as 3, the passage would miss those paths
// and every round after, and the rounds for 0.9 would come out at 53 and
// those for 0.95 at 85. The rounds 50 and 82 are those of the passage
// summed in exact fractions, the fund on the target counted as reached.
TEST(FirstPassage, FundExactlyOnTheTarget)
{
    const long double p = 0.4L, q = 1 - p;
    const ModelRound r{p, 0.75L, 0.25L, logl(229.6875L / 100)};
    const Passage got = firstPassage(r, 200, kNoLevel);
    EXPECT_NEAR(static_cast<double>(got.reachedBy[2]), static_cast<double>(p * p), 1e-18);
    EXPECT_NEAR(static_cast<double>(got.reachedBy[3]), static_cast<double>(p * p + 2 * p * p * q), 1e-18);
    EXPECT_EQ(exactFiguresOf(got, 0.9L, 0, 0).roundsForConfidence, 50);
    EXPECT_EQ(exactFiguresOf(got, 0.95L, 0, 0).roundsForConfidence, 82);
}

// The figures of a passage: the confidence's rounds and the points are the
// first rounds where reachedBy gets there, the mean weighs each round.
TEST(ExactFigures, PointsAndMean)
{
    const ModelRound r{0.55L, 0.8L, 0.4L, logl(3.0L)};
    const ExactFigures f = exactFiguresOf(firstPassage(r, 400, kNoLevel), 0.9L, 0, 0);
    ASSERT_GE(f.roundsForConfidence, 1);
    EXPECT_GE(f.reachedBy[f.roundsForConfidence], 0.9L);
    EXPECT_LT(f.reachedBy[f.roundsForConfidence - 1], 0.9L);
    EXPECT_LE(f.rounds5, f.rounds50);
    EXPECT_LE(f.rounds50, f.rounds95);
    long double sum = 0, weighted = 0;
    for (std::size_t n = 0; n < f.firstPassage.size(); ++n) {
        sum += f.firstPassage[n];
        weighted += static_cast<long double>(n) * f.firstPassage[n];
    }
    EXPECT_NEAR(static_cast<double>(sum), static_cast<double>(f.reachWithinHorizon), 1e-15);
    EXPECT_NEAR(static_cast<double>(f.meanRounds), static_cast<double>(weighted / sum), 1e-9);
    EXPECT_LT(f.reachBeforeHalf, f.reachWithinHorizon);
    // The minimum level given here is half the fund as well.
    EXPECT_EQ(f.reachBeforeHalf, f.reachBeforeMinimum);
}

}  // namespace
}  // namespace bexorel
