// SPDX-License-Identifier: GPL-3.0-or-later
// The time left of a stage of a run from its share, and its text.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "report/time_left.h"

using namespace bexorel;

// Readings of one stage, (seconds, share) after (seconds, share), and what
// the last one reads.
TEST(RunProgress, EstimateOfTheTimeLeft)
{
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> readings;
        double share, left;
    };
    const Case cases[] = {
        {"the share not known yet", {{1, -1}}, -1, -1},
        {"a share but no rate yet", {{10, 0.25}}, 0.25, -1},
        {"nothing done yet", {{1, 0}, {2, 0}}, 0, -1},
        {"the rate since the share was first above 0", {{2, 0.1}, {10, 0.5}}, 0.5, 10},
        {"the time before the first share left out", {{1, 0}, {3, 0.2}, {5, 0.4}}, 0.4, 6},
        {"the end stays while the share stands still", {{2, 0.1}, {10, 0.5}, {12, 0.5}}, 0.5, 8},
        // The end at 20 s, then one at 12.125 s: a step of 1 s with a time
        // constant of 1.1 s takes it 1 - exp(-1 / 1.1) of the way.
        {"the end smoothed", {{2, 0.1}, {10, 0.5}, {11, 0.9}}, 0.9, 4.2978},
        {"the whole done", {{2, 0.1}, {10, 1}}, 1, 0},
    };
    for (const Case& c : cases) {
        SmoothedEstimate estimate;
        ProgressEstimate e;
        for (const auto& [at, share] : c.readings) e = estimate.next(at, share);
        EXPECT_NEAR(e.share, c.share, 1e-12) << c.what;
        EXPECT_NEAR(e.secondsLeft, c.left, 1e-4) << c.what;
    }
}

TEST(RunProgress, TimeLeftText)
{
    const std::pair<double, const char*> cases[] = {
        {0.2, "about 1 s left"},    {7.4, "about 7 s left"},    {12, "about 10 s left"},
        {42.6, "about 45 s left"},  {57.4, "about 55 s left"},  {59.5, "about 1 min left"},
        {100, "about 2 min left"},  {180, "about 3 min left"},  {4000, "about 67 min left"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(timeLeftText(seconds), text) << seconds;
}
