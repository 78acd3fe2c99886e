// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/graph_page_layout.h"

#include <gtest/gtest.h>

#include "report/graph_fixtures.h"

namespace bexorel {
namespace {

using test::plotInputFor;
using test::threeGroupRow;

TEST(GraphPageLayout, ScaleMarginAndReportPlacement)
{
    struct Case {
        int PW, dpiY;
        int s, m, h, y0, titleY, labelY;
        Outline frame;
    };
    const Case cases[] = {
        {2400, 300, 3, 667, 45, 1800, 333, 500, {{787, 697}, {1687, 1597}}},
        // The report starts above the bottom of the plot area (3327).
        {4800, 600, 7, 1157, 86, 3123, 578, 867, {{1437, 1227}, {3537, 3327}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.PW);
        const GraphPageLayout layout = graphPageLayout(c.PW, c.dpiY, plotInputFor(0.7L, 0.5L));
        EXPECT_EQ(layout.s, c.s);
        EXPECT_EQ(layout.m, c.m);
        EXPECT_EQ(layout.h, c.h);
        EXPECT_EQ(layout.y0, c.y0);
        EXPECT_EQ(layout.titleY, c.titleY);
        EXPECT_EQ(layout.labelY, c.labelY);
        EXPECT_EQ(layout.graph.frame, c.frame);
    }
    EXPECT_EQ(reportLineY(graphPageLayout(2400, 300, plotInputFor(0.7L, 0.5L)), 16), 2520);
}

TEST(GraphPageLayout, GraphPointsAreScaledFromTheTruncatedGraph)
{
    PlotInput in = plotInputFor(0.3355L, 0.5055L);
    in.asidePortion = 0.999f;
    const GraphPageLayout layout = graphPageLayout(2400, 300, in);
    const PlotGeometry paper = plotGeometry(in, PlotSurface::Paper);
    EXPECT_EQ(layout.graph.portionLine.from, (Pixel{667 + 3 * 339, 667 + 3 * 10}));
    EXPECT_EQ(layout.graph.curve.beyondLimit.back(), onPage(paper.curve.beyondLimit.back(), 3, 667));
    EXPECT_EQ(layout.graph.grid[0].second, (Pixel{667 + 3 * 340, 667 + 3 * 70}));
    EXPECT_EQ(layout.labels[1].at, (Pixel{667 + 3 * 332, 667 + 3 * 315}));  // "k0"
}

TEST(GraphPageLayout, TextsAreCentredOnThePrintableWidth)
{
    EXPECT_EQ(centredX(2400, 901), 749);
    EXPECT_EQ(centredX(2400, 900), 750);
}

TEST(ReportLines, InputsFiguresAndOneStakeLinePerGroup)
{
    const std::vector<ReportLine> expected{
        {0, "Input file: DEMO.BXR"},
        {1, "Confidence probability: 0,95"},
        {2, "Fund: 100"},
        {3, "Minimum stake: 1"},
        {4, "Target: 1000"},
        {6, "Probability of success in a single round: 0,688"},
        {7, "Reliable number of rounds: 12"},
        {8, "Average number of rounds: 20,5"},
        {9, "Successful round growth: 1,25"},
        {10, "Average round growth: 1,063"},
        {11, "Reduced line odds: 1,25"},
        {12, "Optimal static portion: 0,457"},
        {14, "Optimal stake:"},
        {16, "x1 : 50,00"},
        {17, "x2 : 30,00"},
        {18, "x3 : 10,00"},
    };
    EXPECT_EQ(reportLines(threeGroupRow(), ","), expected);
}

TEST(ReportLines, StaticPortionInThreeDecimals)
{
    GraphPrintData data = threeGroupRow();
    for (const auto& [portion, text] : {std::pair{0.5f, "0,500"}, std::pair{0.05678f, "0,057"}}) {
        data.plot.asidePortion = portion;
        EXPECT_EQ(reportLines(data, ",").at(11).text, std::string("Optimal static portion: ") + text);
    }
}

TEST(ReportLines, StakesPastTheFifthGroupComeFromTheHiddenCells)
{
    GraphPrintData data = threeGroupRow();
    data.groupCount = 7;
    data.cells.resize(15, "");
    data.cells[14] = "2,50";
    EXPECT_EQ(reportLines(data, ".").back(), (ReportLine{22, "x7 : 2,50"}));
}

TEST(PrintedVariantLabel, KeepsTheLeadingBlankAndAtMost24Characters)
{
    GraphPrintData data = threeGroupRow();
    data.cells[0] = " A+B+C+D+E+F+G+H+I+J+K+L";
    EXPECT_EQ(printedVariantLabel(data), " A+B+C+D+E+F+G+H+I+J+K+L");
    data.cells[0] = " ABCDEFGHIJKL+ABCDEFGHIJKL";
    EXPECT_EQ(printedVariantLabel(data), " ABCDEFGHIJKL+ABCDEFGHIJ");
}

}  // namespace
}  // namespace bexorel
