// SPDX-License-Identifier: GPL-3.0-or-later
// The evaluation of one variant in Regular or Kelly mode.
#pragma once

#include "engine/engine_state.h"
#include "engine/variant_table.h"

namespace bexorel {

// What the evaluation reads of the run's parameters.
struct EvaluationParams {
    long double minStakeRatio = 0;
    long double confidence = 0;
    long double logTargetRatio = 0;
    StakingMode mode = StakingMode::Regular;
    // Kelly mode: the rounds search of a kept variant may be left for later
    // (completeRounds) when it is sure to raise no error.
    bool deferRounds = false;
};

inline EvaluationParams evaluationParams(const AnalysisParams& p)
{
    return {p.minStakeRatio, p.confidence, p.logTargetRatio, p.mode, false};
}

// The reliableRounds of a kept Kelly record whose rounds search was left for
// later. Never a searched value: those are at least 1.
constexpr float kRoundsPending = -1;

inline bool roundsPending(const VariantRecord& rec) { return rec.reliableRounds == kRoundsPending; }

// Judges the record from its winProb, lineSum and minLineProb. On true the
// result fields are written and the label loses its leading '+'; on false
// nothing in the record changes. A pure function of its inputs; the
// floating-point error flags it raises are the caller's to test. In Kelly
// mode with deferRounds, a kept record may hold kRoundsPending.
bool evaluateVariant(VariantRecord& rec, const EvaluationParams& params);

// The rounds search that evaluateVariant left for later, from the record's
// winProb, lineSum and minLineProb: writes the reliableRounds that the
// whole evaluation would have written. The flags are the caller's to test.
void completeRounds(VariantRecord& rec, const EvaluationParams& params);

}  // namespace bexorel
