// SPDX-License-Identifier: GPL-3.0-or-later
// Where a second window opens: beside the main window, inside the screen's
// free area. Sizes and places in the desktop's device-independent pixels,
// window frames included.
#pragma once

#include <vector>

namespace bexorel {

struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int right() const { return x + width; }    // one past the last column
    int bottom() const { return y + height; }  // one past the last row
};

struct ScreenPoint {
    int x = 0;
    int y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

// The gap left between the two windows.
inline constexpr int kBesideGap = 4;

// The top-left corner for a window of width by height next to the main
// window: to its right, else its left, below or above, whichever place
// inside the available area covers the least of the main window (the
// first of them on a tie). A window larger than the area keeps its top-left
// corner on it.
ScreenPoint placeBeside(const ScreenRect& main, int width, int height, const ScreenRect& available);

struct ScreenSize {
    int width = 0;
    int height = 0;
    bool operator==(const ScreenSize&) const = default;
};

struct WindowPlace {
    ScreenPoint at;
    ScreenSize size;
};

// Where a window of the wanted size opens beside the windows already open
// (the main window first), covering none of them: in the free part of the
// available area that holds the most of it, at the wanted size or smaller
// but never below the smallest size; where no free part holds the smallest
// size, at the wanted size beside the main window as placeBeside puts it.
WindowPlace placeBesideAll(const std::vector<ScreenRect>& open, ScreenSize wanted, ScreenSize smallest,
                           const ScreenRect& available);

}  // namespace bexorel
