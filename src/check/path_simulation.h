// SPDX-License-Identifier: GPL-3.0-or-later
// The simulation of the real round over many paths, on every core. Each
// round stakes the plan's shares of the current fund, rounded down to the
// stake unit; a stake under the minimum (or rounded down to nothing) stops
// the path or is raised to the minimum, as chosen. A path ends at the
// target, at the horizon, or at the minimum.
//
// The figures do not depend on the threads: path i draws its own words
// (path_draws.h), every count is a whole number summed exactly, and the
// largest falls are kept per path (the whole argument: docs/design.md, "The
// plan check"). The fan is a histogram of the fund per
// round with 128 bins to each doubling (a bin is 0.4 to 0.8 % wide), read with a
// straight line within a bin; the rounds are taken in windows of 256, so
// that each thread holds the histograms of one window only.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "check/check_types.h"
#include "check/real_round.h"
#include "check/real_step.h"

namespace bexorel {

struct SimulationSetup {
    std::uint64_t paths = 0;
    std::uint64_t seed = 0;
    long double stakeUnit = 0.01L;
    AtMinimum atMinimum = AtMinimum::Stop;
    int horizon = 0;
    unsigned threads = 1;  // at least 1
    bool fan = false;
    long double confidence = 0.95L;
    // With a fan: once no more paths than this are alive, the last ones run
    // a round at a time on one thread. It changes no figure, only the work.
    std::uint64_t roundByRoundPaths = 32;
    // Run by each of the simulation's threads, the caller's too, once it has
    // no more paths to run: other work for the threads that the last paths
    // leave idle. It must not throw.
    std::function<void()> whenLeft;
    // With raise, in PathPieces: also the figures the same paths give under
    // stop (stopFigures), which runs each path until a stake first falls
    // below the minimum, as raise does; changes no figure of raise.
    bool bothRules = false;
    // With bothRules: the same paths with the plan's lower probabilities
    // (the same stakes and odds), the first lessLikelyPaths of them under
    // lessLikelyRule, each run only from the first round where a group
    // wins that would lose with them (lessLikelyFigures).
    const RealPlan* lessLikely = nullptr;
    std::uint64_t lessLikelyPaths = 0;
    AtMinimum lessLikelyRule = AtMinimum::Stop;
};

struct SimulationOutput {
    bool completed = false;
    SimulationFigures figures;
    std::vector<FanPoint> fan;  // rounds 0 .. horizon when asked for
};

// The work a simulation reports: a path's rounds to the horizon, counted
// as it runs them and, once it has ended, for the rounds it will not run;
// so the work left is that of the paths still under way.
std::uint64_t simulationWork(const SimulationSetup& setup);

// done(units) is called as blocks are done, a few at a time, from the
// simulating threads, never two at once.
SimulationOutput simulatePaths(const RealPlan& plan, const CheckRun& run, const SimulationSetup& setup,
                               const std::function<void(std::uint64_t)>& done = {},
                               const std::atomic<bool>* stop = nullptr);

// A simulation without a fan in pieces of 64 paths, which any threads can
// run in any order, each piece once; once all have run, its figures are
// those of simulatePaths with the same setup. A path is a pure function of
// the seed and its number, whoever runs it.
class PathPieces {
public:
    PathPieces(const RealPlan& plan, const CheckRun& run, const SimulationSetup& setup);
    ~PathPieces();
    PathPieces(PathPieces&&) noexcept;
    PathPieces& operator=(PathPieces&&) noexcept;

    std::size_t count() const;
    // Runs the paths of one piece to their ends; distinct pieces at once.
    // Returns their work (simulationWork's units).
    std::uint64_t run(std::size_t piece);
    // The paths that have not run count as neither reached nor stopped.
    SimulationFigures figures() const;
    // With bothRules and raise: the figures of the same setup under stop,
    // those of simulatePaths with atMinimum Stop; otherwise figures().
    SimulationFigures stopFigures() const;
    // With lessLikely: the figures of simulatePaths of that plan with
    // lessLikelyPaths paths under lessLikelyRule.
    SimulationFigures lessLikelyFigures() const;

private:
    struct Data;
    std::unique_ptr<Data> data_;
};

// Wilson's 95 % interval of count out of paths, as the simulation's shares have it.
Estimate shareOf(std::uint64_t count, std::uint64_t paths);

}  // namespace bexorel
