// SPDX-License-Identifier: GPL-3.0-or-later
// --check N and --curve N: the plan check or the graph's sample points of
// one row of the table after the run.
#pragma once

#include <optional>
#include <atomic>
#include <string>

#include "cli/cli_options.h"
#include "document/input_file.h"
#include "engine/analysis.h"
#include "report/result_rows.h"
#include "report/run_record.h"

namespace bexorel {

struct RowCommandOutput {
    int status = kExitDone;  // kExitUsage: the row or the settings were refused
    std::string text;        // for standard output
    std::string message;     // for standard error
    bool completed = true;   // false: the check was stopped before its end
};

// --compare: every row shown, compared by the real round at the check's
// settings; the rows are the first records of the table, of the run given.
RowCommandOutput runCompareCommand(const CliOptions& options, const VariantTable& table, const RunRecord& run,
                                   const ResultsDisplay& display);

// Check settings that the typed fields of the input already refuse (a stake
// unit above the fund), so that they are refused before the run.
std::optional<std::string> checkSettingsBeforeRun(const CliOptions& options, const InputDocument& doc);

// The row is the record shown at that place of the display (1 the first),
// of the table of the run given. Setting *stop (when given) ends the check
// soon, with what it has.
RowCommandOutput runRowCommand(const CliOptions& options, const VariantTable& table, const RunRecord& run,
                               const ResultsDisplay& display, const std::atomic<bool>* stop = nullptr);

}  // namespace bexorel
