// SPDX-License-Identifier: GPL-3.0-or-later
// The block of the graph print-out that a bet can be placed from: each group
// with its events' Line odds, its combined Line odds and its stake, the
// amount kept aside, then the mode and when the page was printed. The
// amounts are those of the run that made the table, to the cent. Plain C++.
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/graph_types.h"

namespace bexorel {

// One event of a group: its letter, its name (may be empty) and its Line odds.
struct BetLeg {
    char letter = 'A';
    std::string name;
    std::string odds;  // "1,7"
};

// One group of the variant, as the block lists it.
struct BetGroup {
    std::string letters;                 // "BD"
    std::vector<std::string> eventOdds;  // "B 2,05", "D  Porto v Braga  1,7"
    std::vector<BetLeg> legs;            // the same events in parts
    std::string combinedOdds;            // "3,485"
    std::string stake;                   // to the cent: "920,34"
};

// The groups of the current row, in the order of the label and of the
// stake columns.
std::vector<BetGroup> betGroups(const GraphPrintData& data, std::string_view separator);

// The width of a text in printer pixels, in the report's font.
using TextWidth = std::function<int(const std::string&)>;

// The block's lines, one text per report line ("" for an empty line), each
// at most `width` wide where a break between two events makes it so.
std::vector<std::string> betBlockLines(const GraphPrintData& data, std::string_view separator,
                                       const std::string& printedAt, int width,
                                       const TextWidth& textWidth);

// Where the block stands on the page: its left edge, the report line slot of
// its first line, and its lines.
struct BetBlockPlacement {
    int x = 0;
    int firstLine = 0;
    std::vector<std::string> lines;
    // The line slots the report and the block take together.
    int lineCount(int reportLineCount) const
    {
        return std::max(reportLineCount, firstLine + static_cast<int>(lines.size()));
    }
};

// What the block is placed for: the report's left edge and line count, the
// printable width, and the texts of the block.
struct BetBlockPage {
    const GraphPrintData& data;
    std::string_view separator;
    std::string printedAt;
    int PW = 0;
    int reportLineCount = 0;  // slots k = 0 .. count - 1
    int reportWidth = 0;      // of the widest report line
    TextWidth textWidth;
};

// Under the report, from the slot after its last line, as wide as the page.
BetBlockPlacement betBlockBelow(const BetBlockPage& page, int left);

// Beside the report, from its first line, one wide blank right of the widest
// report line; none when fewer than 36 digits fit there.
std::optional<BetBlockPlacement> betBlockBeside(const BetBlockPage& page, int left);

}  // namespace bexorel
