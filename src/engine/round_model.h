// SPDX-License-Identifier: GPL-3.0-or-later
// The round model's small rules, each written once for every place that
// needs it: the evaluation, the progress weights, the plot and the inputs
// kept with a run. Each is a template over the arithmetic of its caller,
// so that a caller in double or in long double gets the very operations it
// had.
#pragma once

#include <cmath>

namespace bexorel {

// Every minimum stake below this is taken as this.
constexpr long double kMinStakeFloor = 1e-7L;

// The minimum stake as the run takes it: raised to its floor.
inline long double flooredMinStake(long double minStake)
{
    return minStake < kMinStakeFloor ? kMinStakeFloor : minStake;
}

// The largest aside portion x at which the stake of the group with the
// smallest Line probability q is still the minimum stake: the stakes share
// (1 - x) of the fund as the Line probabilities share s, and
// minStakeRatio is the minimum stake over the fund.
template <class T>
T largestAside(T minStakeRatio, T lineSum, T minLineProb)
{
    return 1 - minStakeRatio * lineSum / minLineProb;
}

// The Kelly portion (1 - p) / (1 - s), not held to the largest aside.
template <class T>
T kellyPortion(T winProb, T lineSum)
{
    return (1 - winProb) / (1 - lineSum);
}

// The fund's growth in a successful round at aside portion x, with the
// reduced odds 1 / s: x + (1 - x) / s, in that form.
template <class T>
T successGrowth(T aside, T reducedOdds)
{
    return aside + (1 - aside) * reducedOdds;
}

// ln(G / x), the logarithm of what a success gives over what a failure
// keeps at aside portion x, with the line sum s: ln((1/x - 1) / s + 1).
inline long double logSuccessRatio(long double aside, long double lineSum)
{
    return logl((1 / aside - 1) / lineSum + 1);
}

// The same with the reduced odds o = 1 / s: ln((1/x - 1) o + 1). Its last
// bits may differ from the form in s, so each caller keeps the form it has.
inline long double logSuccessRatioByOdds(long double aside, long double reducedOdds)
{
    return logl((1 / aside - 1) * reducedOdds + 1);
}

// The successes needed k(n, x) = (L - n ln x) / ln(G / x) for the fund to
// reach e^L times its start within n rounds, from ln x and ln(G / x).
inline long double successesNeeded(long double L, long double n, long double logAside, long double logRatio)
{
    return (L - n * logAside) / logRatio;
}

// The successes needed k within n rounds as both forms of the reach
// probability that hold it take it: at least 1, at most n.
inline long double heldSuccesses(long double n, long double k)
{
    if (!(k >= 1)) k = 1;
    if (!(n >= k)) k = n;
    return k;
}

}  // namespace bexorel
