// SPDX-License-Identifier: GPL-3.0-or-later
#include "check/compare_text.h"

#include <algorithm>
#include <functional>

#include "report/json_text.h"

namespace bexorel {
namespace {

std::string roundsCell(Rounds r, bool forReading) { return r < 0 ? (forReading ? "-" : "null") : std::to_string(r); }

std::string shareCell(const Estimate& e, bool forReading)
{
    return forReading ? checkPercent(e.value) : checkNumber(e.value, 12);
}

std::string modeName(StakingMode m) { return m == StakingMode::Kelly ? "kelly" : "regular"; }
std::string ruleName(AtMinimum a) { return a == AtMinimum::Raise ? "raise" : "stop"; }

}  // namespace

const std::vector<CompareColumn>& compareColumns()
{
    static const std::vector<CompareColumn> columns = {
        {"row", "Row", "The row's place in the table"},
        {"label", "Variant", "The variant's groups"},
        {"tableRounds", "R", "The table's R: the model's rounds for the confidence"},
        {"modelRounds", "Model", "The model's round counted exactly: rounds to reach the target with the confidence"},
        {"reachStop", "Stop", "Real round: share of paths that reach the target within the horizon when a path stops at the minimum stake"},
        {"reachRaise", "Raise", "Real round: share of paths that reach the target within the horizon when stakes are raised to the minimum"},
        {"reachWithinR", "Within R", "Real round, the rule chosen: share of paths that reach the target within the table's R"},
        {"roundsForConfidence", "Rounds", "Real round, the rule chosen: rounds by which the share of paths at the target reaches the confidence"},
        {"medianRounds", "Median", "Real round, the rule chosen: rounds by which half the paths are at the target"},
        {"stoppedAtMinimum", "Stopped", "Real round, the rule chosen: share of paths that end at the minimum stake"},
        {"largestFallMedian", "Fall", "Real round, the rule chosen: median over all paths of the largest fall from a peak"},
        {"breakEvenFactor", "Break-even", "The factor of the Fair probabilities at which the real round stops growing; near 1 is fragile"},
        {"reachLessLikely", "-2 %", "Real round, the rule chosen: share reached with every Fair probability 2 % less likely"},
    };
    return columns;
}

std::string compareCell(const CompareResults& results, std::size_t r, std::size_t c, bool forReading)
{
    if (c == 0) return std::to_string(r + 1);
    if (r >= results.rows.size()) return {};
    const CompareRow& row = results.rows[r];
    if (c == 1) return row.label;
    if (!results.done[r]) return {};
    switch (c) {
    case 2:
        return checkNumber(row.tableRounds, 6);
    case 3:
        return roundsCell(row.modelRounds, forReading);
    case 4:
        return shareCell(row.reachStop, forReading);
    case 5:
        return shareCell(row.reachRaise, forReading);
    case 6:
        return shareCell(row.reachWithinR, forReading);
    case 7:
        return roundsCell(row.roundsForConfidence.value, forReading);
    case 8:
        return roundsCell(row.medianRounds.value, forReading);
    case 9:
        return shareCell(row.stoppedAtMinimum, forReading);
    case 10:
        return shareCell(row.largestFallMedian, forReading);
    case 11:
        return row.breakEvenFactor < 0 ? (forReading ? "none" : "null") : checkNumber(row.breakEvenFactor, forReading ? 4 : 15);
    case 12:
        return row.lessLikelyPaths == 0 ? (forReading ? "-" : "null") : shareCell(row.reachLessLikely, forReading);
    default:
        return {};
    }
}

namespace {

// The settings in two parts: the paths, and the rule and horizon.
std::string pathsText(const CheckSettings& s)
{
    const std::uint64_t less = std::min(s.sensitivityPaths, s.paths);
    return std::to_string(s.paths) + " paths a row (" + std::to_string(less) + " at factor " +
           checkNumber(kCompareFactor, 4) + "), seed " + std::to_string(s.seed) + ", stake unit " +
           checkNumber(s.stakeUnit, 10);
}

std::string ruleText(const CheckSettings& s)
{
    return "the figures beside Stop and Raise under " + ruleName(s.atMinimum) + ", horizon " +
           (s.horizon > 0 ? std::to_string(s.horizon) + " rounds" : std::string("four times each row's R, at least 100"));
}

}  // namespace

std::string compareSettingsText(const CompareResults& results)
{
    return pathsText(results.settings) + ", " + ruleText(results.settings);
}

std::string compareText(const CheckRun& run, const CompareResults& results, CheckTextFormat format)
{
    const std::vector<CompareColumn>& columns = compareColumns();
    const std::size_t n = results.rows.size();
    const bool stopped = !results.completed;
    if (format == CheckTextFormat::Tsv) {
        std::string o;
        for (std::size_t c = 0; c < columns.size(); ++c) o += (c ? "\t" : "") + std::string(columns[c].name);
        o += "\n";
        for (std::size_t r = 0; r < n; ++r) {
            for (std::size_t c = 0; c < columns.size(); ++c) o += (c ? "\t" : "") + compareCell(results, r, c, false);
            o += "\n";
        }
        return o;
    }
    if (format == CheckTextFormat::Json) {
        const CheckSettings& s = results.settings;
        std::string o = "{\n  \"compare\": {\"mode\": \"" + modeName(run.mode) + "\", \"fund\": " + checkNumber(run.fund, 15) +
                        ", \"target\": " + checkNumber(run.target, 15) + ", \"minStake\": " + checkNumber(run.minStake, 15) +
                        ", \"confidence\": " + checkNumber(run.confidence, 15) + ", \"paths\": " + std::to_string(s.paths) +
                        ", \"lessLikelyPaths\": " + std::to_string(std::min(s.sensitivityPaths, s.paths)) +
                        ", \"factor\": " + checkNumber(kCompareFactor, 15) + ", \"seed\": " + std::to_string(s.seed) +
                        ", \"stakeUnit\": " + checkNumber(s.stakeUnit, 15) + ", \"atMinimum\": \"" + ruleName(s.atMinimum) +
                        "\", \"completed\": " + (results.completed ? "true" : "false") + "},\n  \"rows\": [";
        for (std::size_t r = 0; r < n; ++r) {
            o += r ? ",\n    {" : "\n    {";
            bool any = false;
            for (std::size_t c = 0; c < columns.size(); ++c) {
                std::string v = compareCell(results, r, c, false);
                if (v.empty()) continue;  // a row left undone by a stop has only its place and label
                if (c == 1) v = jsonString(v);
                o += (any ? ", \"" : "\"") + std::string(columns[c].name) + "\": " + v;
                any = true;
            }
            if (results.done[r]) o += ", \"horizon\": " + std::to_string(results.rows[r].horizon);
            o += "}";
        }
        return o + "\n  ]\n}\n";
    }
    // The table: each column as wide as its widest cell.
    std::vector<std::size_t> width(columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c) {
        width[c] = std::string(columns[c].heading).size();
        for (std::size_t r = 0; r < n; ++r) width[c] = std::max(width[c], compareCell(results, r, c, true).size());
    }
    std::string o = "Comparison of " + std::to_string(n) + (n == 1 ? " row" : " rows") + " (" + modeName(run.mode) +
                    "): fund " + checkNumber(run.fund, 10) + ", target " + checkNumber(run.target, 10) +
                    ", minimum stake " + checkNumber(run.minStake, 10) + ", confidence " + checkNumber(run.confidence, 10) + "\n";
    o += "Settings: " + pathsText(results.settings) + ",\n" + ruleText(results.settings) +
         (stopped ? "; STOPPED: the figures are incomplete" : "") + "\n\n";
    const auto line = [&](const std::function<std::string(std::size_t)>& cell) {
        std::string l;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const std::string v = cell(c);
            const std::string gap(width[c] - v.size(), ' ');
            l += (c ? "  " : "") + (c == 1 ? v + gap : gap + v);  // the label to the left, numbers to the right
        }
        while (!l.empty() && l.back() == ' ') l.pop_back();
        o += l + "\n";
    };
    line([&](std::size_t c) { return std::string(columns[c].heading); });
    for (std::size_t r = 0; r < n; ++r) line([&](std::size_t c) { return compareCell(results, r, c, true); });
    o += "\nModel: the round model counted exactly (no minimum stake). Stop, Raise: the real round's share of paths\n"
         "that reach the target within each row's horizon under each rule. Within R, Rounds, Median, Stopped,\n"
         "Fall and -2 % follow the rule chosen; Rounds and Median count all paths, Fall is the median over all\n"
         "paths of the largest fall from a peak, each to where it ends. Break-even: the factor of the Fair\n"
         "probabilities at which the real round stops growing (unrounded stakes, no minimum stake).\n";
    return o;
}

std::string compareCsv(const CompareResults& results, const std::string& commentLines)
{
    const auto quoted = [](const std::string& v) {
        if (v.find_first_of(",\"\n") == std::string::npos) return v;
        std::string q = "\"";
        for (const char ch : v) q += ch == '"' ? std::string("\"\"") : std::string(1, ch);
        return q + "\"";
    };
    std::string o = commentLines;
    o += "# " + compareSettingsText(results) + "\n";
    const std::vector<CompareColumn>& columns = compareColumns();
    for (std::size_t c = 0; c < columns.size(); ++c) o += (c ? "," : "") + std::string(columns[c].name);
    o += "\n";
    for (std::size_t r = 0; r < results.rows.size(); ++r) {
        for (std::size_t c = 0; c < columns.size(); ++c) o += (c ? "," : "") + quoted(compareCell(results, r, c, false));
        o += "\n";
    }
    return o;
}

}  // namespace bexorel
