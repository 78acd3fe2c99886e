// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/bet_block.h"

#include "report/number_format.h"
#include "report/result_rows.h"

namespace bexorel {

namespace {

// The label as stored, without the blank the results table puts before it.
std::string label(const GraphPrintData& data)
{
    if (data.plot.record.label[0] != '\0') return data.plot.record.label;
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
        if (static_cast<int>(groups.size()) >= data.groupCount) break;
        BetGroup group;
        for (const char letter : letters) {
            if (const std::optional<long double> odds = eventLineOdds(letter, data.eventLineProb)) {
                // A name stands between the letter and the odds, two blanks
                // either side: "A  Leeds v Everton, 1  2,4".
                const std::size_t index = static_cast<std::size_t>(letter - 'A');
                const std::string name = index < data.eventNames.size() ? data.eventNames[index] : std::string();
                const std::string sep = name.empty() ? " " : "  " + name + "  ";
                group.eventOdds.push_back(std::string(1, letter) + sep + oddsText(*odds, separator));
                group.legs.push_back({letter, name, oddsText(*odds, separator)});
            }
        }
        group.letters = std::move(letters);
        group.combinedOdds = oddsText(combinedLineOdds(group.letters, data.eventLineProb), separator);
        if (groups.size() < data.stakes.size()) group.stake = centAmount(data.stakes[groups.size()], separator);
        groups.push_back(group);
    }
    return groups;
}

namespace {

// The continuation of a group's line starts with this indent.
constexpr const char* kIndent = "    ";

// A word of a group's line and what stands before it on the same line.
struct Atom {
    std::string text;
    std::string glue;
};

// A part of a group's line kept on one line where it fits: one event
// (letter, name and odds) or the combined odds with the stake; `tail` ends
// the line when the line breaks before it.
struct Unit {
    std::vector<Atom> atoms;
    std::string tail;
    std::string text() const
    {
        std::string t;
        for (const Atom& a : atoms) t += (t.empty() ? std::string() : a.glue) + a.text;
        return t;
    }
};

// The length in bytes of the longest start of `text` (whole UTF-8
// characters, at least one) that fits `room` after `line`.
std::size_t fittingStart(const std::string& line, const std::string& text, int room, const TextWidth& textWidth)
{
    const auto characterEnd = [&text](std::size_t i) {
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
        return i;
    };
    std::size_t fit = characterEnd(1);
    for (std::size_t i = fit; i < text.size();) {
        const std::size_t next = characterEnd(i + 1);
        if (textWidth(line + text.substr(0, next)) > room) break;
        fit = i = next;
    }
    return fit;
}

// The lines of a group within the width. A part goes whole where it fits:
// on the line, else on a new line (the tail of the line before it, the
// part indented); a part wider than a line breaks between its words, and a
// word wider than a line between its characters.
class GroupLines {
public:
    GroupLines(std::string header, int width, const TextWidth& textWidth, std::vector<std::string>& lines)
        : line_(std::move(header)), width_(width), textWidth_(textWidth), lines_(lines)
    {
    }
    void add(const Unit& unit, const std::string& glue, const std::string& reserve)
    {
        const std::string whole = unit.text();
        if (fits(line_ + glue + whole + reserve)) {
            line_ += glue + whole;
            first_ = false;
            return;
        }
        // The first event starts on the header's line.
        if (!first_) {
            breakLine(unit.tail);
            if (fits(line_ + whole + reserve)) {
                line_ += whole;
                first_ = false;
                return;
            }
        }
        for (std::size_t i = 0; i < unit.atoms.size(); ++i) {
            const Atom& a = unit.atoms[i];
            const std::string& before = i == 0 ? (first_ ? glue : std::string()) : a.glue;
            const std::string& after = i + 1 == unit.atoms.size() ? reserve : std::string();
            if (fits(line_ + before + a.text + after)) {
                line_ += before + a.text;
                continue;
            }
            // A word wider than a whole line starts where the line stands.
            const std::string firstCharacter = a.text.substr(0, fittingStart({}, a.text, 0, textWidth_));
            if (fits(kIndent + a.text + after) || !fits(line_ + before + firstCharacter)) {
                if (line_ != kIndent) breakLine({});
            } else {
                line_ += before;
            }
            std::string rest = a.text;
            while (!fits(line_ + rest + after) && rest.size() > 1) {
                const std::size_t cut = fittingStart(line_, rest, width_, textWidth_);
                if (cut >= rest.size()) break;
                line_ += rest.substr(0, cut);
                breakLine({});
                rest.erase(0, cut);
            }
            line_ += rest;
        }
        first_ = false;
    }
    void end() { lines_.push_back(line_); }

private:
    bool fits(const std::string& text) const { return textWidth_(text) <= width_; }
    void breakLine(const std::string& tail)
    {
        lines_.push_back(line_ + tail);
        line_ = kIndent;
    }

    std::string line_;
    int width_;
    const TextWidth& textWidth_;
    std::vector<std::string>& lines_;
    bool first_ = true;
};

// The words of a name.
std::vector<std::string> wordsOf(const std::string& name)
{
    std::vector<std::string> words;
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t blank = name.find(' ', at);
        const std::size_t stop = blank == std::string::npos ? name.size() : blank;
        if (stop > at) words.push_back(name.substr(at, stop - at));
        at = stop + 1;
    }
    return words;
}

// A line of words within the width, broken between its words.
void wrapWords(const std::string& text, int width, const TextWidth& textWidth, std::vector<std::string>& lines)
{
    const std::vector<std::string> words = wordsOf(text);
    GroupLines out(words.empty() ? std::string() : words.front(), width, textWidth, lines);
    for (std::size_t w = 1; w < words.size(); ++w) out.add(Unit{{{words[w], ""}}, ""}, " ", "");
    out.end();
}

// A group's line: the events joined by " x ", each with its name two blanks
// from its letter and its odds ("D  Porto v Braga  1,7"), then the combined
// odds and the stake.
void layOutGroup(const BetGroup& g, std::size_t j, int width, const TextWidth& textWidth,
                 std::vector<std::string>& lines)
{
    std::vector<Unit> units;
    for (const BetLeg& leg : g.legs) {
        const std::string letter(1, leg.letter);
        const std::vector<std::string> words = wordsOf(leg.name);
        Unit unit{{}, units.empty() ? "" : " \u00d7"};
        if (words.empty()) {
            unit.atoms.push_back({letter + " " + leg.odds, ""});
        } else {
            unit.atoms.push_back({letter + "  " + words[0], ""});
            for (std::size_t w = 1; w < words.size(); ++w) unit.atoms.push_back({words[w], " "});
            unit.atoms.push_back({leg.odds, "  "});
        }
        units.push_back(std::move(unit));
    }
    units.push_back({{{"= " + g.combinedOdds + ", stake " + g.stake, ""}}, ""});
    GroupLines out("x" + std::to_string(j + 1) + " " + g.letters + ":", width, textWidth, lines);
    for (std::size_t u = 0; u < units.size(); ++u) {
        const bool event = u + 1 < units.size();
        const std::string glue = event && u > 0 ? " \u00d7 " : " ";
        // Room for the mark that ends the line before the next event.
        const std::string reserve = u + 2 < units.size() ? units[u + 1].tail : std::string();
        out.add(units[u], glue, reserve);
    }
    out.end();
}

}  // namespace

std::vector<std::string> betBlockLines(const GraphPrintData& data, std::string_view separator,
                                       const std::string& printedAt, int width,
                                       const TextWidth& textWidth)
{
    std::vector<std::string> lines{"", "Bets (Line odds):"};
    const std::vector<BetGroup> groups = betGroups(data, separator);
    for (std::size_t j = 0; j < groups.size(); ++j) {
        // The events joined by " x ", then the combined odds and the stake;
        // a line too wide breaks before an event, between the words of a
        // name, before the odds or before the combined odds, and goes on
        // indented, so that every figure stays within the width.
        layOutGroup(groups[j], j, width, textWidth, lines);
    }
    wrapWords("x0 kept aside: " + centAmount(data.aside, separator), width, textWidth, lines);
    lines.push_back("");
    wrapWords(std::string(data.mode == StakingMode::Kelly ? "Kelly" : "Regular") + " mode, " +
                  (data.runStopped ? "a stopped run, " : "") + "printed " + printedAt,
              width, textWidth, lines);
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
