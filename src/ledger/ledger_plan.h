// SPDX-License-Identifier: GPL-3.0-or-later
// From a run to the ledger: the plan a new ledger follows, the bets of a
// round from a row at a fund, and where a fund stands among the plan's paths.
#pragma once

#include <optional>
#include <string>

#include "check/check_types.h"
#include "engine/engine_state.h"
#include "engine/variant_table.h"
#include "ledger/ledger_types.h"
#include "report/input_model.h"

namespace bexorel {

// The plan of a row of a run: the run's inputs, its mode, the row's groups
// with their stakes to the cent at the run's fund, and what the plan check
// of that row found (when one was made).
LedgerPlan ledgerPlanFor(const InputDocument& doc, StakingMode mode, const VariantRecord& row,
                         const EventTable& events, long double fund, const CheckResults* check);

// A new ledger's start: the fund, target, minimum stake and confidence of
// the plan's run, to the cent.
LedgerStart ledgerStartFor(const LedgerPlan& plan, const std::string& created);

// The bets of a row at a fund, to the cent, with the Line odds as the odds
// taken (the user changes them to what the bookmaker gave).
RoundBets roundBetsFor(const InputDocument& doc, const VariantRecord& row, const EventTable& events,
                       long double fund, const std::string& run);

// The share of the plan's paths whose fund after `round` is below `fund`,
// read from the fan's five points along straight lines between them; 0
// below the 5 % point and 1 from the 95 % point on, where the fan does not
// tell; nothing when the fan does not reach that round.
std::optional<double> fanPercentile(const std::vector<LedgerFanPoint>& fan, int round, double fund);

}  // namespace bexorel
