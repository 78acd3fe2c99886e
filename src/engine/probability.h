// SPDX-License-Identifier: GPL-3.0-or-later
// The probability functions of the round model, all in extended precision.
// Defined inline: the evaluation calls them in its innermost loops.
#pragma once

#include <atomic>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/engine_state.h"
#include "engine/round_model.h"

namespace bexorel {

inline const long double kLogSqrt2Pi = computeLogSqrt2Pi();

// The run flag of the run this thread evaluates for, or null. A long series
// looks at it now and then, so that a Stop ends a run promptly; the figures
// of a variant evaluated after a Stop are thrown away.
inline thread_local const std::atomic<bool>* tl_runFlag = nullptr;

// The floating-point errors that leave a variant out of a run.
constexpr int kArithmeticErrors = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// True once one of those errors has been raised since the flags were last
// cleared. The evaluation of a variant clears them at its start and never
// again, and none of the C library's functions it calls clears a flag raised
// before it: once this is true the variant is left out, whatever it
// computes next, so its series and searches may end at once.
inline bool errorPending() { return std::fetestexcept(kArithmeticErrors) != 0; }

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

constexpr long double kSeriesStopBound = 1.0000001e-7L;

// The stop rule |term / sum| < 1e-7. The division is needed only near its
// threshold: beyond this bound the quotient is surely not below it, and a
// NaN or an infinity takes the exact test as well, so a series whose values
// are not finite ends at once (the error flags tell the caller).
inline bool seriesStops(long double term, long double sum)
{
    return !(fabsl(term) > kSeriesStopBound * fabsl(sum)) && !(fabsl(term / sum) >= 1e-7L);
}

// True when the run this thread evaluates for has been stopped, or when
// endOnError and an error is pending; looked at every 256 terms.
inline bool seriesAborted(unsigned steps, bool endOnError)
{
    return (steps & 0xFFu) == 0 &&
           ((endOnError && errorPending()) || (tl_runFlag && !tl_runFlag->load(std::memory_order_relaxed)));
}

// The series below from the state it has after `steps` steps.
inline long double sumOn(long double term, long double sum, long double j, unsigned steps, long double a,
                         long double b, long double z, bool endOnError)
{
    for (;;) {
        term = term * (j + a);
        term = term / (j + b);
        term = term * z;
        sum = sum + term;
        j = j + 1;
        ++steps;
        if (seriesStops(term, sum)) break;
        if (seriesAborted(steps, endOnError)) break;
    }
    return sum;
}

// Sum over j >= 0 of (a)_j / (b)_j * z^j, stopping once |term / sum| < 1e-7
// (the last term included). With endOnError it ends early once an error is
// pending (see errorPending); its value is then of no use.
inline long double hypergeometricSum(long double a, long double b, long double z, bool endOnError = false)
{
    return sumOn(1, 1, 0, 0, a, b, z, endOnError);
}

// Three of those series in one z, summed side by side while all three go
// on, then each on its own: every series takes the steps it takes alone,
// the same operations on the same values, so every sum is the one that
// hypergeometricSum gives. The three chains of dependent operations overlap
// in the processor, which the series' divisions would otherwise leave idle.
inline void hypergeometricSums(const long double (&a)[3], const long double (&b)[3], long double z, bool endOnError,
                               long double (&sums)[3])
{
    long double t0 = 1, s0 = 1, j0 = 0, t1 = 1, s1 = 1, j1 = 0, t2 = 1, s2 = 1, j2 = 0;
    unsigned steps = 0;
    bool on0, on1, on2;
    for (;;) {
        t0 = t0 * (j0 + a[0]);
        t1 = t1 * (j1 + a[1]);
        t2 = t2 * (j2 + a[2]);
        t0 = t0 / (j0 + b[0]);
        t1 = t1 / (j1 + b[1]);
        t2 = t2 / (j2 + b[2]);
        t0 = t0 * z;
        t1 = t1 * z;
        t2 = t2 * z;
        s0 = s0 + t0;
        s1 = s1 + t1;
        s2 = s2 + t2;
        j0 = j0 + 1;
        j1 = j1 + 1;
        j2 = j2 + 1;
        ++steps;
        on0 = !seriesStops(t0, s0);
        on1 = !seriesStops(t1, s1);
        on2 = !seriesStops(t2, s2);
        if (!(on0 && on1 && on2)) break;
        if (seriesAborted(steps, endOnError)) {
            on0 = on1 = on2 = false;
            break;
        }
    }
    // A series that goes on takes the abort test of this step, as alone.
    if ((on0 || on1 || on2) && seriesAborted(steps, endOnError)) on0 = on1 = on2 = false;
    sums[0] = on0 ? sumOn(t0, s0, j0, steps, a[0], b[0], z, endOnError) : s0;
    sums[1] = on1 ? sumOn(t1, s1, j1, steps, a[1], b[1], z, endOnError) : s1;
    sums[2] = on2 ? sumOn(t2, s2, j2, steps, a[2], b[2], z, endOnError) : s2;
}

// ln of the factor of the reach probability's series, with ln p and ln(1 - p).
inline long double logReachFactor(long double n, long double k, long double lnP, long double ln1mP)
{
    return logGamma(n + 1) - logGamma(k) - logGamma(n - k + 2) + k * lnP + (n - k + 1) * ln1mP;
}

// Bound on ln of the whole series below which none of its values can overflow.
constexpr long double kSeriesSafeLog = 11300;

// True when t times the series in (a, b, z) is sure to come out below e^-50,
// so that 1 - t * sum is exactly 1, with no value of the series overflowing:
// the series need not be summed. Only a series whose terms do not fall at
// z = 1 (a >= b) runs long, some (a - b + 1) 1e7 terms, and there:
// - at z = 1 the sum up to term J is (T_J (a + J) - (b - 1)) / (a - b + 1),
//   T_J = (a)_J / (b)_J >= 1, so with b >= 1 the stop rule ends it by
//   J = (a - b + 1) 1e7, and a z in [0, 1] ends it no later, on a smaller sum;
// - ln T_J <= (a - b) ln(a + J) - ln Gamma(a) + ln Gamma(b), since the digamma
//   function lies below ln; J is taken twice as large, and e more, for the
//   rounding of the terms and of logGamma.
// Its own steps raise none of the errors for arguments that pass its tests.
// (A series of more than some 1e13 terms, whose rounding the bound does not
// hold, would run for days: no run that ends is changed.)
inline bool seriesNegligible(long double logT, long double a, long double b, long double z)
{
    if (!(b >= 1 && a >= b && a < 1e300L && z >= 0 && z <= 1 && logT < 0)) return false;
    const long double m = a - b + 1;
    const long double lnLast = logl(a + 2e7L * m);
    const long double logSum = (a - b) * lnLast - (logGamma(a) - logGamma(b)) + lnLast - logl(m) + 1;
    // A term times j + a, before its division, stays below e^(logSum + lnLast).
    return logSum + lnLast < kSeriesSafeLog && logT + logSum < -50;
}

// The incomplete-beta core shared by both forms of the reach probability,
// with ln p and ln(1 - p) given.
inline long double reachFromSuccesses(long double n, long double k, long double p, long double lnP,
                                      long double ln1mP, bool endOnError = false)
{
    const long double logT = logReachFactor(n, k, lnP, ln1mP);
    const long double t = expl(logT);
    if (seriesNegligible(logT, n + 1, n - k + 2, 1 - p)) return 1;
    return 1 - t * hypergeometricSum(n + 1, n - k + 2, 1 - p, endOnError);
}

inline long double reachFromSuccesses(long double n, long double k, long double p)
{
    return reachFromSuccesses(n, k, p, logl(p), logl(1 - p));
}

// The probability of reaching the target within n rounds at aside portion x,
// in both forms, for one variant (win probability p, line sum s, reduced
// odds o = 1/s) and one run (L). It keeps the logarithms that a search would
// take again: ln p and ln(1 - p), and for each form those of the portion it
// was last asked about. A result never depends on the calls before it.
// With endOnError (the evaluation's) a call made while an error is pending
// returns 0 at once, and its series end early: the variant is left out.
class ReachCalculator {
public:
    ReachCalculator(long double p, long double s, long double L, bool endOnError = false)
        : p_(p), s_(s), o_(1 / s), L_(L), endOnError_(endOnError)
    {
    }

    long double reducedOdds() const { return o_; }

    // n is taken as at least 1 and the successes needed are held in [1, n].
    long double reachProbability(long double n, long double x)
    {
        if (endOnError_ && errorPending()) return 0;
        if (!(x > 0)) return powl(p_, n);
        if (!(n >= 1)) n = 1;
        return core(n, clampedSuccesses(n, x));
    }

    // Neither n nor the successes needed k are held: the caller keeps k
    // within (0, n + 2), else logGamma raises an invalid operation.
    long double reachProbabilityUnclamped(long double n, long double x)
    {
        if (endOnError_ && errorPending()) return 0;
        if (!(x > 0)) return powl(p_, n);
        return core(n, unclampedSuccesses(n, x));
    }

    // Three values of one form at once, each the value that a call of its
    // own gives; their series are summed side by side.
    void reachProbabilities(const long double (&n)[3], const long double (&x)[3], long double (&out)[3])
    {
        together<true>(n, x, out);
    }
    void reachProbabilitiesUnclamped(const long double (&n)[3], const long double (&x)[3], long double (&out)[3])
    {
        together<false>(n, x, out);
    }

private:
    long double clampedSuccesses(long double n, long double x)
    {
        if (!(x == xS_ && haveS_)) {
            xS_ = x;
            haveS_ = true;
            lnXS_ = logl(x);
            lnDenS_ = logSuccessRatio(x, s_);
        }
        return heldSuccesses(n, successesNeeded(L_, n, lnXS_, lnDenS_));
    }

    long double unclampedSuccesses(long double n, long double x)
    {
        if (!(x == xO_ && haveO_)) {
            xO_ = x;
            haveO_ = true;
            lnXO_ = logl(x);
            lnDenO_ = logSuccessRatioByOdds(x, o_);
        }
        return successesNeeded(L_, n, lnXO_, lnDenO_);
    }

    // ln p and ln(1 - p) are taken on the first call that needs them: a
    // caller that never gets that far raises none of their flags.
    void needLogsOfP()
    {
        if (haveP_) return;
        lnP_ = logl(p_);
        ln1mP_ = logl(1 - p_);
        haveP_ = true;
    }

    long double core(long double n, long double k)
    {
        needLogsOfP();
        return reachFromSuccesses(n, k, p_, lnP_, ln1mP_, endOnError_);
    }

    // The steps of each call up to its series; the three series together
    // when all three have one.
    template <bool Clamped>
    void together(const long double (&nIn)[3], const long double (&x)[3], long double (&out)[3])
    {
        if (endOnError_ && errorPending()) {
            out[0] = out[1] = out[2] = 0;
            return;
        }
        long double a[3], b[3], t[3];
        bool series[3];
        for (int i = 0; i < 3; ++i) {
            series[i] = x[i] > 0;
            if (!series[i]) {
                out[i] = powl(p_, nIn[i]);
                continue;
            }
            long double n = nIn[i];
            if (Clamped && !(n >= 1)) n = 1;
            const long double k = Clamped ? clampedSuccesses(n, x[i]) : unclampedSuccesses(n, x[i]);
            needLogsOfP();
            const long double logT = logReachFactor(n, k, lnP_, ln1mP_);
            t[i] = expl(logT);
            a[i] = n + 1;
            b[i] = n - k + 2;
            if (seriesNegligible(logT, a[i], b[i], 1 - p_)) {
                series[i] = false;
                out[i] = 1;
            }
        }
        long double sums[3];
        if (series[0] && series[1] && series[2]) {
            hypergeometricSums(a, b, 1 - p_, endOnError_, sums);
        } else {
            for (int i = 0; i < 3; ++i)
                if (series[i]) sums[i] = hypergeometricSum(a[i], b[i], 1 - p_, endOnError_);
        }
        for (int i = 0; i < 3; ++i)
            if (series[i]) out[i] = 1 - t[i] * sums[i];
    }

    const long double p_, s_, o_, L_;
    const bool endOnError_;
    long double lnP_ = 0, ln1mP_ = 0;
    bool haveP_ = false;
    long double xS_ = 0, lnXS_ = 0, lnDenS_ = 0;
    long double xO_ = 0, lnXO_ = 0, lnDenO_ = 0;
    bool haveS_ = false, haveO_ = false;
};

// The clamped form on its own, for a single value (the graph's curve).
inline long double reachProbability(long double n, long double x, long double p, long double s, long double L)
{
    return ReachCalculator(p, s, L).reachProbability(n, x);
}

inline int signOf(long double v)
{
    if (v < 0) return -1;
    if (v > 0) return 1;
    return 0;
}

// The values that belong to one evaluation and the round functions bound to
// them; its reach probabilities come from a ReachCalculator.
struct EvaluationContext {
    long double L = 0;          // logTargetRatio
    long double reducedOdds = 0;
    long double minRounds = 0;

    long double weightedRounds(long double x) const
    {
        if (!(x > 0)) return minRounds;
        const long double o = reducedOdds;
        long double g = successGrowth(x, o);
        long double r = L * o / (g * logl(g) + (o - g) * logl(x));
        return minRounds > r ? minRounds : r;
    }

    long double allWinRounds(long double x) const
    {
        long double g = successGrowth(x, reducedOdds);
        long double r = L / logl(g);
        return minRounds > r ? minRounds : r;
    }

    long double allWinPortion(long double n) const
    {
        return (reducedOdds - expl(L / n)) / (reducedOdds - 1);
    }
};

}  // namespace bexorel
