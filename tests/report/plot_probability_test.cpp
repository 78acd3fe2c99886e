// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/plot_probability.h"

#include <gtest/gtest.h>

#include <boost/math/special_functions/beta.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <cfenv>
#include <cmath>

#include "engine/probability.h"
#include "engine/round_model.h"

namespace bexorel {
namespace {

// ln(target / fund) of the demo file: 100 to 1000.
const long double kL = logl(10.0L);

struct Variant {
    const char* name;
    float p, ls, n;  // winProb, lineSum, reliableRounds as stored
};

// Variants of the demo file in Regular mode, and a short plain one.
const Variant kLongRuns[] = {
    {"ABCE", 0.0285823718f, 0.020613797f, 9298.73145f},
    {"ACE", 0.0543065071f, 0.0422582813f, 4846.45654f},
    {"BCDE", 0.0393007621f, 0.02910183f, 5509.64453f},
};
const Variant kShortRun{"ten rounds", 0.6f, 0.8f, 10.0f};

long double allWinPortion(const Variant& v)
{
    const long double ls = v.ls;
    return (1 - ls * expl(kL / v.n)) / (1 - ls);
}

// The successes needed, held as the reach probability holds them: the
// round model's own functions.
long double heldSuccessesNeeded(long double n, long double x, long double ls)
{
    return heldSuccesses(n, successesNeeded(kL, n, logl(x), logSuccessRatio(x, ls)));
}

// I_p(k, n - k + 1) with 50 decimal digits.
long double reference(long double n, long double x, long double p, long double ls)
{
    using Big = boost::multiprecision::cpp_bin_float_50;
    if (!(x > 0)) return static_cast<long double>(pow(Big(p), Big(n)));
    const long double k = heldSuccessesNeeded(n, x, ls);
    return static_cast<long double>(boost::math::ibeta(Big(k), Big(n - k + 1), Big(p)));
}

void expectClose(long double value, long double wanted)
{
    // Relative to the value where it is tiny, absolute near 1.
    EXPECT_NEAR(value, wanted, 1e-15L + 1e-12L * fabsl(wanted)) << static_cast<double>(wanted);
}

std::vector<long double> portions(const Variant& v)
{
    return {0.001L, 0.01L, 0.1L, 0.5L, 0.9L, 0.99L, 0.999L, allWinPortion(v)};
}

TEST(PlottedReachProbability, IsThePlainValueWhereverThatIsFinite)
{
    for (const Variant& v : {kLongRuns[0], kLongRuns[1], kShortRun}) {
        for (long double x : portions(v)) {
            const long double plain = reachProbability(v.n, x, v.p, v.ls, kL);
            if (!std::isfinite(plain)) continue;
            SCOPED_TRACE(v.name);
            EXPECT_EQ(plottedReachProbability(v.n, x, v.p, v.ls, kL), plain) << static_cast<double>(x);
            // The plain series stops at a relative step of 1e-7, far from
            // its limit when its terms fall slowly: both agree to that.
            EXPECT_NEAR(reachProbabilityInLogarithms(v.n, x, v.p, v.ls, kL), plain, 1e-4L);
        }
    }
}

TEST(PlottedReachProbability, IsANumberInZeroToOneWhereThePlainFormIsNot)
{
    int notFinite = 0;
    for (const Variant& v : kLongRuns) {
        SCOPED_TRACE(v.name);
        for (long double x : portions(v)) {
            const long double plain = reachProbability(v.n, x, v.p, v.ls, kL);
            const long double plotted = plottedReachProbability(v.n, x, v.p, v.ls, kL);
            if (!std::isfinite(plain)) ++notFinite;
            EXPECT_TRUE(plotted >= 0 && plotted <= 1) << static_cast<double>(x);
        }
    }
    // At the all-win portion of every one, and at 0.01 for ABCE.
    EXPECT_GE(notFinite, 4);
}

TEST(ReachProbabilityInLogarithms, MatchesAHighPrecisionIncompleteBeta)
{
    for (const Variant& v : {kLongRuns[0], kLongRuns[1], kLongRuns[2], kShortRun}) {
        SCOPED_TRACE(v.name);
        for (long double x : portions(v))
            expectClose(reachProbabilityInLogarithms(v.n, x, v.p, v.ls, kL), reference(v.n, x, v.p, v.ls));
    }
    // Whole n and k: at least k successes of n. 10 rounds, 6 needed, p 0.6.
    const long double x = 0.5L;
    const long double ls = 1 / (expl((kL - 10 * logl(x)) / 6) - 1) * (1 / x - 1);
    EXPECT_NEAR(heldSuccessesNeeded(10, x, ls), 6, 1e-12L);
    EXPECT_NEAR(reachProbabilityInLogarithms(10, x, 0.6L, ls, kL), 0.6331032576L, 1e-9L);
}

TEST(ReachProbabilityInLogarithms, EndsAtAllRoundsWonAndBeginsAtOneLossAllowed)
{
    // Nothing set aside: every round must succeed.
    EXPECT_EQ(reachProbabilityInLogarithms(3, 0, 0.5L, 0.8L, kL), 0.125L);
    // k clamped to n: p^n, here far below the smallest extended number's
    // reach of the plain form's factor.
    const Variant& v = kLongRuns[0];
    const long double atEnd = reachProbabilityInLogarithms(v.n, allWinPortion(v), v.p, v.ls, kL);
    EXPECT_GE(atEnd, 0);
    EXPECT_LT(atEnd, 1e-4000L);
    // k clamped to 1: 1 - (1 - p)^n.
    EXPECT_NEAR(reachProbabilityInLogarithms(10, 0.9L, 0.3L, 0.05L, 1e-9L), 1 - powl(0.7L, 10),
                1e-15L);
}

TEST(PlottedReachProbability, LeavesTheFloatingPointFlagsAsItFoundThem)
{
    const Variant& v = kLongRuns[0];
    std::feclearexcept(FE_ALL_EXCEPT);
    (void)reachProbability(v.n, allWinPortion(v), v.p, v.ls, kL);
    const bool plainRaises = std::fetestexcept(FE_INVALID | FE_OVERFLOW) != 0;
    std::feclearexcept(FE_ALL_EXCEPT);
    volatile long double plotted = plottedReachProbability(v.n, allWinPortion(v), v.p, v.ls, kL);
    (void)plotted;
    EXPECT_TRUE(plainRaises);
    EXPECT_EQ(std::fetestexcept(FE_INVALID | FE_OVERFLOW | FE_DIVBYZERO), 0);
}

}  // namespace
}  // namespace bexorel
