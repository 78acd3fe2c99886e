// SPDX-License-Identifier: GPL-3.0-or-later
// The round model's small rules, each written once for every place that
// needs it: the evaluation, the progress weights, the plot and the inputs
// kept with a run. Each is a template over the arithmetic of its caller,
// so that a caller in double or in long double gets the very operations it
// had.
#pragma once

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

}  // namespace bexorel
