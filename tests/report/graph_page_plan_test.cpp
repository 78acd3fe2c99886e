// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/graph_page_plan.h"

#include <gtest/gtest.h>

#include "report/graph_fixtures.h"

namespace bexorel {
namespace {

using test::singleGroupsRow;
using test::threeGroupRow;

// About the report font's width at 300 dpi: 20 pixels a character.
int twentyPerCharacter(const std::string& text)
{
    // A byte of the form 10xxxxxx only continues a UTF-8 character, so it is not counted: a
    // two-byte letter is 20 pixels wide, not 40.
    int characters = 0;
    for (unsigned char c : text) characters += (c & 0xC0) != 0x80;
    return 20 * characters;
}

// The cut text with its "~" fills the width: at 100 pixels it keeps 4 characters and the mark
// makes 5. The width has to be at least 20, or the count turns negative before the cast.
std::string cutTo(const std::string& text, int width) { return text.substr(0, static_cast<std::size_t>(width / 20 - 1)) + "~"; }

// The separator, the time and both text callbacks are fixed here, so a plan depends only on the
// data, the page size and dpiY, and exact pixel values can be expected.
GraphPagePlan planFor(const GraphPrintData& data, int PW, int PH, int dpiY = 300)
{
    return graphPagePlan(PW, PH, dpiY, GraphPageTexts{data, ",", "2026-12-25 22:41 UTC", twentyPerCharacter, cutTo});
}

// Printable areas at 300 dpi with the default margins of 10 points.
struct Page {
    const char* name;
    int PW, PH;
};
// Ten points are about 42 pixels at 300 dpi, so Letter, 2550 pixels wide, keeps 2466. The
// landscape entries swap the two numbers of the portrait ones.
constexpr Page kPages[] = {
    {"A4", 2395, 3425}, {"Letter", 2466, 3217}, {"A4 landscape", 3425, 2395}, {"Letter landscape", 3217, 2466}};

TEST(GraphPagePlan, APortraitPageOfFewGroupsIsThePageAsItWas)
{
    // At scale 3 the graph is 3 * 355 = 1065 pixels wide, and (2395 - 1065) / 2 = 665 centres it.
    // The report and the block start at that same column.
    const GraphPagePlan plan = planFor(threeGroupRow(), 2395, 3425);
    EXPECT_EQ(plan.layout.s, 3);
    EXPECT_EQ(plan.layout.m, 665);
    EXPECT_EQ(plan.layout.top, 665);
    EXPECT_EQ(plan.layout.y0, 1795);
    EXPECT_EQ(plan.reportX, 665);
    EXPECT_EQ(plan.pages, 1);
    ASSERT_EQ(plan.block.size(), 1u);
    // Under the report's last line (k 18), from slot 19 on.
    EXPECT_EQ(plan.block[0].x, 665);
    EXPECT_EQ(plan.block[0].y, reportLineY(plan.layout, 19));
    // The heading is the second line here, while on a page of its own the block begins with it.
    EXPECT_EQ(plan.block[0].lines[1], "Bets (Line odds):");
}

TEST(GraphPagePlan, TheGraphStaysReadableAndEveryLineOnItsPage)
{
    for (const Page& page : kPages) {
        for (const int groups : {1, 7, 12}) {
            SCOPED_TRACE(testing::Message() << page.name << ", " << groups << " groups");
            const GraphPagePlan plan = planFor(singleGroupsRow(groups), page.PW, page.PH);
            EXPECT_TRUE(plan.fitsPage);
            // The lower bound is the readable scale, not a fixed number, so a plan may enlarge the
            // graph but not shrink it to make room for the text.
            EXPECT_GE(plan.layout.s, readableGraphScale(page.PW, 300));
            const GraphPageLayout& l = plan.layout;
            const int graphRight = l.m + 355 * l.s, graphBottom = l.top + graphImageHeight(l.s, 300);
            // The report under the graph, within the page.
            EXPECT_GE(l.y0, graphBottom);
            // reportLineY gives the top of a line, so one line height is added to reach its lower
            // edge. This takes the last report line to be the lowest.
            EXPECT_LE(reportLineY(l, plan.report.back().k) + l.h, page.PH);
            for (const ReportLine& line : plan.report)
                EXPECT_LE(plan.reportX + twentyPerCharacter(line.text), page.PW) << line.text;
            // The block clear of the graph and of the report, within its page.
            for (const TextColumn& c : plan.block) {
                const int bottom = c.y + static_cast<int>(c.lines.size()) * l.h;
                EXPECT_LE(bottom, page.PH);
                // A column is as wide as its widest line, so the right edge is the maximum over
                // its lines.
                int right = c.x;
                for (const std::string& line : c.lines) right = std::max(right, c.x + twentyPerCharacter(line));
                EXPECT_LE(right, page.PW);
                // Only the first page, number 0, holds the graph and the report. A column on a
                // later page has just the page edges to respect, which are checked above.
                if (c.page != 0) continue;
                const bool besideGraph = c.x >= graphRight;
                const bool underGraph = c.y >= l.y0;
                EXPECT_TRUE(besideGraph || underGraph);
                // A column that starts beside the graph may run down past l.y0, into the rows of
                // the report. Then it must also start to the right of the widest report line, or
                // the two texts would overlap.
                if (besideGraph && c.y < l.y0) {
                    int reportRight = 0;
                    for (const ReportLine& line : plan.report)
                        reportRight = std::max(reportRight, plan.reportX + twentyPerCharacter(line.text));
                    // Beside the report too where it reaches down to it.
                    if (bottom > l.y0) {
                        EXPECT_GE(c.x, reportRight);
                    }
                }
            }
        }
    }
}

TEST(GraphPagePlan, SevenGroupsOnA4LandscapeKeepAGraphOfThreeInches)
{
    const GraphPagePlan plan = planFor(singleGroupsRow(7), 3425, 2395);
    // Scale 3 makes the graph 1065 pixels wide, about 3.5 inches at 300 dpi.
    EXPECT_GE(plan.layout.s, 3);
    EXPECT_EQ(plan.pages, 1);
    ASSERT_EQ(plan.block.size(), 1u);
    // Sharing the report's left edge would mean the block went below it, so a larger x shows that
    // it was placed to the side.
    EXPECT_GT(plan.block[0].x, plan.reportX);
}

TEST(GraphPagePlan, ABlockThatFitsNowhereGoesToASecondPage)
{
    // A narrow, tall page: no room beside the graph, none under the report.
    const GraphPagePlan plan = planFor(singleGroupsRow(12), 1300, 2300);
    EXPECT_EQ(plan.pages, 2);
    // fitsPage stays true with two pages: moving the block to another page is a valid plan.
    EXPECT_TRUE(plan.fitsPage);
    EXPECT_GE(plan.layout.s, readableGraphScale(1300, 300));
    ASSERT_EQ(plan.block.size(), 1u);
    // Pages count from 0, so 1 is the second page.
    EXPECT_EQ(plan.block[0].page, 1);
    EXPECT_EQ(plan.block[0].y, plan.layout.top);
    EXPECT_EQ(plan.block[0].lines.front(), "Bets (Line odds):");
    // A search with rfind at position 0 can match only at the very start, so this compares the
    // beginning of the line and leaves the printing time after it open.
    EXPECT_EQ(plan.block[0].lines.back().rfind("Regular mode, printed", 0), 0u);
}

TEST(TextColumns, ColumnsOfTheirCountSideBySideAndNoContinuedLineOnTop)
{
    const std::vector<std::string> lines{"a", "bb", "ccc", "    cc", "d", "e"};
    const std::vector<TextColumn> columns = textColumns(lines, 3, {100, 50}, 40, twentyPerCharacter);
    ASSERT_EQ(columns.size(), 3u);
    // Six lines in three columns would be two each, but the indented line continues "ccc" and may
    // not open the third column. The second column therefore takes three lines and leaves one for
    // the last.
    EXPECT_EQ(columns[0].lines, (std::vector<std::string>{"a", "bb"}));
    EXPECT_EQ(columns[1].lines, (std::vector<std::string>{"ccc", "    cc", "d"}));
    EXPECT_EQ(columns[2].lines, (std::vector<std::string>{"e"}));
    // Each column starts after the widest line of the one before plus the gap of 40: "bb" is 40
    // pixels wide, and "    cc" with its blanks is 120.
    EXPECT_EQ(columns[1].x, 100 + 40 + 40);
    EXPECT_EQ(columns[2].x, 180 + 120 + 40);
    for (const TextColumn& c : columns) EXPECT_EQ(c.y, 50);
}

TEST(ReadableGraphScale, LabelsFourteenPointsApartOrTheWidthsScale)
{
    // Fourteen points are 58.3 pixels at 300 dpi, and twice as many at each doubled resolution, so
    // the scale doubles along with the page width.
    EXPECT_EQ(readableGraphScale(2395, 300), 2);
    EXPECT_EQ(readableGraphScale(4792, 600), 4);
    EXPECT_EQ(readableGraphScale(9584, 1200), 8);
    // A page too narrow for that: the scale of its width.
    EXPECT_EQ(readableGraphScale(1000, 300), 1);
}

}  // namespace
}  // namespace bexorel
