// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/window_beside.h"

#include <gtest/gtest.h>

#include <vector>

namespace bexorel {
namespace {

// The main window framed, and the graph window framed, in device-independent
// pixels; at a scale factor of 2 a 1920 by 1080 screen is 960 by 540 of them.
constexpr int kMainWidth = 740, kMainHeight = 470;
constexpr int kGraphWidth = 357, kGraphHeight = 362;

ScreenRect centred(const ScreenRect& available)
{
    return {available.x + (available.width - kMainWidth) / 2,
            available.y + (available.height - kMainHeight) / 2, kMainWidth, kMainHeight};
}

bool inside(const ScreenPoint& p, int width, int height, const ScreenRect& a)
{
    return p.x >= a.x && p.y >= a.y && p.x + width <= a.right() && p.y + height <= a.bottom();
}

TEST(WindowBeside, GraphOpensNextToTheMainWindowInsideTheFreeArea)
{
    const ScreenRect scale1{0, 0, 1920, 1050};  // a panel of 30 pixels below
    const ScreenRect scale2{0, 0, 960, 525};
    const ScreenRect secondScreen{1920, 24, 1600, 1000};
    struct Case {
        const char* name;
        ScreenRect main;
        ScreenRect available;
        ScreenPoint place;
    };
    const std::vector<Case> cases = {
        // Room on the right: there, level with the main window's top.
        {"scale 1, centred", centred(scale1), scale1, {590 + 740 + 4, 290}},
        // At the right edge: on the left.
        {"scale 1, at the right edge", {1180, 100, 740, 470}, scale1, {1180 - 4 - 357, 100}},
        // Room on neither side but below.
        {"scale 1, wide main window", {10, 20, 1900, 470}, scale1, {10, 20 + 470 + 4}},
        // Low on the screen, no room below or beside: above.
        {"scale 1, wide and low", {10, 560, 1900, 470}, scale1, {10, 560 - 4 - 362}},
        // No room anywhere: as little of the main window covered as can be,
        // all of the graph window on the screen (it used to reach 116
        // pixels below the bottom edge, over the results).
        {"scale 2, centred", centred(scale2), scale2, {960 - 357, 27}},
        {"scale 2, at the top left", {0, 0, 740, 470}, scale2, {960 - 357, 0}},
        {"second screen", centred(secondScreen), secondScreen, {1920 + 430 + 740 + 4, 24 + 265}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScreenPoint p = placeBeside(c.main, kGraphWidth, kGraphHeight, c.available);
        EXPECT_EQ(p.x, c.place.x);
        EXPECT_EQ(p.y, c.place.y);
        EXPECT_TRUE(inside(p, kGraphWidth, kGraphHeight, c.available));
    }
}

TEST(WindowBeside, AWindowLargerThanTheAreaKeepsItsCornerOnIt)
{
    const ScreenRect small{100, 50, 300, 200};
    const ScreenPoint p = placeBeside({120, 60, 200, 100}, 357, 362, small);
    EXPECT_EQ(p, (ScreenPoint{100, 50}));
}

TEST(WindowBeside, TheCheckOpensBesideTheMainAndGraphWindowsSmallerWhereItMust)
{
    const ScreenRect screen{0, 0, 1920, 1080};
    const ScreenRect main = centred(screen);
    const ScreenRect graph{main.right() + kBesideGap, main.y, kGraphWidth, kGraphHeight};
    const ScreenSize wanted{1362, 842}, smallest{560, 500};
    struct Case {
        const char* name;
        std::vector<ScreenRect> open;
        ScreenRect available;
        ScreenRect place;
    };
    const std::vector<Case> cases = {
        // Left of the main window, as wide as the room there, as high as wanted.
        {"1920 by 1080, graph open", {main, graph}, screen, {0, 238, 586, 842}},
        {"1920 by 1080, no graph", {main}, screen, {1334, 238, 586, 842}},
        // A screen with room for all of it on the right.
        {"3840 by 2160", {{100, 100, kMainWidth, kMainHeight}}, {0, 0, 3840, 2160}, {844, 100, 1362, 842}},
        // No free part large enough: at its size, beside the main window.
        {"scale 2", {centred({0, 0, 960, 540})}, {0, 0, 960, 540}, {0, 0, 1362, 842}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowPlace p = placeBesideAll(c.open, wanted, smallest, c.available);
        EXPECT_EQ(p.at, (ScreenPoint{c.place.x, c.place.y}));
        EXPECT_EQ(p.size, (ScreenSize{c.place.width, c.place.height}));
        if (c.available.width < 1000) continue;  // no room apart: it covers the main window
        const ScreenRect placed{p.at.x, p.at.y, p.size.width, p.size.height};
        EXPECT_TRUE(inside(p.at, p.size.width, p.size.height, c.available));
        for (const ScreenRect& w : c.open) {
            const bool apart = placed.right() <= w.x || w.right() <= placed.x || placed.bottom() <= w.y ||
                               w.bottom() <= placed.y;
            EXPECT_TRUE(apart) << "covers a window at " << w.x << ", " << w.y;
        }
    }
}

}  // namespace
}  // namespace bexorel
