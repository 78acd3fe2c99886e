// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/window_print_layout.h"

#include <gtest/gtest.h>

namespace bexorel {
namespace {

// Checks where a window's picture lands on a printed page and how far it is enlarged. The factor
// is the largest whole number that fits the width, and two thirds of the spare width go to the
// left: 4800 - 6 * 730 = 420 gives 280.
TEST(WindowPrintLayout, WholeEnlargementPlacedTwoThirdsLeft)
{
    struct Case {
        int PW, dpiY, CW, CH;
        int k, W, H, left, top, frame;
    };
    // The frame widths match 1.5 * k with halves rounded to the even number: k = 3 gives 4 and k =
    // 5 gives 8. A shrunk picture has k = 0 and a frame of 2.
    const Case cases[] = {
        {4800, 600, 730, 500, 6, 4380, 3000, 280, 472, 9},
        {2400, 300, 730, 500, 3, 2190, 1500, 140, 236, 4},
        {800, 300, 730, 500, 1, 730, 500, 46, 236, 2},
        {1500, 300, 730, 500, 2, 1460, 1000, 26, 236, 3},
        {2920, 300, 730, 500, 4, 2920, 2000, 0, 236, 6},
        {3700, 300, 730, 500, 5, 3650, 2500, 33, 236, 8},
        // Narrower than the window: shrunk to the printable width.
        {500, 300, 730, 365, 0, 500, 250, 0, 236, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.PW);
        const WindowPrintLayout l = windowPrintLayout(c.PW, c.dpiY, c.CW, c.CH);
        EXPECT_EQ(l.k, c.k);
        EXPECT_EQ(l.W, c.W);
        EXPECT_EQ(l.H, c.H);
        EXPECT_EQ(l.left, c.left);
        EXPECT_EQ(l.top, c.top);
        EXPECT_EQ(l.frameWidth, c.frame);
    }
}

TEST(WindowPrintLayout, APictureTooTallForThePageTakesASmallerFactor)
{
    // A4 portrait keeps k = 3; landscape (2395 high) would need 236 + 5 * 500.
    EXPECT_EQ(windowPrintLayout(2395, 3425, 300, 730, 500).k, 3);
    const WindowPrintLayout landscape = windowPrintLayout(3425, 2395, 300, 730, 500);
    EXPECT_EQ(landscape.k, 4);
    EXPECT_EQ(landscape.H, 2000);
    EXPECT_EQ(landscape.left, 2 * (3425 - 2920) / 3);
    EXPECT_EQ(landscape.frameWidth, 6);
    // Not even once: shrunk to the height below the top margin.
    const WindowPrintLayout tiny = windowPrintLayout(2395, 600, 300, 730, 500);
    EXPECT_EQ(tiny.k, 0);
    EXPECT_EQ(tiny.top + tiny.H, 600);
    // 600 - 236 leaves 364 for the height, and the width shrinks in proportion to 531. Multiplying
    // first matters, as 364 / 500 is 0 in integers.
    EXPECT_EQ(tiny.W, 730 * 364 / 500);
}

}  // namespace
}  // namespace bexorel
