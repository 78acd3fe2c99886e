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
#include "report/run_record.h"

namespace bexorel {

// The run (its file as given, "-" for standard input; its inputs after
// loading, with a point; its mode, the order of the rows and its end), its
// counts and the rows shown, row r showing record r of the table. Row r's
// numbers are read from record r of the table, as the display left it, the
// amounts from the run's events and fund.
std::string writeJsonResults(const RunRecord& run, const RunStats& counts, const std::vector<ResultRow>& rows,
                             const VariantTable& table);

}  // namespace bexorel
