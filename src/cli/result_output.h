// The results table written as text: aligned table, tsv, csv or json.
#pragma once

#include <string>
#include <vector>

#include "cli_options.h"
#include "result_rows.h"

namespace bexorel {

std::string writeResults(OutputFormat format, const ResultRow& header,
                         const std::vector<ResultRow>& rows);

}  // namespace bexorel
