// SPDX-License-Identifier: GPL-3.0-or-later
// The results table written as text: aligned table, tsv, csv or json.
#pragma once

#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "report/result_rows.h"

namespace bexorel {

std::string writeResults(OutputFormat format, const ResultRow& header,
                         const std::vector<ResultRow>& rows);

}  // namespace bexorel
