// SPDX-License-Identifier: GPL-3.0-or-later
// The evaluation cases of both modes with the figures they must give.
#include <gtest/gtest.h>

#include <ostream>

#include <cfenv>
#include <cmath>
#include <cstring>

#include "engine/evaluation.h"

using namespace bexorel;

namespace {

// p, s and q fill the record, while m, c and ratio fill the parameters. The figures are read only
// when kept is true; a rejected case is checked for untouched fields instead.
struct Case {
    const char* name;
    StakingMode mode;
    long double p, s, q, m, c, ratio;
    bool kept;
    double rounds, aside, successGrowth, averageGrowth, averageRounds;  // NaN: not checked
    double tolerance;  // relative
};

constexpr double kNo = NAN;

VariantRecord record(long double p, long double s, long double q)
{
    // The label starts with a plus sign, which evaluation drops from a record it keeps. That makes
    // the label a second sign of the outcome.
    VariantRecord r;
    std::strcpy(r.label, "+A");
    r.winProb = static_cast<float>(p);
    r.lineSum = static_cast<float>(s);
    r.minLineProb = static_cast<float>(q);
    return r;
}

void expectNear(double expected, float actual, double tol, const char* what, const char* name)
{
    // This has to come first: NaN compares unequal to everything, so it would reach EXPECT_NEAR
    // and fail there.
    if (std::isnan(expected)) return;
    // These two values are compared exactly. For 0 a relative tolerance would have no width
    // anyway.
    if (expected == 0 || expected == -10000)
        EXPECT_EQ(actual, expected) << name << " " << what;
    else
        EXPECT_NEAR(actual, expected, std::fabs(expected) * tol) << name << " " << what;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Failures then show the name instead of raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class EvaluationCases : public ::testing::TestWithParam<Case> {};

TEST_P(EvaluationCases, GivesTheFigures)
{
    const Case& k = GetParam();
    VariantRecord r = record(k.p, k.s, k.q);
    // The target is passed as the natural logarithm of its ratio to the fund, so a ratio of 3 goes
    // in as about 1.0986.
    EvaluationParams params{k.m, k.c, logl(k.ratio), k.mode};
    // Marks in the result fields show whether a rejection wrote any of them.
    constexpr float kMark = 7;
    r.reliableRounds = r.averageRounds = r.successGrowth = r.averageGrowth = r.asidePortion = kMark;
    // The flags are sticky, so earlier ones are cleared before the call. Inexact and underflow are
    // left out of the check below, since ordinary rounding and tiny terms may raise them.
    std::feclearexcept(FE_ALL_EXCEPT);
    const bool kept = evaluateVariant(r, params);
    EXPECT_FALSE(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW)) << k.name;
    ASSERT_EQ(kept, k.kept) << k.name;
    // A rejected record must come back as it went in, with its plus sign and all five marks.
    if (!kept) {
        EXPECT_STREQ(r.label, "+A") << k.name;
        for (float v : {r.reliableRounds, r.averageRounds, r.successGrowth, r.averageGrowth, r.asidePortion})
            EXPECT_EQ(v, kMark) << k.name;
        return;
    }
    EXPECT_STREQ(r.label, "A");
    expectNear(k.rounds, r.reliableRounds, k.tolerance, "reliableRounds", k.name);
    expectNear(k.aside, r.asidePortion, k.tolerance, "asidePortion", k.name);
    expectNear(k.successGrowth, r.successGrowth, k.tolerance, "successGrowth", k.name);
    expectNear(k.averageGrowth, r.averageGrowth, k.tolerance, "averageGrowth", k.name);
    expectNear(k.averageRounds, r.averageRounds, k.tolerance, "averageRounds", k.name);
}

constexpr StakingMode R = StakingMode::Regular;
constexpr StakingMode K = StakingMode::Kelly;

// Some figures can be checked by hand. In straightWins a line sum of 0.5 doubles the fund, so a
// ratio of 3 takes log2(3) = 1.5849625 rounds. In straightWinsOneRound a win pays 4 times the
// stake, and 1/3 aside plus 2/3 staked gives 1/3 + 8/3 = 3 in one round. In firstWin the chance of
// no win is 0.1 a round, and 0.1 to the power 1.30103 is the 0.05 that confidence 0.95 leaves.
INSTANTIATE_TEST_SUITE_P(
    Regular, EvaluationCases,
    ::testing::Values(
        Case{"negativeMaxAside", R, 0.6L, 0.4L, 0.1L, 0.5L, 0.95L, 3, false, kNo, kNo, kNo, kNo, kNo, 0},
        Case{"straightWins", R, 0.99L, 0.5L, 0.5L, 0.01L, 0.95L, 3, true, 1.5849625, 0, 2, 0, -10000, 1e-6},
        Case{"straightWinsTwoRounds", R, 0.99L, 0.5L, 0.5L, 0.01L, 0.95L, 4, true, 2, 0, 2, kNo, kNo, 1e-6},
        Case{"straightWinsOneRound", R, 0.6L, 0.25L, 0.25L, 0.1L, 0.5L, 3, true, 1, 1.0 / 3, 3, kNo, kNo,
             1e-6},
        Case{"firstWin", R, 0.9L, 0.1L, 0.1L, 0.01L, 0.95L, 2, true, 1.30103, 0.8802, kNo, kNo, kNo, 2e-4},
        Case{"firstWinToRounds", R, 0.25L, 0.2L, 0.2L, 0.1L, 0.5L, 1.5L, true, 43.54, 0.9, kNo, kNo, kNo,
             2e-4},
        Case{"roundsSearch", R, 0.7L, 1 / 1.5L, 1 / 1.5L, 0.1L, 0.95L, 3, true, 2842, 0.9, kNo, kNo, kNo,
             5e-4},
        Case{"portionSearchFirstOnly", R, 0.5L, 1 / 2.2L, 1 / 2.2L, 0.01L, 0.95L, 2, true, 939.0, 0.9649,
             kNo, kNo, 250.8, 2e-4},
        Case{"portionSearchBoth", R, 0.5L, 0.2L, 0.2L, 0.1L, 0.5L, 5, true, 3.447, 0.4437, kNo, kNo, kNo,
             3e-4},
        Case{"portionSearchFallsShort", R, 0.25L, 0.2L, 0.2L, 0.01L, 0.95L, 2, false, kNo, kNo, kNo, kNo,
             kNo, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// In kellyPortion the part aside is (1 - p) / (1 - s) = 0.5 / 0.54545 = 11/12, a win multiplies
// the fund by p / s = 1.1, and the average growth is the square root of 1.1 * 11/12 = 1.004158.
// Then ln 2 / ln 1.004158 gives 167.05 average rounds. In negativeGrowth a minimum stake of half
// the fund leaves average growth below 1, so the variant is rejected.
INSTANTIATE_TEST_SUITE_P(
    Kelly, EvaluationCases,
    ::testing::Values(
        Case{"kellyPortion", K, 0.5L, 1 / 2.2L, 1 / 2.2L, 0.01L, 0.95L, 2, true, 1582.5, 11.0 / 12, 1.1,
             1.004158, 167.05, 2e-4},
        Case{"halfAside", K, 0.9L, 0.8L, 0.8L, 0.01L, 0.95L, 2, true, 142.59, 0.5, 1.125, kNo, kNo, 2e-4},
        Case{"noSearch", K, 0.999L, 0.5L, 0.5L, 0.01L, 0.95L, 2, true, 1.00145, 0.002, kNo, kNo, kNo, 2e-3},
        Case{"twoGroupsCapped", K, 0.75L, 1 / 2.2L + 1 / 3.5L, 1 / 3.5L, 0.01L, 0.95L, 2, true, 10000, 0.9625,
             kNo, kNo, 2786, 2e-4},
        Case{"negativeGrowth", K, 0.3L, 0.29L, 0.29L, 0.5L, 0.95L, 2, false, kNo, kNo, kNo, kNo, kNo, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Evaluation, IsAPureFunctionOfItsInputs)
{
    // The same record evaluated twice gives the same bits: nothing carries
    // over from one evaluation to the next.
    EvaluationParams params{0.01L, 0.95L, logl(2.0L), R};
    VariantRecord a = record(0.5L, 1 / 2.2L, 1 / 2.2L);
    VariantRecord other = record(0.7L, 1 / 1.5L, 1 / 1.5L);
    // The copy is taken before the first evaluation, because evaluateVariant writes its results
    // into the record it is given.
    VariantRecord b = a;
    ASSERT_TRUE(evaluateVariant(a, params));
    // The result is ignored: this call only puts a different search between the two that are
    // compared.
    evaluateVariant(other, params);
    ASSERT_TRUE(evaluateVariant(b, params));
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
}

}  // namespace
