// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ledger_command.h"

#include <algorithm>
#include <cstdio>

#include "cli/json_output.h"
#include "ledger/ledger_file.h"
#include "ledger/ledger_summary.h"
#include "ledger/settlement.h"
#include "report/results_export.h"

namespace bexorel {

namespace {

std::string fixed(double v, int decimals)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

std::vector<TextRow> binRows(const Calibration& c)
{
    std::vector<TextRow> rows = {{"Fair probability", "Events", "Predicted", "Observed", "Low", "High"}};
    for (const CalibrationBin& b : c.bins)
        rows.push_back({fixed(b.low, 1) + "-" + fixed(b.high, 1), std::to_string(b.count), fixed(b.predicted, 3),
                        fixed(b.observed, 3), fixed(b.observedLow, 3), fixed(b.observedHigh, 3)});
    return rows;
}

// Columns padded to their widest cell, two blanks apart.
std::string aligned(const std::vector<TextRow>& rows)
{
    std::vector<std::size_t> width;
    for (const TextRow& r : rows)
        for (std::size_t i = 0; i < r.size(); ++i) {
            if (width.size() <= i) width.push_back(0);
            width[i] = std::max(width[i], r[i].size());
        }
    std::string out;
    for (const TextRow& r : rows) {
        std::string line;
        for (std::size_t i = 0; i < r.size(); ++i) line += r[i] + (i + 1 < r.size() ? std::string(width[i] - r[i].size() + 2, ' ') : "");
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line + "\n";
    }
    return out;
}

std::string delimited(const std::vector<TextRow>& rows, bool csv)
{
    std::string out;
    for (const TextRow& r : rows) {
        for (std::size_t i = 0; i < r.size(); ++i) {
            std::string cell = r[i];
            if (!csv) std::replace_if(cell.begin(), cell.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
            out += (i ? (csv ? "," : "\t") : "") + (csv ? csvField(cell) : cell);
        }
        out += "\n";
    }
    return out;
}

std::string jsonText(const std::string& file, const LedgerStart& start, const std::vector<LedgerEntry>& entries,
                     const LedgerSummary& s)
{
    const LedgerPlan& p = start.plan;
    const auto money = [](Cents c) { return centsText(c); };  // a JSON number, exact to the cent
    std::string out = "{\n  \"file\": " + jsonString(file) + ",\n  \"start\": {\"created\": " + jsonString(start.created) +
                      ", \"fund\": " + money(start.fund) + ", \"target\": " + money(start.target) +
                      ", \"minStake\": " + money(start.minStake) + ", \"confidence\": " + jsonNumber(start.confidence) +
                      ", \"note\": " + jsonString(start.note) + ",\n    \"plan\": {\"inputs\": {\"confidence\": " +
                      jsonString(p.confidence) + ", \"fund\": " + jsonString(p.fund) + ", \"minStake\": " +
                      jsonString(p.minStake) + ", \"target\": " + jsonString(p.target) + ", \"events\": [";
    for (std::size_t i = 0; i < p.events.size(); ++i)
        out += std::string(i ? ", " : "") + "{\"event\": \"" + p.events[i].letter + "\", \"fair\": " + jsonString(p.events[i].fair) +
               ", \"line\": " + jsonString(p.events[i].line) + (p.events[i].name.empty() ? "" : ", \"name\": " + jsonString(p.events[i].name)) + "}";
    out += "]},\n      \"mode\": \"" + std::string(p.mode == StakingMode::Kelly ? "kelly" : "regular") + "\", \"label\": " +
           jsonString(p.label) + ", \"groups\": [";
    for (std::size_t i = 0; i < p.groups.size(); ++i)
        out += std::string(i ? ", " : "") + "{\"letters\": " + jsonString(p.groups[i].letters) + ", \"stake\": " + money(p.groups[i].stake) + "}";
    out += "], \"breakEvenFactor\": " + (p.breakEvenFactor > 0 ? jsonNumber(p.breakEvenFactor) : std::string("null")) +
           ", \"fanRounds\": " + std::to_string(p.fan.size()) + "}},\n  \"entries\": [";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const LedgerEntry& e = entries[i];
        out += std::string(i ? "," : "") + "\n    {\"id\": " + std::to_string(e.id) + ", \"kind\": \"" + entryKindName(e.kind) +
               "\", \"time\": " + jsonString(e.time) + ", \"amount\": " + money(e.amount) + ", \"fundAfter\": " + money(e.fundAfter);
        if (e.round) out += ", \"round\": " + std::to_string(e.round);
        if (e.refers) out += ", \"refers\": " + std::to_string(e.refers);
        if (e.cancelledBy) out += ", \"undoneBy\": " + std::to_string(e.cancelledBy);
        if (e.kind == EntryKind::Placed || e.kind == EntryKind::Settled) {
            out += ", \"groups\": [";
            std::size_t leg = 0;
            for (std::size_t g = 0; g < e.bets.groups.size(); ++g) {
                const PlacedGroup& pg = e.bets.groups[g];
                out += std::string(g ? ", " : "") + "{\"letters\": " + jsonString(pg.letters) + ", \"stake\": " + money(pg.stake) + ", \"legs\": [";
                for (std::size_t k = 0; k < pg.legs.size(); ++k, ++leg) {
                    const Leg& l = pg.legs[k];
                    out += std::string(k ? ", " : "") + "{\"event\": \"" + l.letter + "\", \"fair\": " + jsonString(l.fair) +
                           ", \"line\": " + jsonString(l.line) + ", \"taken\": " + oddsText(l.taken);
                    if (!l.name.empty()) out += ", \"name\": " + jsonString(l.name);
                    if (e.kind == EntryKind::Settled && leg < e.results.size())
                        out += std::string(", \"result\": \"") + legResultName(e.results[leg]) + "\"";
                    out += "}";
                }
                out += "]}";
            }
            out += "]";
            if (e.kind == EntryKind::Placed) out += ", \"run\": " + jsonString(e.bets.run) + ", \"label\": " + jsonString(e.bets.label);
        }
        out += ", \"note\": " + jsonString(e.note) + "}";
    }
    const Calibration& c = s.calibration;
    out += "\n  ],\n  \"fund\": " + money(s.state.fund) + ", \"roundsPlaced\": " + std::to_string(s.state.rounds) +
           ", \"roundsSettled\": " + std::to_string(s.settledRounds) + ", \"openRound\": " +
           (s.state.openRound ? std::to_string(s.state.openRound) : std::string("null")) + ", \"percentile\": " +
           (s.percentile ? jsonNumber(*s.percentile) : std::string("null")) + ",\n  \"calibration\": {\"events\": " +
           std::to_string(c.count) + ", \"won\": " + std::to_string(c.won) + ", \"enough\": " + (c.enough ? "true" : "false");
    if (c.count > 0) {
        out += ", \"meanFair\": " + jsonNumber(c.meanFair) + ", \"shareWon\": " + jsonNumber(c.shareWon) +
               ", \"brierFair\": " + jsonNumber(c.brierFair) + ", \"brierLine\": " + jsonNumber(c.brierLine) +
               ", \"factor\": " + jsonNumber(c.factor) + ", \"factorLow\": " + jsonNumber(c.factorLow) +
               ", \"factorHigh\": " + jsonNumber(c.factorHigh) + ",\n    \"bins\": [";
        for (std::size_t i = 0; i < c.bins.size(); ++i) {
            const CalibrationBin& b = c.bins[i];
            out += std::string(i ? ", " : "") + "{\"low\": " + jsonNumber(b.low) + ", \"high\": " + jsonNumber(b.high) +
                   ", \"events\": " + std::to_string(b.count) + ", \"predicted\": " + jsonNumber(b.predicted) +
                   ", \"observed\": " + jsonNumber(b.observed) + ", \"observedLow\": " + jsonNumber(b.observedLow) +
                   ", \"observedHigh\": " + jsonNumber(b.observedHigh) + "}";
        }
        out += "]";
    }
    out += ",\n    \"sentence\": " + jsonString(calibrationSentence(c, p.breakEvenFactor)) + "}\n}\n";
    return out;
}

}  // namespace

LedgerCommandOutput runLedgerCommand(const CliOptions& options)
{
    LedgerCommandOutput out;
    std::string error;
    const auto ledger = Ledger::open(options.ledger, LedgerAccess::Read, error);
    std::vector<LedgerEntry> entries;
    if (!ledger || !ledger->entries(entries, error)) {
        out.status = kExitUsage;
        out.message = "bexorel-cli: cannot read the ledger " + options.ledger + ": " + error;
        return out;
    }
    const LedgerSummary s = summarize(ledger->start(), entries);
    if (options.format == OutputFormat::Json) {
        out.text = jsonText(options.ledger, ledger->start(), entries, s);
        return out;
    }
    std::vector<TextRow> rows = {entryHeader()};
    for (const LedgerEntry& e : entries) rows.push_back(entryRow(e));
    std::vector<TextRow> figures;
    for (const auto& [name, value] : summaryFigures(ledger->start(), s)) figures.push_back({name, value});
    const std::vector<TextRow> bins = binRows(s.calibration);
    if (options.format == OutputFormat::Table) {
        out.text = "Ledger " + options.ledger + "\n\n" + aligned(rows) + "\n";
        for (const TextRow& f : figures) out.text += f[0] + ": " + f[1] + "\n";
        if (bins.size() > 1) out.text += "\nCalibration of the Fair probabilities (95 % Wilson intervals):\n" + aligned(bins);
        return out;
    }
    // tsv and csv: the entries, a blank line, the figures as name and
    // value, a blank line, the calibration's bins.
    const bool csv = options.format == OutputFormat::Csv;
    out.text = delimited(rows, csv) + "\n" + delimited(figures, csv) + "\n" + delimited(bins, csv);
    return out;
}

}  // namespace bexorel
