// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/bet_block.h"

#include <gtest/gtest.h>

#include "report/graph_fixtures.h"

namespace bexorel {
namespace {

using test::threeGroupRow;

// Events A to D at Line odds 2.4, 2.05, 3.4 and 1.7, as a run stores them.
GraphPrintData demoRow()
{
    GraphPrintData data = threeGroupRow();
    data.eventLineProb = {1 / 2.4L, 1 / 2.05L, 1 / 3.4L, 1 / 1.7L};
    test::setLabel(data.plot, "A+B+CD");
    return data;
}

// Every character 10 pixels wide.
int tenPerCharacter(const std::string& text)
{
    int characters = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so the two bytes
    // of "×" come to one character of 10 pixels.
    for (unsigned char c : text) characters += (c & 0xC0) != 0x80;
    return 10 * characters;
}

TEST(BetGroups, LettersOddsCombinedOddsAndStakeOfEachGroup)
{
    const std::vector<BetGroup> groups = betGroups(demoRow(), ",");
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].letters, "A");
    EXPECT_EQ(groups[0].eventOdds, std::vector<std::string>{"A 2,4"});
    EXPECT_EQ(groups[0].combinedOdds, "2,4");
    EXPECT_EQ(groups[0].stake, "50,00");
    EXPECT_EQ(groups[2].letters, "CD");
    EXPECT_EQ(groups[2].eventOdds, (std::vector<std::string>{"C 3,4", "D 1,7"}));
    // 3.4 * 1.7 = 5.78: the odds of a group are multiplied.
    EXPECT_EQ(groups[2].combinedOdds, "5,78");
    EXPECT_EQ(groups[2].stake, "10,00");
}

TEST(BetGroups, TheLabelCellServesWhenNoLabelIsGivenAndStakesPastTheFifthCount)
{
    GraphPrintData data = demoRow();
    test::setLabel(data.plot, "");
    data.cells[0] = " A+B+C+D+E+F+G";
    data.groupCount = 7;
    data.eventLineProb.resize(7, 0.5L);
    data.cells.resize(15, "");
    data.cells[14] = "2,50";
    data.stakes.resize(7);
    data.stakes[6] = 2.5L;
    const std::vector<BetGroup> groups = betGroups(data, ",");
    ASSERT_EQ(groups.size(), 7u);
    EXPECT_EQ(groups[6].letters, "G");
    EXPECT_EQ(groups[6].eventOdds, std::vector<std::string>{"G 2"});
    EXPECT_EQ(groups[6].stake, "2,50");
}

TEST(BetBlockLines, OneLinePerGroupThenTheModeAndTheTimeOfPrinting)
{
    GraphPrintData data = demoRow();
    data.mode = StakingMode::Kelly;
    const std::vector<std::string> expected{
        "",
        "Bets (Line odds):",
        "x1 A: A 2,4 = 2,4, stake 50,00",
        "x2 B: B 2,05 = 2,05, stake 30,00",
        "x3 CD: C 3,4 \u00d7 D 1,7 = 5,78, stake 10,00",
        "x0 kept aside: 20,00",
        "",
        "Kelly mode, printed 22.12.26 07:30",
    };
    // A width of 10000 is room for 1000 characters, so no line has to break and the wording is
    // tested alone.
    EXPECT_EQ(betBlockLines(data, ",", "22.12.26 07:30", 10000, tenPerCharacter), expected);
    data.mode = StakingMode::Regular;
    EXPECT_EQ(betBlockLines(data, ",", "now", 10000, tenPerCharacter).back(), "Regular mode, printed now");
}

TEST(BetBlockLines, AWideGroupBreaksBetweenEventsWithinTheWidth)
{
    GraphPrintData data = demoRow();
    test::setLabel(data.plot, "ABCD");
    data.groupCount = 1;
    const int width = 260;  // 26 characters
    const std::vector<std::string> lines = betBlockLines(data, ".", "now", width, tenPerCharacter);
    const std::vector<std::string> groupLines(lines.begin() + 2, lines.end() - 3);
    ASSERT_GT(groupLines.size(), 1u);
    EXPECT_EQ(groupLines.front(), "x1 ABCD: A 2.4 \u00d7 B 2.05 \u00d7");
    EXPECT_EQ(groupLines.back(), "    = 28.4376, stake 50.00");
    std::string all;
    for (const std::string& line : groupLines) {
        EXPECT_LE(tenPerCharacter(line), width) << line;
        all += line;
    }
    for (const char* odds : {"A 2.4", "B 2.05", "C 3.4", "D 1.7", "= 28.4376"})
        EXPECT_NE(all.find(odds), std::string::npos) << odds;
}

TEST(BetBlockLines, NamesWiderThanTheLineBreakBetweenWordsThenCharactersAndKeepEveryOdds)
{
    // Names of 60 characters, B's one word; 26 to 60 characters a line.
    GraphPrintData data = test::longNamesRow("ABC+D", "B");
    for (const int characters : {26, 40, 60}) {
        SCOPED_TRACE(characters);
        const int width = 10 * characters;
        const std::vector<std::string> lines = betBlockLines(data, ",", "2026-12-25 22:41 UTC", width, tenPerCharacter);
        std::string all;
        for (const std::string& line : lines) {
            EXPECT_LE(tenPerCharacter(line), width) << line;
            all += line + "\n";
        }
        // Read back without blanks and line ends: the words joined again
        // where they broke.
        std::string joined;
        for (const char c : all)
            if (c != ' ' && c != '\n') joined += c;
        for (const char* leg : {"(A)1,5\u00d7B", "Bundesliga(B)1,75\u00d7C", "(C)2=5,25,stake1,25", "(D)2,25=2,25",
                                "Regularmode,printed2026-12-2522:41UTC"})
            EXPECT_NE(joined.find(leg), std::string::npos) << leg << "\n" << all;
    }
}

TEST(BetBlockPlacement, UnderTheReportOrBesideItWhereThePageIsWide)
{
    const GraphPrintData data = demoRow();
    // Report lines 0 to 18 at x = 600, the widest 500 pixels.
    BetBlockPage page{data, ",", "now", 2400, 19, 500, tenPerCharacter};
    const BetBlockPlacement below = betBlockBelow(page, 600);
    EXPECT_EQ(below.x, 600);
    EXPECT_EQ(below.firstLine, 19);
    EXPECT_EQ(below.lines.size(), 8u);
    EXPECT_EQ(below.lineCount(19), 27);

    // Beside: 600 + 500 + two letters; 36 digits need 360 pixels.
    page.PW = 1120 + 359;
    // One pixel short of the 360 needed, so there is no placement at all and the caller must use
    // the one below.
    EXPECT_FALSE(betBlockBeside(page, 600));
    page.PW = 1120 + 360;
    const std::optional<BetBlockPlacement> beside = betBlockBeside(page, 600);
    ASSERT_TRUE(beside);
    EXPECT_EQ(beside->x, 1120);
    EXPECT_EQ(beside->firstLine, 0);
    // Beside the report the block starts at the top, so the blank line that parts it from the
    // report is left out.
    EXPECT_EQ(beside->lines.front(), "Bets (Line odds):");
    // The block ends before the report does, so the page still needs the report's 19 lines.
    EXPECT_EQ(beside->lineCount(19), 19);
    for (const std::string& line : beside->lines) EXPECT_LE(tenPerCharacter(line), 360) << line;
}

}  // namespace
}  // namespace bexorel
