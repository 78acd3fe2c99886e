// SPDX-License-Identifier: GPL-3.0-or-later
#include "check/path_estimates.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace bexorel {
namespace {

constexpr long double kZ = 1.959963984540054L;  // the 97.5 % point of the normal distribution

// What the paths count; every count is a whole number.
struct Tally {
    std::vector<std::uint64_t> reachedAt;
    std::uint64_t stoppedAtMinimum = 0, reachedClean = 0, reachedAboveHalf = 0;
    std::uint64_t sumRounds = 0, sumSquaredRounds = 0;
};

// The counts of the paths as they ended; a path still alive (the
// simulation stopped) counts in none.
Tally tallyOf(const std::vector<PathState>& states, int horizon)
{
    Tally t;
    t.reachedAt.assign(static_cast<std::size_t>(horizon) + 1, 0);
    for (const PathState& s : states) {
        if (s.end == PathEnd::Minimum) ++t.stoppedAtMinimum;
        if (s.end != PathEnd::Target) continue;
        const auto r = static_cast<std::uint64_t>(s.endRound);
        ++t.reachedAt[r];
        t.sumRounds += r;
        t.sumSquaredRounds += r * r;
        if (!s.metMinimum) ++t.reachedClean;
        if (!s.fellBelowHalf) ++t.reachedAboveHalf;
    }
    return t;
}

// The first round by which the share of paths that reached the target is
// at least q, with the rounds where the interval's bounds first get there.
RoundsEstimate roundsFor(const std::vector<std::uint64_t>& reachedAt, std::uint64_t paths, long double q)
{
    RoundsEstimate r;
    std::uint64_t sum = 0;
    // No path is at the target before its first round: no bound is round 0.
    for (std::size_t n = 1; n < reachedAt.size(); ++n) {
        sum += reachedAt[n];
        const Estimate e = proportion(sum, paths);
        const auto round = static_cast<Rounds>(n);
        if (r.low < 0 && e.high >= q) r.low = round;
        if (r.value < 0 && e.value >= q) r.value = round;
        if (r.high < 0 && e.low >= q) r.high = round;
    }
    return r;
}

// The places in the sorted falls of the q point and of the order
// statistics of its interval.
std::array<std::size_t, 3> fallRanks(std::size_t count, long double q)
{
    const long double n = static_cast<long double>(count);
    const auto at = [count](long double rank) {
        long double r = ceill(rank) - 1;
        if (r < 0) r = 0;
        if (r > static_cast<long double>(count - 1)) r = static_cast<long double>(count - 1);
        return static_cast<std::size_t>(r);
    };
    const long double spread = kZ * sqrtl(n * q * (1 - q));
    return {at(n * q), at(n * q - spread), at(n * q + spread + 1)};
}

// The median and the 95 % point of the largest falls. Only six places of
// the sorted order are read: each is put in place by a selection, from the
// lowest up, which leaves at every place the value a full sort would.
void fallPoints(std::vector<float>& falls, SimulationFigures& f)
{
    if (falls.empty()) return;
    const std::array<std::size_t, 3> median = fallRanks(falls.size(), 0.5L);
    const std::array<std::size_t, 3> high = fallRanks(falls.size(), 0.95L);
    std::vector<std::size_t> places(median.begin(), median.end());
    places.insert(places.end(), high.begin(), high.end());
    std::sort(places.begin(), places.end());
    auto from = falls.begin();
    for (const std::size_t p : places) {
        const auto at = falls.begin() + static_cast<std::ptrdiff_t>(p);
        if (at < from) continue;  // already in place
        std::nth_element(from, at, falls.end());
        from = at + 1;
    }
    const auto value = [&falls](std::size_t p) { return static_cast<long double>(falls[p]); };
    f.largestFallMedian = {value(median[0]), value(median[1]), value(median[2])};
    f.largestFall95 = {value(high[0]), value(high[1]), value(high[2])};
}

}  // namespace

Estimate proportion(std::uint64_t k, std::uint64_t n)
{
    // Wilson's score interval.
    if (n == 0) return {};
    const long double N = static_cast<long double>(n);
    const long double p = static_cast<long double>(k) / N;
    const long double z2 = kZ * kZ;
    const long double centre = (p + z2 / (2 * N)) / (1 + z2 / N);
    const long double half = kZ / (1 + z2 / N) * sqrtl(p * (1 - p) / N + z2 / (4 * N * N));
    return {p, std::max(0.0L, centre - half), std::min(1.0L, centre + half)};
}

SimulationFigures figuresOf(const std::vector<PathState>& states, int horizon, long double confidence)
{
    const Tally t = tallyOf(states, horizon);
    const std::uint64_t paths = states.size();
    std::vector<float> falls;
    falls.reserve(states.size());
    for (const PathState& s : states) falls.push_back(s.largestFall);
    SimulationFigures f;
    f.paths = paths;
    f.reachedAt = t.reachedAt;
    std::uint64_t reached = 0;
    for (const std::uint64_t c : t.reachedAt) reached += c;
    f.reachWithinHorizon = proportion(reached, paths);
    f.reachBeforeMinimum = proportion(t.reachedClean, paths);
    f.reachBeforeHalf = proportion(t.reachedAboveHalf, paths);
    f.stoppedAtMinimum = proportion(t.stoppedAtMinimum, paths);
    if (reached > 0) {
        const long double m = static_cast<long double>(reached);
        const long double mean = static_cast<long double>(t.sumRounds) / m;
        const long double var = reached > 1 ? (static_cast<long double>(t.sumSquaredRounds) - m * mean * mean) / (m - 1) : 0;
        const long double half = kZ * sqrtl(std::max(0.0L, var) / m);
        f.meanRounds = {mean, mean - half, mean + half};
    } else {
        f.meanRounds = {-1, -1, -1};
    }
    f.roundsForConfidence = roundsFor(t.reachedAt, paths, confidence);
    f.rounds5 = roundsFor(t.reachedAt, paths, 0.05L);
    f.rounds50 = roundsFor(t.reachedAt, paths, 0.5L);
    f.rounds95 = roundsFor(t.reachedAt, paths, 0.95L);
    fallPoints(falls, f);
    return f;
}

}  // namespace bexorel
