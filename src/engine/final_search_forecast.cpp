// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/final_search_forecast.h"

#include <algorithm>
#include <cfenv>
#include <chrono>
#include <cmath>
#include <cstring>

#include "engine/probability.h"
#include "engine/round_model.h"
#include "engine/table_committer.h"

namespace bexorel {

float kellyAverageGrowth(float winProb, float lineSum, float minLineProb, long double minStakeRatio)
{
    // As the evaluation stores it: the Kelly portion held to the largest
    // aside, the growth of a success in single, then the average.
    const long double p = winProb;
    const long double s = lineSum;
    const long double maxAside = largestAside(minStakeRatio, s, static_cast<long double>(minLineProb));
    const long double kelly = kellyPortion(p, s);
    const long double x = kelly <= maxAside ? kelly : maxAside;
    const long double success = static_cast<float>(successGrowth(x, 1 / s));
    return static_cast<float>(powl(success, p) * powl(x, 1 - p));
}

std::vector<std::uint32_t> tableSurvivors(const std::vector<float>& growth)
{
    std::vector<std::uint32_t> table;
    table.reserve(std::min<std::size_t>(growth.size(), kTableCapacity));
    auto larger = [&growth](std::uint32_t a, std::uint32_t b) { return growth[a] > growth[b]; };
    bool cut = false;
    for (std::uint32_t i = 0; i < growth.size(); ++i) {
        table.push_back(i);
        if (table.size() == kTableCapacity) {
            // Only which records stay matters at a cut, not their order, so a partition is enough
            // here; the sort after the loop orders the survivors of the last one.
            std::nth_element(table.begin(), table.begin() + kOverflowKeep, table.end(), larger);
            table.resize(kOverflowKeep);
            cut = true;
        }
    }
    // The last cut's records, sorted as the table sorts them then.
    if (cut) std::sort(table.begin(), table.begin() + kOverflowKeep, larger);
    return table;
}

// Spans {1, 3} at doneShare 0.75 give at = 1.5: the first span whole and half the second, 2.5 of 4
// seconds, so 0.625.
double FinalSearchForecast::timeShareAt(double doneShare) const
{
    const double d = std::clamp(doneShare, 0.0, 1.0);
    if (spanSeconds.empty()) return d;
    // The spans before the one the share ends in, and that one in part.
    const double at = d * static_cast<double>(spanSeconds.size());
    // At a share of 1 this equals the span count, and the partial step below must then be skipped
    // to stay within the vector.
    const std::size_t whole = std::min(static_cast<std::size_t>(at), spanSeconds.size());
    double done = 0;
    double all = 0;
    for (std::size_t k = 0; k < spanSeconds.size(); ++k) {
        all += spanSeconds[k];
        if (k < whole) done += spanSeconds[k];
    }
    if (whole < spanSeconds.size()) done += (at - static_cast<double>(whole)) * spanSeconds[whole];
    return all > 0 ? done / all : d;
}

double timeFinalSearch(const KeptCandidate& kept, const EvaluationParams& params)
{
    using Clock = std::chrono::steady_clock;
    EvaluationParams deferred = params;
    deferred.deferRounds = true;
    VariantCandidate cand;
    // The evaluation strips a leading '+' from the label of a kept record, so the placeholder
    // needs one.
    std::strcpy(cand.label, "+A");
    cand.winProb = kept.winProb;
    cand.lineSum = kept.lineSum;
    cand.minLineProb = kept.minLineProb;
    VariantRecord rec;
    std::fenv_t env;
    std::feholdexcept(&env);
    double seconds = 0;
    if (evaluateOne(rec, cand, deferred) == Outcome::Kept && roundsPending(rec)) {
        const auto t = Clock::now();
        completeRounds(rec, deferred);
        seconds = std::chrono::duration<double>(Clock::now() - t).count();
    }
    // Restores the saved environment and drops the flags raised since, which feupdateenv would
    // raise again in the caller.
    std::fesetenv(&env);
    return seconds;
}

FinalSearchForecast forecastFinalSearches(const std::vector<KeptCandidate>& kept, const EvaluationParams& params,
                                          const std::atomic<bool>& going, int samples, double budgetSeconds)
{
    std::vector<float> growth(kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i) growth[i] = kept[i].averageGrowth;
    const std::vector<std::uint32_t> table = tableSurvivors(growth);
    FinalSearchForecast f;
    f.records = static_cast<std::uint32_t>(table.size());
    if (table.empty() || samples <= 0) return f;
    // Spans of equal length; the one in the middle of each is timed.
    const std::size_t spans = std::min(table.size(), static_cast<std::size_t>(samples));
    double searched = 0;
    std::vector<double> spanSeconds;
    for (std::size_t k = 0; k < spans && going.load(std::memory_order_relaxed); ++k) {
        // The middle index of span k: 10 records in 4 spans give 1, 3, 6 and 8.
        const KeptCandidate& c = kept[table[(2 * k + 1) * table.size() / (2 * spans)]];
        // A record whose search was not left for later costs nothing at the end.
        const double seconds = timeFinalSearch(c, params);
        // Zeros are stored too, so that entry k stays the figure of span k and the mean counts
        // records without a search.
        spanSeconds.push_back(seconds);
        if (seconds > 0) {
            f.timed.push_back(c);
            f.timedSeconds.push_back(seconds);
            searched += seconds;
        }
        // Tested after the search, so the last one may overrun the budget.
        if (searched > budgetSeconds) break;
    }
    if (spanSeconds.empty()) return f;
    f.seconds = searched / static_cast<double>(spanSeconds.size()) * static_cast<double>(table.size());
    // A partial set is dropped because timeShareAt takes the spans to cover the whole table.
    if (spanSeconds.size() == spans && searched > 0) f.spanSeconds = std::move(spanSeconds);
    return f;
}

}  // namespace bexorel
