// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/print_resolution.h"

#include <gtest/gtest.h>

namespace bexorel {
namespace {

// Picks a print resolution from reported lists: an empty list or 72 alone gives 300, and of 200
// and 400, equally far from 300, the higher is chosen.
TEST(PrintResolution, ThePrintersOwnNearestTo300OrElse300)
{
    struct Case {
        std::vector<int> reported;
        int chosen;
    };
    const Case cases[] = {
        {{}, 300},          {{72}, 300},       {{600}, 600},
        {{1200, 600}, 600}, {{150, 300, 600}, 300}, {{200, 400}, 400},
        {{72, 360}, 360},
    };
    for (const Case& c : cases) EXPECT_EQ(printResolution(c.reported), c.chosen) << c.chosen;
}

}  // namespace
}  // namespace bexorel
