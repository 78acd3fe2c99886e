// SPDX-License-Identifier: GPL-3.0-or-later
#include "check/path_rounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bexorel {
namespace {

std::size_t countIndex(const FanBins& bins, int from, int n)
{
    return static_cast<std::size_t>(n - from - 1) * static_cast<std::size_t>(bins.count);
}

void end(PathState& s, int round, PathEnd how)
{
    s.end = how;
    s.endRound = round;
}

}  // namespace

void Stepper::advance(PathState& s, std::uint64_t path, int from, int to, FanWindow* window, PathSide* side) const
{
    PathDraws draws = drawsFrom(path, from);
    advance(s, draws, from, to, window, side);
}

void Stepper::advance(PathState& s, PathDraws& draws, int from, int to, FanWindow* window, PathSide* side) const
{
    switch (groups) {
    case 1:
        return advanceFor<1>(s, draws, from, to, window, side);
    case 2:
        return advanceFor<2>(s, draws, from, to, window, side);
    case 3:
        return advanceFor<3>(s, draws, from, to, window, side);
    default:
        return advanceFor<0>(s, draws, from, to, window, side);
    }
}

template <std::size_t G>
void Stepper::advanceFor(PathState& s, PathDraws& draws, int from, int to, FanWindow* window, PathSide* side) const
{
    const std::size_t groups = G > 0 ? G : this->groups;
    double fund = s.fund;
    // The bins this path counts in, kept here so that they stay in
    // registers beside the stores of the counts.
    int binLo = std::numeric_limits<int>::max(), binHi = -1;
    // The histograms' address, read once rather than from the window at
    // every round.
    std::int32_t* const counts = window ? window->counts.get() : nullptr;
    // Whether the round where the lower probabilities part is still to
    // be found, held here rather than read through side every group.
    bool watch = side && side->divergedFrom < 0 && !lessThresholds.empty();
    const std::uint64_t* const less = lessThresholds.data();
    for (int n = from + 1; n <= to; ++n) {
        // A group's outcome is drawn as the round asks for it; on the way,
        // whether a group wins that would lose with the lower probabilities.
        bool parts = false;
        const RealStep step = realStep(stakes, fund, groups, [&](std::size_t g) {
            const std::uint64_t word = draws.next();
            const bool win = word < thresholds[g];
            if (watch && win && word >= less[g]) parts = true;
            return win;
        });
        if (step.belowMinimum) {
            if (side && !s.metMinimum) {
                side->stopped = s;
                side->stopped.fund = fund;
                side->stopped.metMinimum = true;
                end(side->stopped, n - 1, PathEnd::Minimum);
            }
            s.metMinimum = true;
            if (step.stopped) {
                s.fund = fund;
                end(s, n - 1, PathEnd::Minimum);
                if (window) {
                    window->freeze(n, bins.bin(fund));
                    window->cover(binLo, binHi);
                }
                return;
            }
        }
        if (parts) {
            side->diverged = s;
            side->diverged.fund = fund;
            side->divergedFrom = n - 1;
            watch = false;
        }
        fund = step.fund;
        if (fund > s.peak) {
            s.peak = fund;
            s.fallLevel = fund * (1 - static_cast<double>(s.largestFall));
        } else if (fund < s.fallLevel) {
            s.largestFall = static_cast<float>(1 - fund / s.peak);
            s.fallLevel = s.peak * (1 - static_cast<double>(s.largestFall));
        }
        if (fund < half) s.fellBelowHalf = true;
        if (window) {
            const int b = bins.bin(fund);
            ++counts[countIndex(bins, from, n) + static_cast<std::size_t>(b)];
            binLo = std::min(binLo, b);
            binHi = std::max(binHi, b);
        }
        if (fund >= target) {
            s.fund = fund;
            end(s, n, PathEnd::Target);
            if (window) {
                window->freeze(n + 1, bins.bin(fund));
                window->cover(binLo, binHi);
            }
            return;
        }
    }
    s.fund = fund;
    if (window) window->cover(binLo, binHi);
    if (to == horizon) end(s, horizon, PathEnd::Horizon);
}

std::vector<std::uint64_t> winThresholds(const RealPlan& plan)
{
    std::vector<std::uint64_t> t;
    for (const RealGroup& g : plan.groups) t.push_back(static_cast<std::uint64_t>(ldexpl(g.winProb, 64)));
    return t;
}

Stepper makeStepper(const RealPlan& plan, const CheckRun& run, const SimulationSetup& setup)
{
    Stepper st;
    st.thresholds = winThresholds(plan);
    st.stakes = roundStakes(plan, run.minStake, setup.stakeUnit, setup.atMinimum);
    st.target = static_cast<double>(run.target);
    st.half = static_cast<double>(run.fund / 2);
    st.seed = setup.seed;
    st.horizon = setup.horizon;
    st.groups = plan.groups.size();
    if (setup.fan) {
        long double bestOdds = 1;
        for (const RealGroup& g : plan.groups) bestOdds = std::max(bestOdds, g.odds);
        const long double high = run.target * std::max(bestOdds, static_cast<long double>(st.groups) + 1);
        st.bins = FanBins(std::min(setup.stakeUnit, run.fund), high);
    }
    return st;
}

}  // namespace bexorel
