// SPDX-License-Identifier: GPL-3.0-or-later
// The rounds searches that a Kelly run leaves for the records that stay in
// the table: each is independent of the others, so they run as one plain
// parallel loop over the records.
#pragma once

#include <cstdint>

#include "engine/evaluation.h"
#include "engine/variant_table.h"

namespace bexorel {

// Completes every record of [1, count] that holds kRoundsPending, on up to
// `threads` threads, the calling one among them (threads that cannot be
// started are done without). Throws std::logic_error when a search raises
// an arithmetic error, which the evaluation had ruled out before leaving it.
void completePendingRounds(VariantTable& table, std::uint32_t count, const EvaluationParams& params,
                           unsigned threads);

}  // namespace bexorel
