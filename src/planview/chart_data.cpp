// SPDX-License-Identifier: GPL-3.0-or-later
#include "planview/chart_data.h"

#include <algorithm>
#include <cmath>

namespace bexorel {

int FanPoints::nearest(double at) const
{
    if (round.empty() || at < -0.5 || at > round.back() + 0.5) return -1;
    const auto after = std::lower_bound(round.begin(), round.end(), at);
    if (after == round.end()) return static_cast<int>(round.size()) - 1;
    if (after != round.begin() && at - *(after - 1) < *after - at) return static_cast<int>(after - round.begin()) - 1;
    return static_cast<int>(after - round.begin());
}

PlanChartData planChartData(const CheckInput& input, const CheckResults* results)
{
    PlanChartData d;
    d.fund = static_cast<double>(input.run.fund);
    d.target = static_cast<double>(input.run.target);
    d.confidence = static_cast<double>(input.run.confidence);
    d.tableRounds = input.variant.reliableRounds;
    if (!results) return d;
    d.minStakeFund = static_cast<double>(results->minimumLevel);
    d.exactRounds = results->exact.roundsForConfidence > 0 ? results->exact.roundsForConfidence : 0;
    d.exactReached.assign(results->exact.reachedBy.begin(), results->exact.reachedBy.end());
    const SimulationFigures& sim = results->simulation;
    if (sim.paths > 0 && !sim.reachedAt.empty()) {
        std::uint64_t reached = 0;
        for (const std::uint64_t at : sim.reachedAt) {
            reached += at;
            d.simulatedReached.push_back(static_cast<double>(reached) / static_cast<double>(sim.paths));
        }
    }
    for (const FanPoint& p : results->fan) {
        d.fan.round.push_back(p.round);
        const long double levels[5] = {p.p5, p.p25, p.p50, p.p75, p.p95};
        for (std::size_t i = 0; i < 5; ++i) d.fan.level[i].push_back(static_cast<double>(levels[i]));
    }
    return d;
}

}  // namespace bexorel
