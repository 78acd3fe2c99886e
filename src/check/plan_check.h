// SPDX-License-Identifier: GPL-3.0-or-later
// The plan check of one variant: the settings' check, the input taken from
// a stored record, and the whole check with progress and a stop flag.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "check/check_types.h"
#include "check/first_passage.h"
#include "check/path_simulation.h"
#include "engine/engine_state.h"
#include "engine/variant_table.h"
#include "report/input_model.h"
#include "report/run_record.h"

namespace bexorel {

// The values of the run that made the table, as every check and comparison
// of its rows takes them: the fund, the target, the confidence and the mode
// as the run read them, the minimum stake as typed (before its floor).
CheckRun checkRunOf(const RunRecord& run);

// The input of a check for a stored record: its groups from the label with
// the events' probabilities of the run, and the run's values.
CheckInput checkInputFor(const VariantRecord& record, const EventTable& events, const CheckRun& run);

// Gives the groups of a check the names of their events from the inputs of
// the run; the names change no figure.
void nameCheckGroups(CheckInput& input, const InputDocument& inputs);

// Why the settings cannot be used for this input, or nothing: no paths or
// more than kMaxCheckPaths, a stake unit not above 0 or above the fund, a
// factor outside (0, 1], a horizon outside 0 .. kMaxCheckHorizon. The
// message is a sentence for the user.
std::optional<std::string> checkSettingsProblem(const CheckInput& input, const CheckSettings& settings);

// The part of checkSettingsProblem that depends on the run's values alone
// (the fund and the target against the stake unit), so that a caller can
// refuse such settings before the run that makes the table.
std::optional<std::string> checkRunProblem(const CheckRun& run, const CheckSettings& settings);

// The horizon a check uses: the settings' one, or (at 0) four times the
// table's R, at least 100 and at most kMaxCheckHorizon rounds.
int checkHorizon(const CheckInput& input, const CheckSettings& settings);

// The model's round of the input at the success probability winProb, and
// the setup of the check's simulations: what the comparison of rows shares
// with the check, so that each figure is computed the same way in both.
ModelRound checkModelRound(const CheckInput& input, long double winProb);
SimulationSetup checkSimulationSetup(const CheckInput& input, const CheckSettings& settings, int horizon,
                                     unsigned threads);

// Called now and then with the work done and the work in all (each path's
// rounds to the horizon, those of a path that has ended counted as done),
// from the check's threads, never two calls at once.
using CheckProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// The whole check for settings that checkSettingsProblem accepts, on
// settings.threads threads, the calling one among them (0: one per
// processor); the exact passages and the sensitivity rows' simulations run
// on the same threads as the main simulation's last paths leave them. Setting
// *stop (when given) ends it soon, with completed false and the figures
// computed so far. The figures depend on the input and the settings alone:
// not on the threads, the machine or the calls before. An error on any of
// its threads (memory) is thrown here once every thread has ended.
CheckResults runPlanCheck(const CheckInput& input, const CheckSettings& settings,
                          const CheckProgress& progress = {}, const std::atomic<bool>* stop = nullptr);

}  // namespace bexorel
