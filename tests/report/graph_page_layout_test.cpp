// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/graph_page_layout.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "report/graph_fixtures.h"

namespace bexorel {
namespace {

using test::plotInputFor;
using test::threeGroupRow;

TEST(GraphPageLayout, ScaleMarginAndReportPlacement)
{
    // The first line holds what is passed in, the others what must come out.
    struct Case {
        int PW, dpiY;
        int s, m, h, y0, titleY, labelY;
        Outline frame;
    };
    // Worked for the first case: m = (2400 - 3 * 355) / 2 = 667, cut down from 667.5. Then y0 is
    // 2.7 m = 1800, titleY is m / 2 = 333 and labelY is 3 m / 4 = 500, all cut to whole pixels.
    // The frame runs from 667 + 3 * 40 = 787 to 667 + 3 * 340 = 1687 across. In the second case y0
    // = 1157 + 340 * 7 = 3537.
    const Case cases[] = {
        {2400, 300, 3, 667, 45, 1800, 333, 500, {{787, 697}, {1687, 1597}}},
        // 2.7 m (3123) lies above the bottom of the plot area (3327): the
        // report starts below the graph's image, at m + 340 s.
        {4800, 600, 7, 1157, 86, 3537, 578, 867, {{1437, 1227}, {3537, 3327}}},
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
    // y0 + 16 * h = 1800 + 16 * 45 = 2520.
    EXPECT_EQ(reportLineY(graphPageLayout(2400, 300, plotInputFor(0.7L, 0.5L)), 16), 2520);
}

TEST(GraphPageLayout, GraphPointsAreScaledFromTheTruncatedGraph)
{
    PlotInput in = plotInputFor(0.3355L, 0.5055L);
    in.record.asidePortion = 0.999f;
    const GraphPageLayout layout = graphPageLayout(2400, 300, in);
    const PlotGeometry paper = plotGeometry(in, PlotSurface::Paper);
    EXPECT_EQ(layout.graph.portionLine.from, (Pixel{667 + 3 * 339, 667 + 3 * 10}));
    EXPECT_EQ(layout.graph.curve.beyondLimit.back(), onPage(paper.curve.beyondLimit.back(), 3, 667));
    EXPECT_EQ(layout.graph.grid[0].second, (Pixel{667 + 3 * 340, 667 + 3 * 70}));
    EXPECT_EQ(layout.labels[1].at, (Pixel{667 + 3 * 332, 667 + 3 * 315}));  // "k0"
}

// Printable areas at 300 dpi with the default margins of 10 points.
struct Page {
    const char* name;
    int PW, PH;
};
const Page kA4{"A4", 2395, 3425};
const Page kLetter{"Letter", 2466, 3217};
// The landscape pages have the same two sides with PW and PH changed over.
const Page kA4Landscape{"A4 landscape", 3425, 2395};
const Page kLetterLandscape{"Letter landscape", 3217, 2466};

TEST(GraphPageLayout, OnA4ThePlacementIsTheFormulasWhenTheReportFits)
{
    const PlotInput in = plotInputFor(0.7L, 0.5L);
    const GraphPageLayout plain = graphPageLayout(kA4.PW, 300, in);
    // The longer call also takes PH and a function that gives the number of lines. With 30 lines,
    // 1795 + 30 * 45 = 3145 stays within 3425, so nothing has to move.
    const GraphPageLayout fitted = graphPageLayout(kA4.PW, kA4.PH, 300, in, [](int) { return 30; });
    EXPECT_EQ(fitted.s, 3);
    EXPECT_EQ(fitted.m, 665);
    // top equals m as long as the graph has not been moved up.
    EXPECT_EQ(fitted.top, 665);
    EXPECT_EQ(fitted.y0, 1795);
    EXPECT_EQ(fitted.titleY, 332);
    EXPECT_EQ(fitted.labelY, 498);
    EXPECT_EQ(fitted.graph.frame, plain.graph.frame);
    EXPECT_EQ(fitted.graph.curve.withinLimit, plain.graph.curve.withinLimit);
}

TEST(GraphPageLayout, TheReportStartsBelowTheGraphAndEndsOnThePage)
{
    const PlotInput in = plotInputFor(0.7L, 0.5L);
    struct Case {
        Page page;
        int lines;
    };
    // The report of one to twelve groups and, in portrait, the block under
    // it (as many lines as groups and four more, some groups on two lines);
    // in landscape the block stands beside the report.
    std::vector<Case> cases;
    for (const Page& page : {kA4, kLetter})
        for (int lines : {16 + 1 + 5, 16 + 6 + 12, 16 + 12 + 16, 16 + 12 + 20}) cases.push_back({page, lines});
    for (const Page& page : {kA4Landscape, kLetterLandscape})
        for (int lines : {16 + 1, 16 + 12, 30}) cases.push_back({page, lines});
    for (const auto& [page, lines] : cases) {
        {
            SCOPED_TRACE(std::string(page.name) + ", lines " + std::to_string(lines));
            // The number of lines is fixed here whatever left edge is passed, so each case tests
            // one known length.
            const GraphPageLayout l = graphPageLayout(page.PW, page.PH, 300, in, [&](int) { return lines; });
            // Below the lowest axis labels (8 points, 36 pixels high).
            EXPECT_GE(l.y0, l.top + l.s * 315 + 36);
            EXPECT_GE(l.y0, l.graph.frame.second.y);
            // The last line must end on the page with a quarter of a line to spare.
            EXPECT_LE(l.y0 + lines * l.h + l.h / 4, page.PH);
            // Title and label above the graph, the graph centred across.
            EXPECT_LT(l.titleY, l.labelY);
            EXPECT_LE(l.labelY + 61, l.top);
            EXPECT_EQ(l.graph.frame.first, (Pixel{l.m + 40 * l.s, l.top + 10 * l.s}));
            // The graph's image is 355 s across. The margins left and right of it may differ by
            // one pixel, because an odd remainder is halved in whole numbers: on Letter 2466 -
            // 1065 = 1401 gives 700 and 701.
            EXPECT_NEAR(l.m, page.PW - (l.m + 355 * l.s), 1);
            EXPECT_GE(l.s, 1);
            EXPECT_TRUE(l.fitsPage);
        }
    }
    // A short page keeps the scale while moving the graph up is enough.
    const GraphPageLayout letter = graphPageLayout(kLetter.PW, kLetter.PH, 300, in, [](int) { return 40; });
    EXPECT_EQ(letter.s, 3);
    // The graph gives up space above it before it is made smaller.
    EXPECT_LT(letter.top, letter.m);
}

TEST(GraphPageLayout, APageTooShortForTheLinesSaysSo)
{
    // Sixty lines of 45 pixels need 2700, more than the 2395 of the page even without a graph.
    const GraphPageLayout l = graphPageLayout(kA4Landscape.PW, kA4Landscape.PH, 300, plotInputFor(0.7L, 0.5L),
                                              [](int) { return 60; });
    // The layout is still returned, at the smallest scale, so a caller has to look at this flag to
    // learn that the lines run off the page.
    EXPECT_FALSE(l.fitsPage);
    EXPECT_EQ(l.s, 1);
}

TEST(GraphPageLayout, LinesAreCountedAtTheLeftEdgeOfTheReport)
{
    // Wrapped lines depend on the width left of the report: the count is
    // asked for the margin the page is laid out with.
    std::vector<int> asked;
    const GraphPageLayout l = graphPageLayout(kA4Landscape.PW, kA4Landscape.PH, 300, plotInputFor(0.7L, 0.5L),
                                              [&](int left) {
                                                  // The function may be asked more than once while a
                                                  // layout is sought, since another scale gives
                                                  // another margin. All the margins are kept.
                                                  asked.push_back(left);
                                                  return 40;
                                              });
    ASSERT_FALSE(asked.empty());
    // The margin finally used must be among those asked about, or the lines would have been
    // counted for another width than the one printed.
    EXPECT_NE(std::find(asked.begin(), asked.end(), l.m), asked.end());
}

TEST(GraphPageLayout, TextsAreCentredOnThePrintableWidth)
{
    // (2400 - 901) / 2 is 749.5 and is cut down to 749.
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
        data.plot.record.asidePortion = portion;
        EXPECT_EQ(reportLines(data, ",").at(11).text, std::string("Optimal static portion: ") + text);
    }
}

TEST(ReportLines, StakesPastTheFifthGroupArePrintedToo)
{
    GraphPrintData data = threeGroupRow();
    data.groupCount = 7;
    data.cells.resize(15, "");
    // The seventh stake has its cell at 7 + 7 = 14, past the thirteen cells of the fixture, so the
    // row is lengthened first.
    data.cells[14] = "2,50";
    data.stakes.resize(7);
    data.stakes[6] = 2.5L;
    EXPECT_EQ(reportLines(data, ",").back(), (ReportLine{22, "x7 : 2,50"}));
}

TEST(PrintedVariantLabel, KeepsTheLeadingBlankAndAtMost24Characters)
{
    GraphPrintData data = threeGroupRow();
    data.cells[0] = " A+B+C+D+E+F+G+H+I+J+K+L";
    // The blank, twelve letters and eleven plus signs make exactly 24, so nothing is cut.
    EXPECT_EQ(printedVariantLabel(data), " A+B+C+D+E+F+G+H+I+J+K+L");
    data.cells[0] = " ABCDEFGHIJKL+ABCDEFGHIJKL";
    // 26 characters with the blank, so the last two letters go.
    EXPECT_EQ(printedVariantLabel(data), " ABCDEFGHIJKL+ABCDEFGHIJ");
}

}  // namespace
}  // namespace bexorel
