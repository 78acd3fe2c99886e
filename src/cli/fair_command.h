// SPDX-License-Identifier: GPL-3.0-or-later
// --fair METHOD PRICE...: the margin of a market and the fair probability and
// odds of each outcome, as a table, tsv or json.
#pragma once

#include <string>

#include "cli/cli_options.h"

namespace bexorel {

struct FairCommandOutput {
    int status = kExitDone;  // kExitUsage: no such method; kExitRefused: the market
    std::string text;        // for standard output
    std::string message;     // for standard error, without the program's name
};

// The table takes the decimal separator given (the locale's); tsv and json
// a point, with every figure the shortest decimal that reads back to the
// same double.
FairCommandOutput runFairCommand(const CliOptions& options, const std::string& tableSeparator);

}  // namespace bexorel
