// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/graph_page_layout.h"

#include <algorithm>
#include <cmath>

#include "report/number_format.h"
#include "report/result_rows.h"
#include "report/run_record.h"

namespace bexorel {

namespace {

struct Placement {
    int s, left, top;
};

void scale(Pixel& p, const Placement& at) { p = onPage(p, at.s, at.left, at.top); }
void scale(Outline& o, const Placement& at)
{
    scale(o.first, at);
    scale(o.second, at);
}
void scale(Segment& l, const Placement& at)
{
    scale(l.from, at);
    scale(l.to, at);
}
void scale(std::vector<Pixel>& points, const Placement& at)
{
    for (Pixel& p : points) scale(p, at);
}

// Pitch of a text line in the given size: 3 + its pixel height at dpiY.
int linePitch(int points, int dpiY) { return 3 + roundPixel(points * static_cast<long double>(dpiY) / 72); }

// The graph's scale for a printable width: twice its whole quarter over the
// graph's width, rounded.
int widthScale(int PW) { return roundPixel(2 * static_cast<long double>(PW / 4) / kGraphWidth); }
int leftMargin(int PW, int s) { return (PW - s * kGraphWidth) / 2; }

// Height of the graph's image on the page, its axis labels included.
int graphExtent(int s, int dpiY) { return std::max(s * kGraphHeight, s * 315 + linePitch(8, dpiY)); }

// The report's top for a graph at the placement: 2.7 top truncated (in whole
// numbers, so that no binary fraction moves an exact product below its
// integer), or below the graph's image.
int reportTop(const Placement& at, int dpiY) { return std::max(27 * at.top / 10, at.top + graphExtent(at.s, dpiY)); }

GraphPageLayout layoutAt(const Placement& at, int dpiY, const PlotInput& input)
{
    GraphPageLayout layout;
    layout.s = at.s;
    layout.m = at.left;
    layout.top = at.top;
    layout.h = linePitch(10, dpiY);
    layout.y0 = reportTop(at, dpiY);
    layout.titleY = at.top / 2;
    layout.labelY = 3 * at.top / 4;

    layout.graph = plotGeometry(input, PlotSurface::Paper);
    PlotGeometry& g = layout.graph;
    for (Outline& o : g.grid) scale(o, at);
    scale(g.frame, at);
    scale(g.confidenceLine, at);
    scale(g.portionLine, at);
    scale(g.curve.withinLimit, at);
    scale(g.curve.beyondLimit, at);

    layout.labels = axisLabels();
    for (AxisLabel& label : layout.labels) scale(label.at, at);
    return layout;
}

}  // namespace

Pixel onPage(Pixel g, int s, int left, int top) { return {left + s * g.x, top + s * g.y}; }

int graphLeftMargin(int PW) { return leftMargin(PW, widthScale(PW)); }

int centredX(int PW, int textWidth) { return (PW - textWidth) / 2; }

GraphPageLayout graphPageLayout(int PW, int dpiY, const PlotInput& input)
{
    const int s = widthScale(PW);
    const int m = leftMargin(PW, s);
    return layoutAt({s, m, m}, dpiY, input);
}

int graphWidthScale(int PW) { return widthScale(PW); }

int readableGraphScale(int PW, int dpiY)
{
    // Labels 30 s pixels apart, at least 14 points (dpiY 14 / 72 pixels):
    // s >= 14 dpiY / 2160, a plot area of about two inches.
    const int readable = (14 * dpiY + 2159) / 2160;
    return std::max(1, std::min(readable, widthScale(PW)));
}

GraphPageLayout graphLayoutAt(int s, int left, int top, int y0, int dpiY, const PlotInput& input)
{
    GraphPageLayout layout = layoutAt({s, left, top}, dpiY, input);
    layout.y0 = y0;
    return layout;
}

int titleRoom(int dpiY) { return 4 * linePitch(14, dpiY); }
int graphImageHeight(int s, int dpiY) { return graphExtent(s, dpiY); }
int reportPitch(int dpiY) { return linePitch(10, dpiY); }

GraphPageLayout graphPageLayout(int PW, int PH, int dpiY, const PlotInput& input,
                                const ReportLineCount& lineCount, int minScale)
{
    const int h = linePitch(10, dpiY);
    const int s0 = widthScale(PW);
    // The last line's descenders reach a quarter pitch below its slot.
    auto textHeight = [&](int left) { return lineCount(left) * h + h / 4; };
    auto fits = [&](const Placement& at) { return reportTop(at, dpiY) + textHeight(at.left) <= PH; };
    if (const Placement at{s0, leftMargin(PW, s0), leftMargin(PW, s0)}; fits(at))
        return layoutAt(at, dpiY, input);
    // Room for the title and the label above the graph: the label at 3/4 of
    // the top margin leaves a quarter of it, one line of 14 points.
    const int minTop = titleRoom(dpiY);
    for (int s = s0; s >= std::max(1, minScale); --s) {
        const int left = leftMargin(PW, s);
        const int room = PH - textHeight(left);
        const int top = std::min({left, room * 10 / 27, room - graphExtent(s, dpiY)});
        if (top >= minTop) return layoutAt({s, left, top}, dpiY, input);
    }
    const int smallestScale = std::max(1, std::min(s0, minScale));
    GraphPageLayout smallest = layoutAt({smallestScale, leftMargin(PW, smallestScale), minTop}, dpiY, input);
    smallest.fitsPage = false;
    return smallest;
}

std::vector<ReportLine> reportLines(const GraphPrintData& data, std::string_view separator)
{
    std::vector<ReportLine> lines{
        {0, "Input file: " + data.fileBoxText},
        {1, "Confidence probability: " + data.confText},
        {2, "Fund: " + data.fundText},
        {3, "Minimum stake: " + data.minStakeText},
        {4, "Target: " + data.targetText},
        {6, "Probability of success in a single round: " + data.cell(1)},
        {7, "Reliable number of rounds: " + data.cell(2)},
        {8, "Average number of rounds: " + data.cell(3)},
        {9, "Successful round growth: " + data.cell(4)},
        {10, "Average round growth: " + data.cell(5)},
        {11, "Reduced line odds: " + data.cell(6)},
        {12, "Optimal static portion: " + formatFixed(data.plot.record.asidePortion, 3, 3, separator)},
        {14, "Optimal stake:"},
    };
    // The stakes to the cent, as the bets below them and the export give them.
    for (int j = 1; j <= data.groupCount; ++j) {
        const std::size_t g = static_cast<std::size_t>(j - 1);
        const std::string stake = g < data.stakes.size() ? centAmount(data.stakes[g], separator) : std::string();
        lines.push_back({15 + j, "x" + std::to_string(j) + " : " + stake});
    }
    if (data.inputsChanged) lines.push_back({17 + data.groupCount, kInputsChangedNote});
    return lines;
}

std::string printedVariantLabel(const GraphPrintData& data) { return data.cell(0).substr(0, 24); }

}  // namespace bexorel
