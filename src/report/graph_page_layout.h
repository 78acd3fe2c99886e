// SPDX-License-Identifier: GPL-3.0-or-later
// The layout of the graph print-out in printer pixels: the scaled graph, the
// title, the variant label and the report. Plain C++.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "report/graph_types.h"
#include "report/plot_geometry.h"

namespace bexorel {

struct GraphPageLayout {
    int s = 0;       // scale of the graph
    int m = 0;       // margin: the graph's top-left corner is (m, m)
    int h = 0;       // pitch of the report lines
    int y0 = 0;      // top of the report's first line
    int titleY = 0;
    int labelY = 0;
    PlotGeometry graph;             // on the page
    std::vector<AxisLabel> labels;  // on the page
};

// PW is the printable width and dpiY the vertical resolution of the printer.
GraphPageLayout graphPageLayout(int PW, int dpiY, const PlotInput& input);

// The page point of a graph point.
Pixel onPage(Pixel graphPoint, int s, int m);

// Left edge of a text of the given width centred on the printable width.
int centredX(int PW, int textWidth);

// Top of report line k.
inline int reportLineY(const GraphPageLayout& layout, int k) { return layout.y0 + k * layout.h; }

struct ReportLine {
    int k = 0;  // line number
    std::string text;
    friend bool operator==(const ReportLine&, const ReportLine&) = default;
};

// The report's lines; the static portion is written with the separator given.
std::vector<ReportLine> reportLines(const GraphPrintData& data, std::string_view separator);

// The variant label as printed: the label cell, at most its first 24 characters.
std::string printedVariantLabel(const GraphPrintData& data);

}  // namespace bexorel
