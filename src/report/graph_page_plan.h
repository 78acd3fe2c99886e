// SPDX-License-Identifier: GPL-3.0-or-later
// Where everything of the graph print-out goes: the graph at a readable
// size with the report under it, and the bets block under the report (as on
// a portrait page), beside the graph (landscape) or on a second page, in
// columns where it is taller than the page. Plain C++.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "report/bet_block.h"
#include "report/graph_page_layout.h"

namespace bexorel {

// Lines of the report's font, line i at y + i * pitch, on page 0 or 1.
struct TextColumn {
    int page = 0;
    int x = 0;
    int y = 0;
    std::vector<std::string> lines;
};

struct GraphPagePlan {
    GraphPageLayout layout;  // the graph, title and label; report line k at (reportX, y0 + k h)
    int reportX = 0;
    std::vector<ReportLine> report;  // as printed: a line too wide is cut
    std::vector<TextColumn> block;   // the bets block, in one or more columns
    int pages = 1;
    bool fitsPage = true;  // every line ends on its page
};

// A text cut to a width with an ellipsis, in the report's font.
using ElideText = std::function<std::string(const std::string& text, int width)>;

struct GraphPageTexts {
    const GraphPrintData& data;
    std::string_view separator;
    std::string printedAt;
    TextWidth textWidth;
    ElideText elide;
};

// Lines in columns of at most perColumn lines from the point `at`, each
// column `gap` right of the widest line of the one before; a line that
// continues a group ("    " in front) is not put at a column's top.
std::vector<TextColumn> textColumns(const std::vector<std::string>& lines, int perColumn, Pixel at, int gap,
                                    const TextWidth& textWidth);

// PW, PH: the printable area; dpiY: the printer's resolution. The first
// choice is the graph at the scale of the width with the report and the
// block under it (the graph moved up or drawn smaller where the page is
// short, graphPageLayout), as long as the graph stays at a
// readable scale; where the block beside the graph lets the graph be
// larger, it goes there; where neither holds it, it goes to a second page.
GraphPagePlan graphPagePlan(int PW, int PH, int dpiY, const GraphPageTexts& texts);

}  // namespace bexorel
