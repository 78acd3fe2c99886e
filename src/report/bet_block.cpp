// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/bet_block.h"

#include "report/number_format.h"
#include "report/result_rows.h"

namespace bexorel {

namespace {

// The label as stored, without the blank the results table puts before it.
std::string label(const GraphPrintData& data)
{
    // The table cell is read only when the plot carries no label. A cell of nothing but blanks has
    // to give an empty text here, since substr at npos would throw.
    if (!data.plot.label.empty()) return data.plot.label;
    std::string text = data.cell(0);
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

// Six significant digits show typed odds such as 2.375 whole.
std::string oddsText(long double odds, std::string_view separator)
{
    return formatGeneral(odds, 6, separator);
}

}  // namespace

std::vector<BetGroup> betGroups(const GraphPrintData& data, std::string_view separator)
{
    std::vector<BetGroup> groups;
    const std::string text = label(data);
    for (std::string& letters : labelGroups(text)) {
        // The label may hold more groups than the run had; those past groupCount are dropped.
        if (static_cast<int>(groups.size()) >= data.groupCount) break;
        BetGroup group;
        for (const char letter : letters) {
            // A letter without odds gets no entry in eventOdds but stays in the group's letters.
            if (const std::optional<long double> odds = eventLineOdds(letter, data.eventLineProb)) {
                // A name stands between the letter and the odds, two blanks
                // either side: "A  Leeds v Everton, 1  2,4".
                const std::size_t index = static_cast<std::size_t>(letter - 'A');
                // An event past the end of the names counts as unnamed and gets a single blank, as
                // in "B 2,05".
                const std::string name = index < data.eventNames.size() ? data.eventNames[index] : std::string();
                const std::string sep = name.empty() ? " " : "  " + name + "  ";
                group.eventOdds.push_back(std::string(1, letter) + sep + oddsText(*odds, separator));
            }
        }
        // The letters are moved only after the loop over them has ended; from here on they are
        // read from the group.
        group.letters = std::move(letters);
        group.combinedOdds = oddsText(combinedLineOdds(group.letters, data.eventLineProb), separator);
        // Until the push below, the size of groups is still this group's own index, so it picks
        // the matching stake. The stake stays empty when there are fewer stakes than groups.
        if (groups.size() < data.stakes.size()) group.stake = centAmount(data.stakes[groups.size()], separator);
        groups.push_back(group);
    }
    return groups;
}

std::vector<std::string> betBlockLines(const GraphPrintData& data, std::string_view separator,
                                       const std::string& printedAt, int width,
                                       const TextWidth& textWidth)
{
    // The block opens with an empty line to part it from the report above; betBlockBeside relies
    // on it being the first entry and erases it.
    std::vector<std::string> lines{"", "Bets (Line odds):"};
    const std::vector<BetGroup> groups = betGroups(data, separator);
    for (std::size_t j = 0; j < groups.size(); ++j) {
        const BetGroup& g = groups[j];
        // The events joined by " x ", then the combined odds and the stake;
        // a line too wide breaks before an event or before the combined odds
        // and goes on indented.
        std::string line = "x" + std::to_string(j + 1) + " " + g.letters + ":";
        // Each piece carries its own leading joiner, so it can be measured and appended as it
        // stands.
        std::vector<std::string> pieces;
        for (std::size_t i = 0; i < g.eventOdds.size(); ++i)
            pieces.push_back((i ? " \u00d7 " : " ") + g.eventOdds[i]);
        pieces.push_back(" = " + g.combinedOdds + ", stake " + g.stake);
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            // The first event stays with its heading whatever its width, and a piece too wide for
            // a line of its own is not split further.
            if (i > 0 && textWidth(line + pieces[i]) > width) {
                // Before an event the multiplication sign stays at the end of the broken line;
                // before the last piece, the combined odds, there is none to leave.
                if (i + 1 < pieces.size()) line += " \u00d7";
                lines.push_back(line);
                // The joiner is four bytes in UTF-8, as the sign takes two, while the combined
                // odds start with one blank. So "x1 BD: B 2,05 ×" goes on as "    D 1,7 = 3,485,
                // stake 920,34".
                const std::size_t skip = pieces[i].rfind(" \u00d7 ", 0) == 0 ? 4 : 1;
                line = "    " + pieces[i].substr(skip);
            } else {
                line += pieces[i];
            }
        }
        lines.push_back(line);
    }
    lines.push_back("x0 kept aside: " + centAmount(data.aside, separator));
    lines.push_back("");
    lines.push_back(std::string(data.mode == StakingMode::Kelly ? "Kelly" : "Regular") + " mode, " +
                    (data.runStopped ? "a stopped run, " : "") + "printed " + printedAt);
    return lines;
}

BetBlockPlacement betBlockBelow(const BetBlockPage& page, int left)
{
    // Report slots count from 0, so the line count is itself the first free slot.
    return {left, page.reportLineCount,
            betBlockLines(page.data, page.separator, page.printedAt, page.PW - left, page.textWidth)};
}

std::optional<BetBlockPlacement> betBlockBeside(const BetBlockPage& page, int left)
{
    const int x = left + page.reportWidth + page.textWidth("MM");
    const int width = page.PW - x;
    // A width that is too small, or negative because the report fills the page, ends here before
    // any line is built.
    if (width < page.textWidth(std::string(36, '0'))) return std::nullopt;
    std::vector<std::string> lines =
        betBlockLines(page.data, page.separator, page.printedAt, width, page.textWidth);
    lines.erase(lines.begin());  // no blank line above it
    return BetBlockPlacement{x, 0, std::move(lines)};
}

}  // namespace bexorel
