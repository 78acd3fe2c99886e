// SPDX-License-Identifier: GPL-3.0-or-later
// --ledger FILE: a ledger's entries, fund and calibration, read only.
#pragma once

#include <string>

#include "cli/cli_options.h"

namespace bexorel {

struct LedgerCommandOutput {
    int status = kExitDone;  // kExitUsage: the ledger cannot be read
    std::string text;        // for standard output
    std::string message;     // for standard error
};

LedgerCommandOutput runLedgerCommand(const CliOptions& options);

}  // namespace bexorel
