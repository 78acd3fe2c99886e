// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/plot_probability.h"

#include <cfenv>
#include <cmath>

#include "engine/probability.h"

namespace bexorel {

namespace {

constexpr long double kPlainTolerance = 1e-3L;

// Sum over j >= 0 of (a)_j / (b)_j * z^j for a >= b and a first ratio
// a z / b below 1: the terms fall from the first one, so the sum stays small
// (at most about the number of terms that matter) and never overflows.
long double fallingSeries(long double a, long double b, long double z)
{
    long double term = 1, sum = 1;
    for (long double j = 0; j < 1e7L; j = j + 1) {
        term = term * ((j + a) / (j + b)) * z;
        sum = sum + term;
        if (!(term > sum * 1e-21L)) break;
    }
    return sum;
}

long double logGammaOf(long double x)
{
    int sign = 0;
    return lgammal_r(x, &sign);
}

}  // namespace

long double reachProbabilityInLogarithms(long double n, long double x, long double p, long double s,
                                         long double L)
{
    if (!(x > 0)) return powl(p, n);
    if (!(n >= 1)) n = 1;
    const long double lnX = logl(x);
    const long double k = heldSuccesses(n, successesNeeded(L, n, lnX, logSuccessRatio(x, s)));

    const long double b = n - k + 1;
    const long double lnP = logl(p), ln1mP = log1pl(-p);
    if (k >= (n + 1) * p) {
        // P(at least k successes) = p^k (1-p)^b / (k B(k, b)) * 2F1(n+1, 1; k+1; p).
        const long double lnFactor =
            logGammaOf(n + 1) - logGammaOf(k + 1) - logGammaOf(b) + k * lnP + b * ln1mP;
        return expl(lnFactor + logl(fallingSeries(n + 1, k + 1, p)));
    }
    // One minus P(fewer than k), the same series in 1 - p with the roles swapped.
    const long double lnFactor =
        logGammaOf(n + 1) - logGammaOf(k) - logGammaOf(b + 1) + k * lnP + b * ln1mP;
    return 1 - expl(lnFactor + logl(fallingSeries(n + 1, b + 1, 1 - p)));
}

long double plottedReachProbability(long double n, long double x, long double p, long double s,
                                    long double L)
{
    // The graph's arithmetic must not leave flags that a run would take for
    // its own errors.
    std::fenv_t saved;
    std::feholdexcept(&saved);
    long double value = reachProbability(n, x, p, s, L);
    // The plain form is off by its series tolerance at most; a value far
    // outside 0 to 1 comes from an overflowed sum times a factor that lost
    // its digits below the smallest normal number.
    if (!(value >= -kPlainTolerance && value <= 1 + kPlainTolerance))
        value = reachProbabilityInLogarithms(n, x, p, s, L);
    std::fesetenv(&saved);
    return value;
}

}  // namespace bexorel
