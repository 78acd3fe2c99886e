// SPDX-License-Identifier: GPL-3.0-or-later
// The layout of the graph print-out in printer pixels: the scaled graph, the
// title, the variant label and the report. Plain C++.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "report/graph_types.h"
#include "report/plot_geometry.h"

namespace bexorel {

struct GraphPageLayout {
    int s = 0;       // scale of the graph
    int m = 0;       // margin: left of the graph and of the report
    int top = 0;     // top of the graph: m, unless the page is too short for that
    int h = 0;       // pitch of the report lines
    int y0 = 0;      // top of the report's first line
    int titleY = 0;
    int labelY = 0;
    bool fitsPage = true;           // the report's lines all end on the page
    PlotGeometry graph;             // on the page
    std::vector<AxisLabel> labels;  // on the page
};

// PW is the printable width and dpiY the vertical resolution of the printer.
// The graph's top-left corner is (m, m); the report starts at 2.7 m, or below
// the graph's image where that reaches further (fine resolutions).
GraphPageLayout graphPageLayout(int PW, int dpiY, const PlotInput& input);

// The number of report lines when the report's left edge is at x = left.
using ReportLineCount = std::function<int(int left)>;

// The same on a page of printable height PH that must hold the report's
// lines whole. Where the placement above leaves too little room below the
// graph (a short page, landscape, many lines), the graph moves up with the
// title and label above it, at top/2 and 3 top/4, and if that is not enough
// it is drawn at a smaller scale, centred on the width, down to minScale;
// fitsPage is false when even that is not enough.
GraphPageLayout graphPageLayout(int PW, int PH, int dpiY, const PlotInput& input,
                                const ReportLineCount& lineCount, int minScale = 1);

// The scale of the graph on a printable width alone: the graph about half
// as wide as the page.
int graphWidthScale(int PW);

// The smallest scale at which the graph stays readable: its axis labels (8
// points) at least 14 points apart, a plot area of about two inches; the
// scale of the width where the page is narrower than that.
int readableGraphScale(int PW, int dpiY);

// The graph's layout at a scale, its image's top-left corner at (left, top),
// the report's first line at y0.
GraphPageLayout graphLayoutAt(int s, int left, int top, int y0, int dpiY, const PlotInput& input);

// Room above the graph for the title and the variant label.
int titleRoom(int dpiY);
// Height of the graph's image at a scale, its axis labels included.
int graphImageHeight(int s, int dpiY);
// Pitch of the report's lines.
int reportPitch(int dpiY);

// The page point of a graph point, the graph's top-left corner at (left, top).
Pixel onPage(Pixel graphPoint, int s, int left, int top);
inline Pixel onPage(Pixel graphPoint, int s, int m) { return onPage(graphPoint, s, m, m); }

// The graph's left margin at the scale of the printable width alone.
int graphLeftMargin(int PW);

// Left edge of a text of the given width centred on the printable width.
int centredX(int PW, int textWidth);

// Top of report line k.
inline int reportLineY(const GraphPageLayout& layout, int k) { return layout.y0 + k * layout.h; }

struct ReportLine {
    int k = 0;  // line number
    std::string text;
    friend bool operator==(const ReportLine&, const ReportLine&) = default;
};

// The report's lines; the static portion and the stakes (to the cent) are
// written with the separator given. Where the inputs have changed since the
// run, a line under the last stake says so.
std::vector<ReportLine> reportLines(const GraphPrintData& data, std::string_view separator);

// The variant label as printed: the label cell, at most its first 24 characters.
std::string printedVariantLabel(const GraphPrintData& data);

}  // namespace bexorel
