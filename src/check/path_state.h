// SPDX-License-Identifier: GPL-3.0-or-later
// The state of one simulated path. The money of a path is held in doubles:
// 15 significant digits, a millionth of a cent on a fund of a billion, and
// the simulation's figures are counts of paths.
#pragma once

#include <cstdint>
#include <vector>

#include "check/check_types.h"

namespace bexorel {

// Paths run in blocks of this many: on a thread of the simulation, or as a
// piece of PathPieces.
constexpr std::uint64_t kBlockPaths = 64;

enum class PathEnd : std::uint8_t { Alive, Target, Minimum, Horizon };

struct PathState {
    double fund = 0;
    double peak = 0;
    double fallLevel = 0;  // peak * (1 - largestFall): a fund below it is a larger fall
    float largestFall = 0;
    std::int32_t endRound = 0;
    PathEnd end = PathEnd::Alive;
    bool metMinimum = false;  // a stake was under the minimum (raised, or the path stopped)
    bool fellBelowHalf = false;
};

// Paths at the start: the fund, and its own peak.
inline std::vector<PathState> startingStates(const CheckRun& run, std::uint64_t paths)
{
    std::vector<PathState> states(paths);
    for (PathState& s : states) {
        s.fund = static_cast<double>(run.fund);
        s.peak = s.fund;
        s.fallLevel = s.fund;
    }
    return states;
}

}  // namespace bexorel
