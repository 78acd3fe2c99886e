// SPDX-License-Identifier: GPL-3.0-or-later
// What a ledger's history comes to, and its texts: the rows of the table of
// entries, the figures of the fund and of the calibration.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ledger/calibration.h"
#include "ledger/ledger_file.h"

namespace bexorel {

struct RoundFund {
    int round = 0;
    Cents fund = 0;  // after the round's settlement
};

struct LedgerSummary {
    LedgerState state;
    int settledRounds = 0;
    std::vector<RoundFund> fundByRound;  // the settled rounds not undone, in order
    // The share of the plan's paths below the fund after the last settled
    // round (see fanPercentile); nothing without a fan that far.
    std::optional<double> percentile;
    Calibration calibration;
};

// The settled events not void, of the settlements not undone.
std::vector<SettledEvent> settledEvents(const std::vector<LedgerEntry>& entries);

LedgerSummary summarize(const LedgerStart& start, const std::vector<LedgerEntry>& entries);

// "A 3.00 at 2.40; BC 1.50 at 2.05 x 3.40", "A won, B void, C won", ...
std::string entryDetails(const LedgerEntry& entry);

using TextRow = std::vector<std::string>;
// "Entry", "Time", "Kind", "Round", "Amount", "Fund after", "Details",
// "Note", "Undone by".
TextRow entryHeader();
TextRow entryRow(const LedgerEntry& entry);

// "under 5 %", "57 %", "over 95 %".
std::string percentileText(double share);

// The ledger's figures as name and value, in the order shown: the start
// and the plan, from kFundFiguresAt the fund, from kCalibrationFiguresAt
// the calibration.
constexpr std::size_t kFundFiguresAt = 7;
constexpr std::size_t kCalibrationFiguresAt = 12;
std::vector<std::pair<std::string, std::string>> summaryFigures(const LedgerStart& start, const LedgerSummary& s);

// The table of entries as CSV (RFC 4180, fields quoted where needed), as
// Export (CSV) writes it: the header, then one line per entry.
std::string entriesCsv(const std::vector<LedgerEntry>& entries);

}  // namespace bexorel
