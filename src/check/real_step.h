// SPDX-License-Identifier: GPL-3.0-or-later
// One real round of one path, as the simulation plays it. Each group's stake
// is its share of the fund rounded down to whole stake units; a stake under
// the minimum is raised to it when the rule says raise and the fund covers
// the raised stakes, otherwise the path stops before the round. A winning
// group returns its stake times its odds, a losing one loses its stake.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "check/check_types.h"
#include "check/real_round.h"

namespace bexorel {

// The plan's stakes in stake units, in the doubles a path's money is held in.
struct RoundStakes {
    std::vector<double> unitsPerFund;  // a group's stake in units for a fund of 1, before rounding down
    std::vector<double> netPerUnit;    // what a unit staked on a group wins: unit x (odds - 1)
    double unit = 0;
    std::int64_t minUnits = 1;  // the least whole number of units that meets the minimum stake, at least one
    bool raise = false;         // a stake under the minimum is raised to it rather than stopping the path
};

RoundStakes roundStakes(const RealPlan& plan, long double minStake, long double stakeUnit, AtMinimum atMinimum);

// The tolerance of the stakes' rounding: how far the stored single aside
// portion can move a stake, relative to it.
long double stakeTolerance(long double asidePortion);

struct RealStep {
    double fund = 0;            // after the round; when stopped, the fund before it
    bool belowMinimum = false;  // a stake was under the minimum (raised, or the path stopped)
    bool stopped = false;       // the round was not played
};

// The round of a path with `fund` before it. won(g) tells whether group g
// wins: it is asked for the groups in their order, and only when the round
// is played, so that a caller can draw the outcomes as the round goes.
// groups is the number of the stakes' groups, given so that a caller can fix
// it when the code is built.
template <class Won>
inline RealStep realStep(const RoundStakes& stakes, double fund, std::size_t groups, Won&& won)
{
    RealStep step{fund, false, false};
    std::int64_t units[kMaxEvents];
    for (std::size_t g = 0; g < groups; ++g) {
        std::int64_t u = static_cast<std::int64_t>(fund * stakes.unitsPerFund[g]);
        if (u < stakes.minUnits) {
            step.belowMinimum = true;
            u = stakes.minUnits;
        }
        units[g] = u;
    }
    if (step.belowMinimum) {
        std::int64_t total = 0;
        for (std::size_t g = 0; g < groups; ++g) total += units[g];
        if (!stakes.raise || static_cast<double>(total) * stakes.unit > fund) {
            step.stopped = true;
            return step;
        }
    }
    // What the round changes: each group's stake wins its net odds or is
    // lost; the sum does not wait for the fund.
    double change = 0;
    for (std::size_t g = 0; g < groups; ++g)
        change = change + static_cast<double>(units[g]) * (won(g) ? stakes.netPerUnit[g] : -stakes.unit);
    step.fund = fund + change;
    return step;
}

// The same with the outcomes given at once: bit g of wins is set when group
// g wins.
inline RealStep realStep(const RoundStakes& stakes, double fund, std::uint32_t wins)
{
    return realStep(stakes, fund, stakes.unitsPerFund.size(), [wins](std::size_t g) { return ((wins >> g) & 1u) != 0; });
}

}  // namespace bexorel
