// SPDX-License-Identifier: GPL-3.0-or-later
// The comparison of rows as text: an aligned table to read, tab-separated
// lines, comma-separated lines for a spreadsheet, and a JSON object with a
// list `rows`, one object a row, each share a number from 0 to 1.
#pragma once

#include <string>
#include <vector>

#include "check/check_text.h"
#include "check/plan_compare.h"

namespace bexorel {

// One column of the comparison: its name in tsv, csv and json, its heading
// in the table and in a window, and what it says.
struct CompareColumn {
    const char* name;
    const char* heading;
    const char* tip;
};

// The columns in their order, the row's place first.
const std::vector<CompareColumn>& compareColumns();

// Cell c of row r (an index of the inputs; place r + 1 in the table): for
// reading (percentages, "-" for none) or as a number (shares from 0 to 1,
// "null" for none); an empty text while the row is not done.
std::string compareCell(const CompareResults& results, std::size_t r, std::size_t c, bool forReading);

// The settings line of the comparison: paths, seed, unit, rule, horizon.
std::string compareSettingsText(const CompareResults& results);

// The run's values head the table and the json: those of the run that made
// the table, whatever rows it shows.
std::string compareText(const CheckRun& run, const CompareResults& results, CheckTextFormat format);

// The comparison as csv: the run's comment lines as given ("# ..." lines),
// the settings as one more, a header, then one line a row.
std::string compareCsv(const CompareResults& results, const std::string& commentLines);

}  // namespace bexorel
