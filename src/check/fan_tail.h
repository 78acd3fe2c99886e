// SPDX-License-Identifier: GPL-3.0-or-later
// The last few paths of a simulation with a fan, run by one thread one round
// at a time: a round's points come from the paths that ended and the few
// alive ones, so that the work of a round follows the paths left rather than
// the bins that a window of rounds would cover. The paths draw and step
// exactly as in a window, and a round's histogram is the same, so the points
// are too.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "check/fan_histograms.h"
#include "check/path_rounds.h"
#include "check/path_state.h"

namespace bexorel {

// Rounds from + 1 .. the horizon of the paths `alive` (their numbers), which
// are alive after round from, into the fan's points; units(work) after each
// stretch, with the work done since the last (simulationWork). False when
// stopped.
bool runRoundByRound(const Stepper& st, std::vector<PathState>& states, std::vector<std::uint64_t> alive, int from,
                     FanHistograms& fan, const std::atomic<bool>* stop,
                     const std::function<void(std::uint64_t)>& units);

}  // namespace bexorel
