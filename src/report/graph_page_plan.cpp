// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/graph_page_plan.h"

#include <algorithm>
#include <optional>

namespace bexorel {

namespace {

int widest(const std::vector<std::string>& lines, const TextWidth& width)
{
    int w = 0;
    for (const std::string& line : lines) w = std::max(w, width(line));
    return w;
}

int widest(const std::vector<ReportLine>& lines, const TextWidth& width)
{
    int w = 0;
    for (const ReportLine& line : lines) w = std::max(w, width(line.text));
    return w;
}

// Lines wider than the room are cut in the middle: of a file named with its
// whole path, the start of the path and the file's own name stay.
void fitToRoom(std::vector<ReportLine>& lines, int room, const GraphPageTexts& t)
{
    for (ReportLine& line : lines)
        if (t.textWidth(line.text) > room) line.text = t.elide(line.text, room);
}

int lineSlots(const std::vector<ReportLine>& report) { return report.empty() ? 0 : report.back().k + 1; }

// The graph centred on the width with the report under it, and the block
// under the report or, where the page is too short for that, beside it: the
// first choice of graphPagePlan, for a graph of at least minScale.
std::optional<GraphPagePlan> underGraph(int PW, int PH, int dpiY, const GraphPageTexts& t, int minScale,
                                        bool withBlock)
{
    std::vector<ReportLine> report = reportLines(t.data, t.separator);
    const int firstLeft = graphLeftMargin(PW);
    fitToRoom(report, PW - firstLeft, t);
    const BetBlockPage blockPage{t.data, t.separator, t.printedAt, PW, lineSlots(report), widest(report, t.textWidth),
                                 t.textWidth};
    auto placeBlock = [&blockPage](int left, bool beside) -> BetBlockPlacement {
        if (beside)
            if (std::optional<BetBlockPlacement> b = betBlockBeside(blockPage, left)) return *b;
        return betBlockBelow(blockPage, left);
    };
    auto layoutWith = [&](bool beside) {
        return graphPageLayout(
            PW, PH, dpiY, t.data.plot,
            [&](int left) {
                return withBlock ? placeBlock(left, beside).lineCount(blockPage.reportLineCount)
                                 : blockPage.reportLineCount;
            },
            minScale);
    };
    GraphPageLayout layout = layoutWith(false);
    bool beside = false;
    if (!layout.fitsPage && withBlock) {
        if (const GraphPageLayout b = layoutWith(true); b.fitsPage) {
            layout = b;
            beside = true;
        }
    }
    if (!layout.fitsPage) return std::nullopt;

    GraphPagePlan plan;
    plan.layout = layout;
    plan.reportX = layout.m;
    // A graph drawn smaller leaves a wider margin.
    if (layout.m > firstLeft) fitToRoom(report, PW - layout.m, t);
    plan.report = std::move(report);
    if (withBlock) {
        const BetBlockPlacement block = placeBlock(layout.m, beside);
        plan.block.push_back({0, block.x, reportLineY(layout, block.firstLine), block.lines});
    }
    return plan;
}

// The graph at scale s with the report under it, as on a portrait page, and
// the block in a column right of both, from the graph's top; the two columns
// centred together across the page.
std::optional<GraphPagePlan> besideGraph(int PW, int PH, int dpiY, const GraphPageTexts& t, int s)
{
    const int h = reportPitch(dpiY);
    const int gap = t.textWidth("MM");
    const int blockMin = t.textWidth(std::string(36, '0'));
    const int graphWidth = s * kGraphWidth;
    std::vector<ReportLine> report = reportLines(t.data, t.separator);
    // Only the file's name may be cut, never a figure.
    for (const ReportLine& line : report)
        if (line.k != 0 && t.textWidth(line.text) > PW - gap - blockMin) return std::nullopt;
    fitToRoom(report, PW - gap - blockMin, t);
    const int leftWidth = std::max(graphWidth, widest(report, t.textWidth));
    const int room = PW - leftWidth - gap;
    if (room < blockMin) return std::nullopt;
    std::vector<std::string> block = betBlockLines(t.data, t.separator, t.printedAt, room, t.textWidth);
    block.erase(block.begin());  // no blank line above it
    const int extent = graphImageHeight(s, dpiY);
    const int height =
        std::max(extent + lineSlots(report) * h + h / 4, 10 * s + static_cast<int>(block.size()) * h + h / 4);
    const int minTop = titleRoom(dpiY);
    if (minTop + height > PH) return std::nullopt;

    const int left = std::max(0, (PW - leftWidth - gap - widest(block, t.textWidth)) / 2);
    // As far down as the graph's side margin would put it, at most halfway
    // down the room left.
    const int top = std::max(minTop, std::min(graphLeftMargin(PW), (PH - height) / 2));
    GraphPagePlan plan;
    plan.layout = graphLayoutAt(s, left, top, top + extent, dpiY, t.data.plot);
    plan.reportX = left;
    plan.report = std::move(report);
    // The block from the plot area's top edge, clear of the variant label.
    plan.block.push_back({0, left + leftWidth + gap, plan.layout.graph.frame.first.y, std::move(block)});
    return plan;
}

// The graph at scale s on the left and the report in a column right of it
// from the plot area's top, as a page too short for the report under the
// graph holds them; with the block under the report in that column, or
// (withBlock false) none.
std::optional<GraphPagePlan> reportBeside(int PW, int PH, int dpiY, const GraphPageTexts& t, int s, bool withBlock)
{
    const int h = reportPitch(dpiY);
    const int gap = t.textWidth("MM");
    const int graphWidth = s * kGraphWidth;
    const int room = PW - graphWidth - gap;
    if (room < t.textWidth(std::string(36, '0'))) return std::nullopt;
    std::vector<ReportLine> report = reportLines(t.data, t.separator);
    // Only the file's name may be cut, never a figure.
    for (const ReportLine& line : report)
        if (line.k != 0 && t.textWidth(line.text) > room) return std::nullopt;
    fitToRoom(report, room, t);
    std::vector<std::string> block;
    if (withBlock) block = betBlockLines(t.data, t.separator, t.printedAt, room, t.textWidth);
    const int slots = lineSlots(report) + static_cast<int>(block.size());
    const int height = std::max(graphImageHeight(s, dpiY), 10 * s + slots * h + h / 4);
    const int minTop = titleRoom(dpiY);
    if (minTop + height > PH) return std::nullopt;

    const int columnWidth = std::max(widest(report, t.textWidth), widest(block, t.textWidth));
    const int left = std::max(0, (PW - graphWidth - gap - columnWidth) / 2);
    const int top = std::max(minTop, std::min(graphLeftMargin(PW), (PH - height) / 2));
    GraphPagePlan plan;
    plan.layout = graphLayoutAt(s, left, top, top + 10 * s, dpiY, t.data.plot);
    plan.reportX = left + graphWidth + gap;
    plan.report = std::move(report);
    if (withBlock)
        plan.block.push_back({0, plan.reportX, reportLineY(plan.layout, lineSlots(plan.report)), std::move(block)});
    return plan;
}

// The page with the report beside a graph as large as fits.
std::optional<GraphPagePlan> reportBesideLargest(int PW, int PH, int dpiY, const GraphPageTexts& t, int minScale,
                                                 bool withBlock)
{
    for (int s = graphWidthScale(PW); s >= minScale; --s)
        if (std::optional<GraphPagePlan> plan = reportBeside(PW, PH, dpiY, t, s, withBlock)) return plan;
    return std::nullopt;
}

// The page with the graph as large as it can be drawn: the page as always,
// unless the block beside the graph lets it be larger.
std::optional<GraphPagePlan> bestPage(int PW, int PH, int dpiY, const GraphPageTexts& t, int minScale)
{
    std::optional<GraphPagePlan> under = underGraph(PW, PH, dpiY, t, minScale, true);
    const int larger = under ? under->layout.s + 1 : minScale;
    for (int s = graphWidthScale(PW); s >= larger; --s)
        if (std::optional<GraphPagePlan> beside = besideGraph(PW, PH, dpiY, t, s)) return beside;
    return under;
}

// The block on pages of its own, under the title and the label, in as
// many columns as its lines need: as many side by side as the width holds
// at 36 digits or more each, and more pages where they are not enough.
std::vector<TextColumn> blockPages(int PW, int PH, int dpiY, const GraphPageTexts& t, int left, int top,
                                   bool& fits, int& pages)
{
    const int h = reportPitch(dpiY);
    const int gap = t.textWidth("MM");
    const int blockMin = t.textWidth(std::string(36, '0'));
    const int perColumn = std::max(1, (PH - top - h / 4) / h);
    const int room = std::max(1, PW - left);
    auto columnsAt = [&](int n) {
        const int width = n == 1 ? room : (room - (n - 1) * gap) / n;
        std::vector<std::string> lines = betBlockLines(t.data, t.separator, t.printedAt, width, t.textWidth);
        lines.erase(lines.begin());  // no blank line above it
        std::vector<TextColumn> columns = textColumns(lines, perColumn, {left, top}, gap, t.textWidth);
        for (std::size_t i = 0; i < columns.size(); ++i) {
            columns[i].page = 1 + static_cast<int>(i) / n;
            columns[i].x = left + static_cast<int>(i) % n * (width + gap);
        }
        return columns;
    };
    int n = 1;
    std::vector<TextColumn> columns = columnsAt(1);
    // More columns on a page where one page does not hold them in one.
    while (columns.size() > static_cast<std::size_t>(n) && (room - n * gap) / (n + 1) >= blockMin) {
        ++n;
        columns = columnsAt(n);
    }
    int right = 0;
    pages = 1;
    for (const TextColumn& c : columns) {
        pages = std::max(pages, c.page + 1);
        for (const std::string& line : c.lines) right = std::max(right, c.x + t.textWidth(line));
    }
    fits = right <= PW;
    return columns;
}

}  // namespace

std::vector<TextColumn> textColumns(const std::vector<std::string>& lines, int perColumn, Pixel at, int gap,
                                    const TextWidth& textWidth)
{
    std::vector<TextColumn> columns;
    int x = at.x;
    const std::size_t per = static_cast<std::size_t>(std::max(1, perColumn));
    for (std::size_t i = 0; i < lines.size();) {
        std::size_t end = std::min(lines.size(), i + per);
        // A group's continued line stays in the column of its start.
        while (end < lines.size() && end > i + 1 && lines[end].rfind("    ", 0) == 0) --end;
        TextColumn column{0, x, at.y, {lines.begin() + static_cast<std::ptrdiff_t>(i),
                                       lines.begin() + static_cast<std::ptrdiff_t>(end)}};
        x += widest(column.lines, textWidth) + gap;
        columns.push_back(std::move(column));
        i = end;
    }
    return columns;
}

GraphPagePlan graphPagePlan(int PW, int PH, int dpiY, const GraphPageTexts& texts)
{
    const int readable = readableGraphScale(PW, dpiY);
    if (std::optional<GraphPagePlan> one = bestPage(PW, PH, dpiY, texts, readable)) return *one;

    // The report stays with the graph and the block goes to pages of its
    // own. On a page too short for the report under the graph (A5
    // landscape) the report stands beside the graph, with the block under
    // it where there is room; where even that does not hold the report,
    // the graph is drawn smaller.
    std::optional<GraphPagePlan> first = underGraph(PW, PH, dpiY, texts, readable, false);
    if (!first)
        if (std::optional<GraphPagePlan> one = reportBesideLargest(PW, PH, dpiY, texts, readable, true)) return *one;
    if (!first) first = reportBesideLargest(PW, PH, dpiY, texts, readable, false);
    if (!first) first = underGraph(PW, PH, dpiY, texts, 1, false);
    GraphPagePlan plan;
    if (first) {
        plan = *first;
    } else {
        plan.layout = graphPageLayout(PW, PH, dpiY, texts.data.plot,
                                      [&](int) { return lineSlots(reportLines(texts.data, texts.separator)); });
        plan.reportX = plan.layout.m;
        plan.report = reportLines(texts.data, texts.separator);
        fitToRoom(plan.report, PW - plan.reportX, texts);
        plan.fitsPage = false;
    }
    bool fits = true;
    plan.block = blockPages(PW, PH, dpiY, texts, plan.layout.m, plan.layout.top, fits, plan.pages);
    plan.fitsPage = plan.fitsPage && fits;
    return plan;
}

}  // namespace bexorel
