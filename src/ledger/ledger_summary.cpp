// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/ledger_summary.h"

#include <cmath>
#include <cstdio>

#include "engine/number_text.h"
#include "ledger/ledger_plan.h"
#include "ledger/settlement.h"
#include "report/results_export.h"

namespace bexorel {

namespace {

double probabilityOf(const std::string& odds)
{
    const auto v = numberOf(odds);
    return v && *v > 0 ? static_cast<double>(1 / *v) : 0;
}

std::string fixed(double v, int decimals)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

}  // namespace

std::vector<SettledEvent> settledEvents(const std::vector<LedgerEntry>& entries)
{
    std::vector<SettledEvent> out;
    for (const LedgerEntry& e : entries) {
        if (e.kind != EntryKind::Settled || e.cancelledBy != 0) continue;
        std::size_t i = 0;
        for (const PlacedGroup& g : e.bets.groups)
            for (const Leg& leg : g.legs) {
                const LegResult r = i < e.results.size() ? e.results[i] : LegResult::Void;
                ++i;
                const double fair = probabilityOf(leg.fair);
                // Fair odds that do not read as odds above 1 say nothing of the estimate.
                if (r == LegResult::Void || !(fair > 0 && fair < 1)) continue;
                out.push_back({fair, probabilityOf(leg.line), r == LegResult::Won});
            }
    }
    return out;
}

LedgerSummary summarize(const LedgerStart& start, const std::vector<LedgerEntry>& entries)
{
    LedgerSummary s;
    s.state = ledgerState(start, entries);
    for (const LedgerEntry& e : entries)
        if (e.kind == EntryKind::Settled && e.cancelledBy == 0) {
            ++s.settledRounds;
            s.fundByRound.push_back({s.settledRounds, e.fundAfter});
        }
    if (!s.fundByRound.empty())
        s.percentile = fanPercentile(start.plan.fan, s.fundByRound.back().round,
                                     static_cast<double>(s.fundByRound.back().fund) / 100);
    s.calibration = calibrate(settledEvents(entries));
    return s;
}

std::string entryDetails(const LedgerEntry& e)
{
    std::string out;
    const auto add = [&](const std::string& part) { out += (out.empty() ? "" : "; ") + part; };
    switch (e.kind) {
    case EntryKind::Placed:
        for (const PlacedGroup& g : e.bets.groups) {
            std::string odds;
            for (const Leg& leg : g.legs) odds += (odds.empty() ? "" : " x ") + oddsText(leg.taken);
            add(g.letters + " " + centsText(g.stake) + " at " + odds);
        }
        return "row " + e.bets.label + ": " + out;
    case EntryKind::Settled: {
        std::size_t i = 0;
        for (const PlacedGroup& g : e.bets.groups) {
            std::string legs;
            for (const Leg& leg : g.legs) {
                legs += (legs.empty() ? "" : ", ") + std::string(1, leg.letter) + " " +
                        (i < e.results.size() ? legResultName(e.results[i]) : "");
                ++i;
            }
            add(legs);
        }
        return out;
    }
    case EntryKind::Undo: return "cancels entry " + std::to_string(e.refers);
    case EntryKind::Note: return "note on entry " + std::to_string(e.refers);
    case EntryKind::Deposit:
    case EntryKind::Withdrawal: return {};
    }
    return out;
}

TextRow entryHeader() { return {"Entry", "Time", "Kind", "Round", "Amount", "Fund after", "Details", "Note", "Undone by"}; }

TextRow entryRow(const LedgerEntry& e)
{
    return {std::to_string(e.id),
            e.time,
            entryKindName(e.kind),
            e.round > 0 ? std::to_string(e.round) : "",
            e.kind == EntryKind::Undo || e.kind == EntryKind::Note ? "" : centsText(e.amount),
            centsText(e.fundAfter),
            entryDetails(e),
            e.note,
            e.cancelledBy > 0 ? std::to_string(e.cancelledBy) : ""};
}

std::string percentileText(double share)
{
    if (share < 0.05) return "under 5 %";
    if (share >= 0.95) return "over 95 %";
    return std::to_string(static_cast<int>(std::lround(share * 100))) + " %";
}

std::vector<std::pair<std::string, std::string>> summaryFigures(const LedgerStart& start, const LedgerSummary& s)
{
    const LedgerPlan& p = start.plan;
    std::string groups;
    for (const PlanGroup& g : p.groups) groups += (groups.empty() ? "" : "; ") + g.letters + " " + centsText(g.stake);
    const Calibration& c = s.calibration;
    std::vector<std::pair<std::string, std::string>> f = {
        {"Started", start.created},
        {"Starting fund", centsText(start.fund)},
        {"Target", centsText(start.target)},
        {"Minimum stake", centsText(start.minStake)},
        {"Confidence", fixed(start.confidence, 4)},
        {"Plan", std::string(p.mode == StakingMode::Kelly ? "Kelly" : "Regular") + " mode, row " + p.label + " (" + groups + ")"},
        {"Break-even factor", p.breakEvenFactor > 0 ? fixed(p.breakEvenFactor, 3) : "none"},
        {"Fund", centsText(s.state.fund)},
        {"Rounds placed", std::to_string(s.state.rounds)},
        {"Rounds settled", std::to_string(s.settledRounds)},
        {"Round waiting to be settled", s.state.openRound ? "entry " + std::to_string(s.state.openRound) : "none"},
        {"Among the plan's paths", s.percentile ? percentileText(*s.percentile) + " of them below the fund at round " +
                                                      std::to_string(s.fundByRound.back().round)
                                                : "not known (no fan that far)"},
        {"Settled events", std::to_string(c.count) + " (void ones left out)"},
    };
    if (c.count > 0) {
        f.push_back({"Mean Fair probability", fixed(c.meanFair, 4)});
        f.push_back({"Share won", fixed(c.shareWon, 4) + " (" + std::to_string(c.won) + " won)"});
        f.push_back({"Brier score of the Fair odds", fixed(c.brierFair, 4)});
        f.push_back({"Brier score of the Line odds", fixed(c.brierLine, 4)});
        f.push_back({"Factor on the Fair probabilities", fixed(c.factor, 3) + " (95 % likelihood-ratio interval " +
                                                             fixed(c.factorLow, 3) + " to " + fixed(c.factorHigh, 3) + ")"});
    }
    f.push_back({"Calibration", calibrationSentence(c, p.breakEvenFactor)});
    return f;
}

std::string entriesCsv(const std::vector<LedgerEntry>& entries)
{
    const auto line = [](const TextRow& row) {
        std::string out;
        for (std::size_t i = 0; i < row.size(); ++i) out += (i ? "," : "") + csvField(row[i]);
        return out + "\r\n";
    };
    std::string out = line(entryHeader());
    for (const LedgerEntry& e : entries) out += line(entryRow(e));
    return out;
}

}  // namespace bexorel
