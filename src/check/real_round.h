// SPDX-License-Identifier: GPL-3.0-or-later
// The real round of a plan: every group is a bet of its own that wins
// independently, with the product of its events' Fair probabilities, and
// returns its stake times its combined Line odds. Each round keeps the
// aside portion x of the fund and spreads the rest over the groups in
// proportion to their Line probabilities, as the table does.
#pragma once

#include <vector>

#include "check/check_types.h"

namespace bexorel {

struct RealGroup {
    long double winProb = 0;   // the product of the events' Fair probabilities (times the factor each)
    long double share = 0;     // of the fund: (1 - x) times its Line product over their sum
    long double odds = 0;      // the combined Line odds: 1 / the Line product
};

struct RealPlan {
    long double asidePortion = 0;
    std::vector<RealGroup> groups;
};

// The plan with every event's Fair probability multiplied by factor.
RealPlan realPlan(const CheckVariant& variant, long double factor = 1);

// The model's success probability with that factor: one minus the chance
// that every group loses.
long double modelWinProb(const CheckVariant& variant, long double factor);

// The expected ln(F' / F) of one real round, unrounded stakes: exact over
// the outcomes, summed by the number of winning groups (every winning group
// returns the same (1 - x) / lineSum of the fund).
long double realLogGrowth(const RealPlan& plan);

// The factor in (0, 1] at which realLogGrowth is 0, by bisection; -1 when
// the plan does not grow even at factor 1.
long double breakEvenFactor(const CheckVariant& variant);

}  // namespace bexorel
