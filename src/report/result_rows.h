// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of the results table, built without a window: the header, the
// cells of a row and the ordering steps of a display.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/analysis.h"
#include "report/label_groups.h"

namespace bexorel {

// The columns of a results row: the label, the six figures, the amount kept
// aside (x0) and from kFirstStakeColumn on the stake on each group (x1,
// x2, ...); at least kResultColumns cells.
constexpr int kResultColumns = 13;
constexpr int kAsideColumn = 7;
constexpr int kFirstStakeColumn = 8;
constexpr int kMaxResultRows = 100;
constexpr int kMinResultRows = 6;

using ResultRow = std::vector<std::string>;  // 13 cells, or kFirstStakeColumn + the number of groups

// The reliable-rounds header before a run has given its own.
inline constexpr const char* kStartReliableRoundsHeader = "  R95";

// The header row; column 2 is the reliable-rounds header.
ResultRow resultsHeader(const std::string& reliableRoundsHeader = kStartReliableRoundsHeader);

// The stake unit of a record: what every winning group returns, S = (1 -
// asidePortion) x fund / lineSum, held as a single.
float stakeUnit(const VariantRecord& rec, long double fund);
float stakeUnit(float asidePortion, float lineSum, long double fund);

// One group of a record's label and the amount staked on it: the stake unit
// times the group's Line product.
struct GroupStake {
    std::string letters;
    long double stake = 0;
};

// The groups of the label, left to right.
std::vector<GroupStake> groupStakes(const VariantRecord& rec, const EventTable& events, long double fund);

// The amount kept aside: fund * asidePortion.
inline long double asideAmount(const VariantRecord& rec, long double fund) { return fund * rec.asidePortion; }

// An amount of money to the cent, written in full ("1035.10", "103509.94"):
// how every place that a user bets from gives the amount aside and each
// stake, where the table's cells keep four significant digits.
std::string centAmount(long double amount, std::string_view separator = ".");

// The number of groups of a record's label.
inline int groupCount(const VariantRecord& rec) { return static_cast<int>(labelGroups(rec.label).size()); }

// The cells of the row of a record.
ResultRow buildResultRow(const VariantRecord& rec, const EventTable& events, long double fund,
                         std::string_view separator);

// What a display puts into the grid.
struct ResultsDisplay {
    std::string counterText;     // the text of VarCounter
    bool shown = false;          // false: only the counter changed
    int gridDataRows = 0;        // data rows of the grid (at least 6, at most 100)
    std::vector<ResultRow> rows; // the filled rows, row r from record r
};

// The counter, then (with resultsReady) the rows of the first records in
// the table's order (Engine::sortResults puts them in order); reads the
// engine only. maxRows bounds the filled rows (100 for the window).
ResultsDisplay showResults(const Engine& engine, std::string_view separator,
                           int maxRows = kMaxResultRows);
// The same with the amounts from the events and the fund given: those of
// the run that made the table, where the engine's may be a refused Start's.
ResultsDisplay showResults(const Engine& engine, const EventTable& events, long double fund,
                           std::string_view separator, int maxRows = kMaxResultRows);

}  // namespace bexorel
