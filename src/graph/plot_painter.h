// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the geometry of plot_geometry.h with QPainter, pixel for pixel.
#pragma once

#include <QPen>

#include "report/plot_geometry.h"

class QPainter;

namespace bexorel {

// The outline through both corners, the pen's width lying inside them.
void drawOutline(QPainter& painter, const Outline& outline, const QPen& pen);
void drawSegment(QPainter& painter, const Segment& segment, const QPen& pen);
void drawPolyline(QPainter& painter, const std::vector<Pixel>& points, const QPen& pen);
// A text with its top-left corner at the point, in the painter's font.
void drawTextAt(QPainter& painter, Pixel at, const std::string& text);

// The pens a surface draws the plot with.
struct PlotPens {
    QPen grid, frame, withinLimit, beyondLimit, blank, dot;
};

// Grid, frame, the two dotted lines (a blank pass, then dotted) and the curve.
void drawPlot(QPainter& painter, const PlotGeometry& plot, const PlotPens& pens);

}  // namespace bexorel
