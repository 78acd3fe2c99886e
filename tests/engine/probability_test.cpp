// SPDX-License-Identifier: GPL-3.0-or-later
// The probability functions against reference values and Boost's ibeta.
#include <gtest/gtest.h>

#include <boost/math/special_functions/beta.hpp>
#include <cfenv>
#include <cmath>

#include "engine/probability.h"

using namespace bexorel;

TEST(LogGamma, ReferenceValues)
{
    EXPECT_NEAR(logGamma(1), 0, 1e-9);
    EXPECT_NEAR(logGamma(2), 0, 1e-9);
    EXPECT_NEAR(logGamma(1), -8.6e-10, 1e-10);  // the 0.000748 coefficient shows
    EXPECT_NEAR(logGamma(0.5L), 0.5723649429L, 3e-8);
    EXPECT_NEAR(logGamma(10), 12.8018274797L, 5e-11);
    // 2.8 itself takes the series; just below takes one recursion step.
    EXPECT_NEAR(logGamma(2.8L), std::lgamma(2.8L), 5e-8);
    EXPECT_NEAR(logGamma(2.7999L), std::lgamma(2.7999L), 5e-8);
}

TEST(LogGamma, NonPositiveArgumentIsAnInvalidOperation)
{
    for (long double x : {0.0L, -1.0L, -2.5L, -HUGE_VALL, static_cast<long double>(NAN)}) {
        std::feclearexcept(FE_ALL_EXCEPT);
        EXPECT_TRUE(std::isnan(logGamma(x)));
        EXPECT_TRUE(std::fetestexcept(FE_INVALID)) << x;
    }
}

TEST(HypergeometricSum, ZeroArgumentEndsAtOnce)
{
    EXPECT_EQ(hypergeometricSum(3.5L, 7, 0), 1);
}

TEST(HypergeometricSum, StopsWhenTheSeriesOverflows)
{
    std::feclearexcept(FE_ALL_EXCEPT);
    long double s = hypergeometricSum(1e4000L, 1, 0.5L);
    EXPECT_FALSE(std::isfinite(s));
    EXPECT_TRUE(std::fetestexcept(FE_OVERFLOW | FE_INVALID));
}

// A series whose sum times its factor cannot show beside 1 need not be
// summed: where seriesNegligible says so, the summed value is exactly 1 and
// raises no error. Such series run to (a - b + 1) 1e7 terms at z near 1.
TEST(HypergeometricSum, NegligibleSeriesGiveExactlyOne)
{
    struct Case {
        long double n, k, p;
        bool negligible;
    };
    const Case cases[] = {
        {1, 1, 1e-35L, true},    // 1e7 terms
        {50, 1, 1e-60L, true},   // 1e7 terms
        {40, 3, 1e-40L, true},   // 3e7 terms
        {10, 6, 0.6L, false},    // 0.633103
        {40, 3, 1e-12L, false},  // the sum times its factor shows
        {40, 40, 1e-3L, false},  // p^40 to within the stop rule
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "n " << static_cast<double>(c.n) << ", k " << static_cast<double>(c.k)
                                        << ", p " << static_cast<double>(c.p));
        const long double lnP = logl(c.p), ln1mP = logl(1 - c.p);
        const long double logT = logReachFactor(c.n, c.k, lnP, ln1mP);
        std::feclearexcept(FE_ALL_EXCEPT);
        const bool negligible = seriesNegligible(logT, c.n + 1, c.n - c.k + 2, 1 - c.p);
        EXPECT_FALSE(errorPending());
        EXPECT_EQ(negligible, c.negligible);
        if (!negligible) continue;
        const long double summed = 1 - expl(logT) * hypergeometricSum(c.n + 1, c.n - c.k + 2, 1 - c.p);
        EXPECT_EQ(summed, 1);
        EXPECT_FALSE(errorPending());
        EXPECT_EQ(reachFromSuccesses(c.n, c.k, c.p), 1);
    }
    // The series of a Kelly search that runs to some 2.2e9 terms (224
    // successes needed at p = 3.68e-9); the run that holds it is pinned.
    const long double n = 224.3303261L, p = 3.6805e-9L;
    EXPECT_TRUE(seriesNegligible(logReachFactor(n, n, logl(p), logl(1 - p)), n + 1, 2, 1 - p));
}

TEST(ReachProbability, SpecialCases)
{
    const long double L = logl(3.0L);
    EXPECT_EQ(reachProbability(3, 0, 0.5L, 0.3L, L), 0.125L);
    EXPECT_EQ(reachProbability(3, -0.5L, 0.5L, 0.9L, L), 0.125L);
    // n below 1 is taken as 1.
    EXPECT_EQ(reachProbability(0.4L, 0.5L, 0.6L, 0.4L, L), reachProbability(1, 0.5L, 0.6L, 0.4L, L));
}

TEST(ReachProbability, IncompleteBetaCore)
{
    EXPECT_NEAR(reachFromSuccesses(10, 6, 0.6L), 0.633103L, 1e-6);
    EXPECT_NEAR(reachFromSuccesses(10.5L, 6.3L, 0.6L), 0.630088L, 1e-6);
}

TEST(ReachProbability, ClampsTheSuccessesNeeded)
{
    // A huge fund growth per success needs fewer than one success: k = 1.
    const long double n = 7, p = 0.3L;
    EXPECT_NEAR(reachProbability(n, 0.5L, p, 0.001L, 0.01L), 1 - powl(1 - p, n), 1e-6);
    // A tiny growth per success needs more than n successes: k = n.
    EXPECT_NEAR(reachProbability(n, 0.999L, p, 0.9L, 5.0L), powl(p, n), 2e-3 * powl(p, n));
}

TEST(ReachProbability, MatchesBoostIncompleteBeta)
{
    // I_p(k, n - k + 1) for real n and k, within what the series' stopping
    // rule leaves out (its tail grows with n).
    const long double L = logl(5.0L);
    for (long double n : {1.5L, 4.0L, 25.0L, 300.0L, 4000.0L})
        for (long double x : {0.1L, 0.5L, 0.9L})
            for (long double p : {0.2L, 0.55L, 0.9L}) {
                const long double s = p * 0.8L;
                long double k = (L - n * logl(x)) / logl((1 / x - 1) / s + 1);
                if (k < 1) k = 1;
                if (k > n) k = n;
                const long double expected = boost::math::ibeta(k, n - k + 1, p);
                EXPECT_NEAR(reachProbability(n, x, p, s, L), expected, 2e-5)
                    << "n=" << (double)n << " x=" << (double)x << " p=" << (double)p;
            }
}

TEST(ReachProbability, KeptLogarithmsGiveTheValuesOfAFreshStart)
{
    // One calculator asked in the order of a search (the same portion again,
    // then a new one, both forms mixed) gives every value of a calculator
    // that starts afresh for it, bit for bit.
    const long double p = 0.55L, s = 0.4L, L = logl(3.0L);
    ReachCalculator kept(p, s, L);
    const long double calls[][3] = {{40, 0.5L, 0}, {41, 0.5L, 0}, {39, 0.5L, 1}, {40, 0.5L, 1}, {40, 0.6L, 0},
                                    {40, 0.5L, 0}, {7.5L, 0.6L, 1}, {7.5L, 0.6L, 0}, {0.3L, 0.6L, 0}, {12, 0, 1}};
    for (const auto& c : calls) {
        ReachCalculator fresh(p, s, L);
        const long double n = c[0], x = c[1];
        if (c[2] != 0)
            EXPECT_EQ(kept.reachProbabilityUnclamped(n, x), fresh.reachProbabilityUnclamped(n, x)) << (double)n;
        else
            EXPECT_EQ(kept.reachProbability(n, x), reachProbability(n, x, p, s, L)) << (double)n;
    }
}

TEST(RoundFunctions, FloorsAndInverses)
{
    EvaluationContext ctx;
    ctx.L = logl(2.0L);
    ctx.reducedOdds = 2.2L;
    ctx.minRounds = 1;
    EXPECT_EQ(ctx.weightedRounds(0), ctx.minRounds);
    EXPECT_EQ(ctx.weightedRounds(-1), ctx.minRounds);
    for (long double x : {0.01L, 0.3L, 0.9L, 0.999L}) {
        EXPECT_GE(ctx.weightedRounds(x), ctx.minRounds);
        EXPECT_GE(ctx.allWinRounds(x), ctx.minRounds);
    }
    EXPECT_NEAR(ctx.allWinPortion(ctx.L / logl(ctx.reducedOdds)), 0, 1e-18);
    for (long double n : {1.0L, 3.5L, 40.0L}) EXPECT_NEAR(ctx.allWinRounds(ctx.allWinPortion(n)), n, 1e-12 * n);
    ctx.minRounds = 50;
    EXPECT_EQ(ctx.allWinRounds(0.5L), 50);
}

TEST(SignOf, ThreeWays)
{
    EXPECT_EQ(signOf(-2.5L), -1);
    EXPECT_EQ(signOf(0), 0);
    EXPECT_EQ(signOf(-0.0L), 0);
    EXPECT_EQ(signOf(1e-4000L), 1);
}

// The evaluation ends its series and searches once an error is pending,
// which is exact only if nothing clears a flag inside one evaluation: the
// C library's functions it calls keep every flag raised before them, also
// on their own error paths.
TEST(ErrorPending, LibraryFunctionsKeepTheFlagsRaisedBefore)
{
    const long double args[] = {-HUGE_VALL, -2, -0.0L, 0, 1e-4940L, 1e-300L, 0.5L, 1, 2, 11356, 11357,
                                1e300L, HUGE_VALL, static_cast<long double>(NAN)};
    for (int flag : {FE_INVALID, FE_DIVBYZERO, FE_OVERFLOW})
        for (long double a : args)
            for (long double b : args) {
                std::feclearexcept(FE_ALL_EXCEPT);
                std::feraiseexcept(flag);
                volatile long double r = logl(a) + expl(a) + powl(a, b) + fabsl(b);
                (void)r;
                EXPECT_TRUE(std::fetestexcept(flag)) << flag << " " << a << " " << b;
                ReachCalculator reach(0.5L, 0.4L, logl(2.0L), /*endOnError=*/true);
                EXPECT_EQ(reach.reachProbability(10, 0.5L), 0);  // ends at once
                EXPECT_TRUE(std::fetestexcept(flag));
            }
    std::feclearexcept(FE_ALL_EXCEPT);
}
