// SPDX-License-Identifier: GPL-3.0-or-later
#include "planview/chart_data.h"

#include <algorithm>
#include <cmath>

namespace bexorel {

// Turns a check's results into plain numbers for the charts and works out how many rounds to show.
// planChartData fills the levels first and the curves only when there are results, so the
// functions that read the data must cope with empty vectors. nearest searches by halving and needs
// ascending rounds: between rounds 10 and 20, 14 gives the index of 10, and the tie at 15 the
// index of 20. Positions up to half a round outside the range from 0 to the last round still
// count.
int FanPoints::nearest(double at) const
{
    if (round.empty() || at < -0.5 || at > round.back() + 0.5) return -1;
    const auto after = std::lower_bound(round.begin(), round.end(), at);
    if (after == round.end()) return static_cast<int>(round.size()) - 1;
    if (after != round.begin() && at - *(after - 1) < *after - at) return static_cast<int>(after - round.begin()) - 1;
    return static_cast<int>(after - round.begin());
}

namespace {

// The first index where the values come within a thousandth of their last.
int settledAt(const std::vector<double>& reached)
{
    if (reached.empty()) return 0;
    // For values 0, 0.5, 0.6995 and 0.7 the limit is 0.699, so the curve counts as settled at
    // index 2.
    const double end = reached.back() - 0.001;
    const auto at = std::find_if(reached.begin(), reached.end(), [end](double v) { return v >= end; });
    return static_cast<int>(at - reached.begin());
}

}  // namespace

double shownLastRound(const PlanChartData& data)
{
    const double marked = std::max({static_cast<double>(settledAt(data.exactReached)),
                                    static_cast<double>(settledAt(data.simulatedReached)), data.tableRounds,
                                    data.exactRounds});
    // Index 0 is round 0, so 101 values end at round 100. The fan gives a round and not a size,
    // hence its plus one before the common minus one. With no data the result is 0.
    const double dataEnd = std::max({static_cast<double>(data.exactReached.size()),
                                     static_cast<double>(data.simulatedReached.size()),
                                     static_cast<double>(data.fan.lastRound() + 1)}) - 1;
    // A mark at round 42 gives 46.2 and so 47; data ending at round 45 cuts that to 45. Without
    // data there is no cap, or the marks would fall outside the chart.
    double last = std::ceil(marked * 1.1);
    if (dataEnd > 0) last = std::min(last, dataEnd);
    return std::max(last, 1.0);
}

PlanChartData planChartData(const CheckInput& input, const CheckResults* results)
{
    PlanChartData d;
    d.fund = static_cast<double>(input.run.fund);
    d.target = static_cast<double>(input.run.target);
    d.confidence = static_cast<double>(input.run.confidence);
    d.tableRounds = input.variant.record.reliableRounds;
    if (!results) return d;
    d.stopped = !results->completed;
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
