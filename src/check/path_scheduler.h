// SPDX-License-Identifier: GPL-3.0-or-later
// How a simulation's paths run on threads. The paths are cut into blocks of
// kBlockPaths and the rounds into windows (of kWindowRounds with a fan, all
// at once without). In each window every thread runs blocks that still hold
// a path alive, its own stretch of them first (BlockShares); then the
// threads merge the window's fan histograms round by round; then the blocks
// whose paths have all ended are dropped, and the last windows go to fewer
// threads, one for each kTailPaths paths alive. With a fan, the last
// roundByRoundPaths paths go on a round at a time on the caller's thread.
// None of that moves a figure: a path is a pure function of the seed and its
// number, the schedule reads only whole counts of paths, and the merge adds
// whole counts in the order of rounds.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "check/fan_histograms.h"
#include "check/path_rounds.h"
#include "check/path_simulation.h"
#include "check/path_state.h"

namespace bexorel {

// The threads a simulation runs on: setup.threads, at most one per block.
unsigned simulationThreads(const SimulationSetup& setup);

// Runs every path of states (alive after round 0) to its end, or until stop,
// on simulationThreads(setup) threads, the caller's among them; with a fan,
// into its points. done(units) as for simulatePaths. atEnd(completed) is run
// on the caller's thread once no path is left to run, while the other
// threads go on to setup.whenLeft; it must not throw. Throws bad_alloc when
// the fan's histograms ran out of memory.
void runPaths(const Stepper& st, std::vector<PathState>& states, const SimulationSetup& setup, FanHistograms* fan,
              const std::function<void(std::uint64_t)>& done, const std::atomic<bool>* stop,
              const std::function<void(bool)>& atEnd);

}  // namespace bexorel
