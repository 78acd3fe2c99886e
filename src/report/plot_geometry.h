// SPDX-License-Identifier: GPL-3.0-or-later
// The pixel geometry of the probability graph: grid, frame, the two dotted
// lines and the curve, in graph coordinates (the 355 x 340 image, origin at
// the top-left corner). Plain C++: the windows only draw what this returns.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "report/graph_types.h"

namespace bexorel {

constexpr int kGraphWidth = 355;
constexpr int kGraphHeight = 340;

struct Pixel {
    int x = 0;
    int y = 0;
    friend bool operator==(const Pixel&, const Pixel&) = default;
};

// A rectangle outline given by two corner pixels that both lie on it.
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
    Pixel at;  // top-left corner of the text
};

// The quantities of one plot, widened to extended precision.
struct PlotQuantities {
    long double p = 0, ls = 0, q = 0, R = 0, a = 0;
    long double confidence = 0, logTargetRatio = 0;
    long double maxAsidePortion = 0, allWinPortion = 0;
    int C = 0, D = 0;  // trunc(100 * maxAsidePortion), trunc(100 * allWinPortion)
};

PlotQuantities plotQuantities(const PlotInput& input);

// Nearest integer, halves to the even neighbour; and the fraction dropped.
// Values that are not finite or lie far outside the page give a far-off pixel.
int roundPixel(long double v);
int truncPixel(long double v);

// The screen rounds every graph coordinate; the paper truncates them, except
// the column of the point at the stake limit. The frame differs as well.
enum class PlotSurface { Screen, Paper };

struct PlotGeometry {
    std::array<Outline, 10> grid;
    Outline frame;
    Segment confidenceLine;
    Segment portionLine;
    Curve curve;
};

PlotGeometry plotGeometry(const PlotInput& input, PlotSurface surface);

// The labels "0", "k0", "P" and 0,1 to 0,9 on both axes.
std::vector<AxisLabel> axisLabels();

// The white plot area of the screen: its top-left pixel and the pixel just
// beyond its bottom-right corner.
constexpr Pixel kPlotAreaTopLeft{40, 10};
constexpr Pixel kPlotAreaBeyond{341, 311};

}  // namespace bexorel
