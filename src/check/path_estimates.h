// SPDX-License-Identifier: GPL-3.0-or-later
// The simulation's estimates from its paths as they ended: the shares of
// paths with Wilson's 95 % interval, the rounds by which a share reached the
// target, the mean rounds and the largest falls. They are made once, on one
// thread, from whole counts and from the falls kept per path, so that they
// do not depend on the threads that ran the paths.
#pragma once

#include <cstdint>
#include <vector>

#include "check/check_types.h"
#include "check/path_state.h"

namespace bexorel {

// Wilson's 95 % interval of k out of n.
Estimate proportion(std::uint64_t k, std::uint64_t n);

// A path still alive (the simulation stopped) counts as neither reached nor
// stopped.
SimulationFigures figuresOf(const std::vector<PathState>& states, int horizon, long double confidence);

}  // namespace bexorel
