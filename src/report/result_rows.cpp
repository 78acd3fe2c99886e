// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/result_rows.h"

#include <cstring>

#include "report/number_format.h"

namespace bexorel {

namespace {
// Turns variant records into the text cells of the results table. A display starts with the
// counter; once results are ready, showResults hands the records from the first on to
// buildResultRow, which formats the figures and takes the stakes from groupStakes, and that
// multiplies stakeUnit by each group's Line product. The events and the fund are passed along as
// arguments, so the amounts can belong to other inputs than the engine holds now.
constexpr const char* kPastRoundCapText = ">1E4";
}  // namespace

ResultRow resultsHeader(const std::string& reliableRoundsHeader)
{
    ResultRow h = {"   Results", "    p", reliableRoundsHeader, " R ave", " Z suc", " Z ave", "    L"};
    // The columns 7 to 12 get the headings x0 to x5.
    for (int c = kAsideColumn; c < kResultColumns; ++c) h.push_back("   x" + std::to_string(c - kAsideColumn));
    return h;
}

float stakeUnit(const VariantRecord& rec, long double fund) { return stakeUnit(rec.asidePortion, rec.lineSum, fund); }

float stakeUnit(float asidePortion, float lineSum, long double fund)
{
    return static_cast<float>((1 - static_cast<long double>(asidePortion)) * fund / lineSum);
}

std::vector<GroupStake> groupStakes(const VariantRecord& rec, const EventTable& events, long double fund)
{
    const float S = stakeUnit(rec, fund);
    std::vector<GroupStake> out;
    for (std::string& letters : labelGroups(rec.label)) {
        // The product must be taken before the letters are moved into the result below.
        const long double stake = static_cast<long double>(S) * groupLineProduct(letters, events);
        out.push_back({std::move(letters), stake});
    }
    return out;
}

std::string centAmount(long double amount, std::string_view separator)
{
    // More digits than any amount has before its point.
    constexpr int kAllDigits = 99;
    return formatFixed(amount, kAllDigits, 2, separator);
}

ResultRow buildResultRow(const VariantRecord& rec, const EventTable& events, long double fund,
                         std::string_view sep)
{
    ResultRow row(kResultColumns);
    row[0] = std::string(" ") + rec.label;
    row[1] = formatFixed(rec.winProb, 3, 3, sep);
    row[2] = pastRoundCap(rec.reliableRounds) ? kPastRoundCapText : formatGeneral(rec.reliableRounds, 4, sep);
    // A negative average stands for no value and leaves the cell blank.
    if (rec.averageRounds < 0)
        row[3] = "";
    else
        row[3] = pastRoundCap(rec.averageRounds) ? kPastRoundCapText : formatGeneral(rec.averageRounds, 4, sep);
    row[4] = formatGeneral(rec.successGrowth, 4, sep);
    row[5] = formatGeneral(rec.averageGrowth, 4, sep);
    row[6] = formatGeneral(1 / static_cast<long double>(rec.lineSum), 4, sep);
    row[kAsideColumn] = formatFixed(asideAmount(rec, fund), 5, 2, sep);

    const std::vector<GroupStake> stakes = groupStakes(rec, events, fund);
    // Thirteen cells hold five stakes; a sixth group widens the row to 14, while fewer groups
    // leave empty cells at the end.
    if (kFirstStakeColumn + stakes.size() > row.size()) row.resize(kFirstStakeColumn + stakes.size());
    for (std::size_t g = 0; g < stakes.size(); ++g)
        row[kFirstStakeColumn + g] = formatFixed(stakes[g].stake, 4, 2, sep);
    return row;
}

ResultsDisplay showResults(const Engine& engine, std::string_view sep, int maxRows)
{
    return showResults(engine, engine.events(), engine.params().fund, sep, maxRows);
}

ResultsDisplay showResults(const Engine& engine, const EventTable& events, long double fund,
                           std::string_view sep, int maxRows)
{
    ResultsDisplay out;
    out.counterText = std::to_string(engine.state().variantsTried);
    if (!engine.state().resultsReady) return out;
    out.shown = true;
    const VariantTable& table = engine.table();
    const std::uint32_t count = table.variantCount;
    out.gridDataRows = count > kMaxResultRows  ? kMaxResultRows
                       : count < kMinResultRows ? kMinResultRows
                                                : static_cast<int>(count);
    std::uint32_t fill = count < static_cast<std::uint32_t>(maxRows < 0 ? 0 : maxRows)
                             ? count
                             : static_cast<std::uint32_t>(maxRows);
    out.rows.reserve(fill);
    for (std::uint32_t r = 1; r <= fill; ++r)
        out.rows.push_back(buildResultRow(table[r], events, fund, sep));
    return out;
}

}  // namespace bexorel
