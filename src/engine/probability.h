// The probability functions of the round model, all in extended precision.
// Defined inline: the evaluation calls them in its innermost loops.
#pragma once

#include <atomic>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine_state.h"

namespace bexorel {

inline const long double kLogSqrt2Pi = computeLogSqrt2Pi();

// The run flag of the run this thread evaluates for, or null. A long series
// looks at it now and then, so that a Stop ends a run promptly; the figures
// of a variant evaluated after a Stop are thrown away.
inline thread_local const std::atomic<bool>* tl_runFlag = nullptr;

// Where this thread counts the terms its series sum, or null (benchmarks).
inline thread_local std::uint64_t* tl_seriesTerms = nullptr;

// ln Gamma(x) by the shifted Stirling series. A non-positive (or NaN)
// argument raises the invalid-operation flag and returns NaN at once.
inline long double logGamma(long double x)
{
    if (!(x > 0)) {
        std::feraiseexcept(FE_INVALID);
        return std::numeric_limits<long double>::quiet_NaN();
    }
    // Below 2.8, lnG(x) = lnG(x + 1) - ln x: at most three steps for x > 0.
    // The logarithms are subtracted innermost first, as the recursion does.
    long double logs[3];
    int steps = 0;
    while (x < 2.8L) {
        logs[steps++] = logl(x);
        x = x + 1;
    }
    const long double c1 = 1.0L / 12;
    const long double c2 = 1.0L / 288;
    const long double c3 = -139.0L / 51840;
    const long double c4 = -571.0L / 2488320;
    const long double c5 = 0.000748L;
    long double s = ((((c5 / x + c4) / x + c3) / x + c2) / x + c1) / x + 1;
    long double r = (x - 0.5L) * logl(x) - x + kLogSqrt2Pi + logl(s);
    while (steps > 0) r = r - logs[--steps];
    return r;
}

// Sum over j >= 0 of (a)_j / (b)_j * z^j, stopping once |term / sum| < 1e-7.
// The loop also stops when term / sum is NaN, so a series whose values are no
// longer finite ends at once (the error flags tell the caller).
inline long double hypergeometricSum(long double a, long double b, long double z)
{
    constexpr long double kStopBound = 1.0000001e-7L;
    long double sum = 1;
    long double term = 1;
    long double j = 0;
    unsigned steps = 0;
    for (;;) {
        term = term * (j + a);
        term = term / (j + b);
        term = term * z;
        sum = sum + term;
        j = j + 1;
        // The stop rule |term / sum| < 1e-7 needs the division only near
        // its threshold: beyond this bound the quotient is surely not below
        // it, and a NaN or an infinity takes the exact test as well.
        if (!(fabsl(term) > kStopBound * fabsl(sum)) && !(fabsl(term / sum) >= 1e-7L)) break;
        if ((++steps & 0xFFFu) == 0 && tl_runFlag && !tl_runFlag->load(std::memory_order_relaxed)) break;
    }
    if (tl_seriesTerms) *tl_seriesTerms += steps + 1;
    return sum;
}

// The incomplete-beta core shared by both forms of the reach probability.
inline long double reachFromSuccesses(long double n, long double k, long double p)
{
    long double t = expl(logGamma(n + 1) - logGamma(k) - logGamma(n - k + 2) + k * logl(p) +
                         (n - k + 1) * logl(1 - p));
    return 1 - t * hypergeometricSum(n + 1, n - k + 2, 1 - p);
}

// Probability of reaching the target within n rounds at aside portion x,
// with n and the successes needed clamped into [1, n].
inline long double reachProbability(long double n, long double x, long double p, long double s,
                                    long double L)
{
    if (!(x > 0)) return powl(p, n);
    if (!(n >= 1)) n = 1;
    long double k = (L - n * logl(x)) / logl((1 / x - 1) / s + 1);
    if (!(k >= 1)) k = 1;
    if (!(n >= k)) k = n;
    return reachFromSuccesses(n, k, p);
}

inline int signOf(long double v)
{
    if (v < 0) return -1;
    if (v > 0) return 1;
    return 0;
}

// The values that belong to one evaluation and the functions bound to them.
struct EvaluationContext {
    long double L = 0;          // logTargetRatio
    long double reducedOdds = 0;
    long double minRounds = 0;

    long double reachProbabilityUnclamped(long double n, long double x, long double p) const
    {
        if (!(x > 0)) return powl(p, n);
        long double k = (L - n * logl(x)) / logl((1 / x - 1) * reducedOdds + 1);
        return reachFromSuccesses(n, k, p);
    }

    long double weightedRounds(long double x) const
    {
        if (!(x > 0)) return minRounds;
        const long double o = reducedOdds;
        long double g = (1 - x) * o + x;
        long double r = L * o / (g * logl(g) + (o - g) * logl(x));
        return minRounds > r ? minRounds : r;
    }

    long double allWinRounds(long double x) const
    {
        long double g = (1 - x) * reducedOdds + x;
        long double r = L / logl(g);
        return minRounds > r ? minRounds : r;
    }

    long double allWinPortion(long double n) const
    {
        return (reducedOdds - expl(L / n)) / (reducedOdds - 1);
    }
};

}  // namespace bexorel
