// SPDX-License-Identifier: GPL-3.0-or-later
// bexorel-cli from its arguments to its exit status.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/analysis.h"

namespace bexorel {

// The run of the accepted inputs; the engine's runAnalysis unless a test
// puts another in its place.
using RunEntry = std::function<InputCheck(Engine&, const InputDocument&, StakingMode, const ProgressFn&,
                                          unsigned threads, const std::function<void()>& begun)>;

// Reads the input file, runs, writes the results to standard output and the
// summary to standard error; returns the exit status (ExitStatus).
int runCommandLine(const std::vector<std::string>& args, const RunEntry& run = {});

}  // namespace bexorel
