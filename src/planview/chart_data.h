// SPDX-License-Identifier: GPL-3.0-or-later
// What the two charts of the plan check draw, as plain numbers: the fund's
// points per round (the fan) and the chance of having reached the target by
// each round, with the levels and rounds the charts mark.
#pragma once

#include <array>
#include <vector>

#include "check/check_types.h"

namespace bexorel {

// The fund's 5, 25, 50, 75 and 95 % points at the rounds of `round`.
struct FanPoints {
    static constexpr std::array<int, 5> kPercents = {5, 25, 50, 75, 95};
    std::vector<int> round;  // ascending
    std::array<std::vector<double>, 5> level;
    int lastRound() const { return round.empty() ? 0 : round.back(); }
    // The index of the point nearest to a round; -1 when there is none.
    int nearest(double at) const;
};

struct PlanChartData {
    double fund = 0;
    double target = 0;
    // The fund below which the plan's smallest stake is below the minimum
    // stake; 0 when there is no minimum stake.
    double minStakeFund = 0;
    double confidence = 0;
    double tableRounds = 0;  // the table's R (rounds with the fund above the target)
    double exactRounds = 0;  // the rounds by which the target is first reached with the confidence; 0 if never
    FanPoints fan;           // from the simulation; empty before it has run
    // The chance that the target has been reached by round n, at index n
    // (index 0 is round 0): exactly, and as simulated (empty before it has run).
    std::vector<double> exactReached;
    std::vector<double> simulatedReached;
    // The check was stopped before its end: a simulation it did not finish
    // is left out.
    bool stopped = false;
};

// The last round the charts show: a tenth past the round by which all but a
// thousandth of the paths that reach the target have reached it (exactly and
// as simulated) and past the rounds marked, at most the last round of the
// data; beyond it nothing changes that a chart could show. At least 1.
double shownLastRound(const PlanChartData& data);

// The charts' numbers of a check's results; only the run's levels and the
// table's R before a check has ended (results null).
PlanChartData planChartData(const CheckInput& input, const CheckResults* results);

}  // namespace bexorel
