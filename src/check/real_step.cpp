// SPDX-License-Identifier: GPL-3.0-or-later
#include "check/real_step.h"

#include <cmath>

namespace bexorel {

long double stakeTolerance(long double asidePortion)
{
    const long double x = asidePortion;
    return ldexpl(1, -24) * (x < 1 ? x / (1 - x) : 0) + 1e-12L;
}

RoundStakes roundStakes(const RealPlan& plan, long double minStake, long double stakeUnit, AtMinimum atMinimum)
{
    RoundStakes r;
    const long double tolerance = stakeTolerance(plan.asidePortion);
    r.unit = static_cast<double>(stakeUnit);
    const long double minUnits = ceill(minStake / stakeUnit * (1 - 1e-12L));
    r.minUnits = minUnits > 1 ? static_cast<std::int64_t>(minUnits) : 1;
    r.raise = atMinimum == AtMinimum::Raise;
    for (const RealGroup& g : plan.groups) {
        r.unitsPerFund.push_back(static_cast<double>(g.share * (1 + tolerance) / stakeUnit));
        r.netPerUnit.push_back(static_cast<double>(stakeUnit * (g.odds - 1)));
    }
    return r;
}

}  // namespace bexorel
