// SPDX-License-Identifier: GPL-3.0-or-later
// The results as one JSON document: the run, its counts and, for each row,
// the figures as numbers beside the cells of the results table. An event
// with a name has its "name", a group with named events its "names"; a run
// without names writes neither.
#pragma once

#include <string>
#include <vector>

#include "document/input_file.h"
#include "engine/analysis.h"
#include "report/json_text.h"
#include "report/result_rows.h"

namespace bexorel {

struct JsonRun {
    std::string file;             // as given, "-" for standard input
    const InputDocument* inputs;  // the texts after loading, with a point
    StakingMode mode = StakingMode::Regular;
    SortKey sortKey = kSortWinProb;  // the order of the rows
    bool completed = true;        // false: stopped, the rows are those stored so far
    RunStats counts;
    ResultRow header;
    const std::vector<ResultRow>* rows;  // row r shows record r of the table
};

// Row r's numbers are read from record r of the engine's table, as the
// display left it.
std::string writeJsonResults(const JsonRun& run, const Engine& engine);

}  // namespace bexorel
