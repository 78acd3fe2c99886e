// SPDX-License-Identifier: GPL-3.0-or-later
// Where the probability graph's pixels go: grid, frame, the two dotted lines
// and the curve, as pixel positions in the 355 x 340 graph image, counted
// from its top-left pixel with y growing down. Plain C++: the windows only
// draw what this returns.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "report/graph_types.h"

namespace bexorel {

constexpr int kGraphWidth = 355;
constexpr int kGraphHeight = 340;

// The plot's pixel mapping: a static portion x goes to the column
// kPlotLeft + kPlotScale x, a probability P to the row
// kPlotTop + kPlotScale (1 - P), before the column and the row are rounded
// or cut to whole pixels.
constexpr int kPlotLeft = 40;
constexpr int kPlotTop = 10;
constexpr int kPlotScale = 300;
constexpr int kPlotRight = kPlotLeft + kPlotScale;   // portion 1
constexpr int kPlotBottom = kPlotTop + kPlotScale;   // probability 0

struct Pixel {
    int x = 0;
    int y = 0;
    friend bool operator==(const Pixel&, const Pixel&) = default;
};

// The border of a rectangle, named by two opposite corners; both corner
// pixels belong to the border.
struct Outline {
    Pixel first, second;
    friend bool operator==(const Outline&, const Outline&) = default;
};

struct Segment {
    Pixel from, to;
    friend bool operator==(const Segment&, const Segment&) = default;
};

// The curve as two polylines: the part where every stake still meets the
// minimum, and the part beyond the stake limit, which starts at the last
// point of the first part (empty when the curve never passes the limit).
struct Curve {
    std::vector<Pixel> withinLimit;
    std::vector<Pixel> beyondLimit;
};

struct AxisLabel {
    std::string text;
    Pixel at;  // where the text's first (top-left) pixel goes
};

// The quantities of one plot: the record's values and the run's, widened to
// extended precision, the stake limit and the all-win portion, and the last
// whole hundredth the curve takes up to each (100 times each, cut to its
// whole part).
struct PlotQuantities {
    long double winProb = 0, lineSum = 0, minLineProb = 0, reliableRounds = 0, asidePortion = 0;
    long double confidence = 0, logTargetRatio = 0;
    long double maxAsidePortion = 0, allWinPortion = 0;
    int stakeLimitHundredths = 0, allWinHundredths = 0;
};

PlotQuantities plotQuantities(const PlotInput& input);

// Rounding to the nearest pixel (a tie goes to the even one) and cutting the
// fraction off. A value that is not finite, or far off the page, gives a
// pixel far outside it.
int roundPixel(long double v);
int truncPixel(long double v);

// On screen each coordinate is rounded; on paper it is cut to its whole
// part, save the x of the stake-limit point. The two frames are not the same
// either.
enum class PlotSurface { Screen, Paper };

struct PlotGeometry {
    std::array<Outline, 10> grid;
    Outline frame;
    Segment confidenceLine;
    Segment portionLine;
    Curve curve;
};

PlotGeometry plotGeometry(const PlotInput& input, PlotSurface surface);

// One point the curve is drawn through: its static portion, its probability
// and where its column comes from (start at 0, a hundredth i / 100, the stake
// limit, the all-win portion). beyondLimit: on the part past the stake limit.
struct CurveSample {
    enum class Column { Start, Hundredth, StakeLimit, AllWin };
    long double portion = 0;
    long double probability = 0;
    Column column = Column::Start;
    int hundredth = 0;
    bool beyondLimit = false;
};

// The curve's points in the order it is drawn, with the probabilities the
// graph computes (a point that is not a number is drawn nowhere). Leaves the
// floating-point flags as it found them.
std::vector<CurveSample> curveSamples(const PlotInput& input);

// The axis texts: "0", "k0", "P" and the tenths 0,1 to 0,9 along both axes.
std::vector<AxisLabel> axisLabels();

// The white plotting area on screen, as a half-open range: its first pixel
// and the one diagonally past its last.
constexpr Pixel kPlotAreaTopLeft{kPlotLeft, kPlotTop};
constexpr Pixel kPlotAreaBeyond{kPlotRight + 1, kPlotBottom + 1};

}  // namespace bexorel
