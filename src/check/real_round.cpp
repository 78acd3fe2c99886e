// SPDX-License-Identifier: GPL-3.0-or-later
#include "check/real_round.h"

#include <cmath>

namespace bexorel {

RealPlan realPlan(const CheckVariant& variant, long double factor)
{
    RealPlan plan;
    plan.asidePortion = variant.record.asidePortion;
    long double lineSum = 0;
    for (const CheckGroup& g : variant.groups) {
        RealGroup r;
        r.winProb = 1;
        long double line = 1;
        for (const CheckEvent& e : g.events) {
            r.winProb = r.winProb * (e.fairProb * factor);
            line = line * e.lineProb;
        }
        r.odds = 1 / line;
        r.share = line;  // the Line product, divided below
        lineSum = lineSum + line;
        plan.groups.push_back(r);
    }
    for (RealGroup& r : plan.groups) r.share = (1 - plan.asidePortion) * r.share / lineSum;
    return plan;
}

long double modelWinProb(const CheckVariant& variant, long double factor)
{
    long double allLose = 1;
    for (const RealGroup& g : realPlan(variant, factor).groups) allLose = allLose * (1 - g.winProb);
    return 1 - allLose;
}

long double realLogGrowth(const RealPlan& plan)
{
    // wins[k]: the probability that exactly k groups win.
    std::vector<long double> wins(plan.groups.size() + 1, 0);
    wins[0] = 1;
    for (std::size_t i = 0; i < plan.groups.size(); ++i) {
        const long double p = plan.groups[i].winProb;
        // Runs downwards so that wins[k - 1] still holds its value from before group i; two groups
        // at 0.5 give 0.25, 0.5, 0.25.
        for (std::size_t k = i + 1; k >= 1; --k) wins[k] = wins[k] * (1 - p) + wins[k - 1] * p;
        wins[0] = wins[0] * (1 - p);
    }
    // What each winning group returns, as a share of the fund.
    const long double each = plan.groups.empty() ? 0 : plan.groups[0].share * plan.groups[0].odds;
    long double e = 0;
    for (std::size_t k = 0; k < wins.size(); ++k) {
        // An impossible outcome must not reach the logarithm: with nothing left it would turn the
        // whole result into minus infinity.
        if (wins[k] == 0) continue;
        const long double after = plan.asidePortion + static_cast<long double>(k) * each;
        if (!(after > 0)) return -std::numeric_limits<long double>::infinity();
        e = e + wins[k] * logl(after);
    }
    return e;
}

long double breakEvenFactor(const CheckVariant& variant)
{
    if (!(realLogGrowth(realPlan(variant, 1)) > 0)) return -1;
    long double lo = 0, hi = 1;
    for (int i = 0; i < 200; ++i) {
        const long double mid = (lo + hi) / 2;
        // Ends the search once no long double lies strictly between the bounds.
        if (!(mid > lo && mid < hi)) break;
        if (realLogGrowth(realPlan(variant, mid)) > 0)
            hi = mid;
        else
            lo = mid;
    }
    return hi;
}

}  // namespace bexorel
