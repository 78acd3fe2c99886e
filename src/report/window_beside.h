// SPDX-License-Identifier: GPL-3.0-or-later
// Where a second window opens: beside the main window, inside the screen's
// free area. Sizes and places in the desktop's device-independent pixels,
// window frames included.
#pragma once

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

}  // namespace bexorel
