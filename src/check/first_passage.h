// SPDX-License-Identifier: GPL-3.0-or-later
// The round model counted over whole rounds: a success (probability p)
// turns the fund F into G(x) F, a failure into x F, with G(x) = x + (1 - x) o
// and o = 1 / lineSum. After n rounds with j successes the fund is
// fund G^j x^(n - j); the path has reached the target when j >= k(n, x) =
// (L - n ln x) / ln(1 + (1/x - 1) o), the model's own comparison, with k
// computed in extended precision as the engine computes it, and it stops
// there (first passage). A dynamic programme over (round, successes).
#pragma once

#include <vector>

#include "check/check_types.h"

namespace bexorel {

struct ModelRound {
    long double winProb = 0;        // p
    long double asidePortion = 0;   // x, 0 <= x < 1
    long double lineSum = 0;        // s, 0 < s < 1
    long double logTargetRatio = 0; // L = ln(target / fund) > 0
};

// A fall level as ln(level / fund): a path whose fund falls strictly below
// fund e^level ends there (only a failure makes the fund fall). No level:
// -infinity. With x = 0 a failure leaves nothing, which ends a path always.
struct Passage {
    std::vector<long double> reachedAt;  // first reached at round n, n = 0 .. horizon
    std::vector<long double> reachedBy;  // by round n: the sums of reachedAt
    long double fallen = 0;              // ended below the level within the horizon
    // The mass dropped at the fewest successes, each part below 1e-60: the
    // figures are exact to within it (at most horizon times 1e-60).
    long double dropped = 0;
};

Passage firstPassage(const ModelRound& round, int horizon, long double logFallLevel);

// The exact figures for the confidence c from the passage without a level
// and the probabilities of reaching the target before the minimum-stake
// level and before half the fund.
ExactFigures exactFiguresOf(const Passage& free, long double confidence, long double reachBeforeMinimum,
                            long double reachBeforeHalf);

}  // namespace bexorel
