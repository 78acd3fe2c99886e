// SPDX-License-Identifier: GPL-3.0-or-later
// The results table written as text: aligned table, tsv or csv.
#pragma once

#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "report/result_rows.h"

namespace bexorel {

// The header and the rows in the table, tsv or csv format (json is
// written by writeJsonResults).
std::string writeResults(OutputFormat format, const ResultRow& header,
                         const std::vector<ResultRow>& rows);

}  // namespace bexorel
