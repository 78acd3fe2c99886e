// SPDX-License-Identifier: GPL-3.0-or-later
// The simulation's estimates, from the paths as they ended.
#include "check/path_simulation.h"

#include <gtest/gtest.h>

#include "check/check_fixtures.h"

namespace bexorel {
namespace {

// With few paths the interval of a low share reaches up to 5 % before any
// path is at the target; still no bound is round 0, where no path can be.
TEST(Simulation, NoRoundBoundIsRoundZero)
{
    const CheckVariant v = test::variantOf({{{2.0L, 2.2L}}}, 0.9f);
    SimulationSetup s;
    s.paths = 40;
    s.horizon = 300;
    s.threads = 1;
    const SimulationFigures f = simulatePaths(realPlan(v), {100, 200, 0.01L, 0.9L, StakingMode::Regular}, s).figures;
    for (const RoundsEstimate& r : {f.rounds5, f.rounds50, f.rounds95, f.roundsForConfidence})
        EXPECT_NE(r.low, 0);
    EXPECT_EQ(f.rounds5.low, 1);
}

}  // namespace
}  // namespace bexorel
