// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/graph_page_layout.h"

#include <cmath>

#include "report/number_format.h"

namespace bexorel {

namespace {

void scale(Pixel& p, int s, int m) { p = onPage(p, s, m); }
void scale(Outline& o, int s, int m)
{
    scale(o.first, s, m);
    scale(o.second, s, m);
}
void scale(Segment& l, int s, int m)
{
    scale(l.from, s, m);
    scale(l.to, s, m);
}
void scale(std::vector<Pixel>& points, int s, int m)
{
    for (Pixel& p : points) scale(p, s, m);
}

std::string cell(const GraphPrintData& data, std::size_t column)
{
    return column < data.cells.size() ? data.cells[column] : std::string();
}

}  // namespace

Pixel onPage(Pixel g, int s, int m) { return {m + s * g.x, m + s * g.y}; }

int centredX(int PW, int textWidth) { return (PW - textWidth) / 2; }

GraphPageLayout graphPageLayout(int PW, int dpiY, const PlotInput& input)
{
    GraphPageLayout layout;
    layout.s = roundPixel(2 * static_cast<long double>(PW / 4) / kGraphWidth);
    const int s = layout.s;
    const int m = (PW - s * kGraphWidth) / 2;
    layout.m = m;
    layout.h = 3 + roundPixel(10 * static_cast<long double>(dpiY) / 72);
    // 2.7 m, 3 m / 4 and m / 2 truncated, in whole numbers so that no
    // binary fraction moves an exact product below its integer.
    layout.y0 = 27 * m / 10;
    layout.titleY = m / 2;
    layout.labelY = 3 * m / 4;

    layout.graph = plotGeometry(input, PlotSurface::Paper);
    PlotGeometry& g = layout.graph;
    for (Outline& o : g.grid) scale(o, s, m);
    scale(g.frame, s, m);
    scale(g.confidenceLine, s, m);
    scale(g.portionLine, s, m);
    scale(g.curve.withinLimit, s, m);
    scale(g.curve.beyondLimit, s, m);

    layout.labels = axisLabels();
    for (AxisLabel& label : layout.labels) scale(label.at, s, m);
    return layout;
}

std::vector<ReportLine> reportLines(const GraphPrintData& data, std::string_view separator)
{
    std::vector<ReportLine> lines{
        {0, "Input file: " + data.fileBoxText},
        {1, "Confidence probability: " + data.confText},
        {2, "Fund: " + data.fundText},
        {3, "Minimum stake: " + data.minStakeText},
        {4, "Target: " + data.targetText},
        {6, "Probability of success in a single round: " + cell(data, 1)},
        {7, "Reliable number of rounds: " + cell(data, 2)},
        {8, "Average number of rounds: " + cell(data, 3)},
        {9, "Successful round growth: " + cell(data, 4)},
        {10, "Average round growth: " + cell(data, 5)},
        {11, "Reduced line odds: " + cell(data, 6)},
        {12, "Optimal static portion: " + formatFixed(data.plot.asidePortion, 3, 3, separator)},
        {14, "Optimal stake:"},
    };
    for (int j = 1; j <= data.groupCount; ++j)
        lines.push_back({15 + j, "x" + std::to_string(j) + " : " + cell(data, 7 + j)});
    return lines;
}

std::string printedVariantLabel(const GraphPrintData& data) { return cell(data, 0).substr(0, 24); }

}  // namespace bexorel
