// SPDX-License-Identifier: GPL-3.0-or-later
// The rounds of one simulated path: the plan prepared for the loop over
// rounds (Stepper), which draws each round's outcomes from the path's own
// words, plays the round (realStep) and ends the path at the target, at the
// minimum or at the horizon. A path's rounds are a function of its state and
// its draws alone, whichever thread runs them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "check/fan_histograms.h"
#include "check/path_draws.h"
#include "check/path_simulation.h"
#include "check/path_state.h"
#include "check/real_round.h"
#include "check/real_step.h"

namespace bexorel {

// What a path of one plan tells of the same path under the other rule and
// with lower probabilities (PathPieces with bothRules and lessLikely).
struct PathSide {
    PathState stopped;      // as stop ends it; Alive while it has not met the minimum
    PathState diverged;     // at the start of round divergedFrom + 1
    int divergedFrom = -1;  // -1: no round where the lower probabilities part from it
};

// The plan prepared for the loop over rounds.
struct Stepper {
    std::vector<std::uint64_t> thresholds;      // a group wins when its word is below
    std::vector<std::uint64_t> lessThresholds;  // those of the lower probabilities, when followed
    RoundStakes stakes;
    double target = 0, half = 0;
    std::uint64_t seed = 0;
    int horizon = 0;
    std::size_t groups = 0;
    FanBins bins;

    // The draws of a path from round from + 1 on.
    PathDraws drawsFrom(std::uint64_t path, int from) const
    {
        return PathDraws(seed, path, static_cast<std::uint64_t>(from) * groups);
    }

    // Rounds from + 1 .. to of a path that is alive after round from; with
    // a window, counted in its histograms.
    // With a side given (and raise), the path's state as it would end under
    // stop is copied there when a stake first falls below the minimum: up to
    // that round both rules run the same path. With lessThresholds too, its
    // state at the start of the first round in which a group wins that would
    // lose with the lower probabilities: up to that round the path with them
    // is the same path.
    void advance(PathState& s, std::uint64_t path, int from, int to, FanWindow* window,
                 PathSide* side = nullptr) const;
    // The same with the path's draws as they stand after round from.
    void advance(PathState& s, PathDraws& draws, int from, int to, FanWindow* window,
                 PathSide* side = nullptr) const;

private:
    // G: the number of groups known when the code is built, 0 for any.
    template <std::size_t G>
    void advanceFor(PathState& s, PathDraws& draws, int from, int to, FanWindow* window, PathSide* side) const;
};

// A group wins when its word is below its threshold: its win probability
// times 2^64.
std::vector<std::uint64_t> winThresholds(const RealPlan& plan);

Stepper makeStepper(const RealPlan& plan, const CheckRun& run, const SimulationSetup& setup);

}  // namespace bexorel
