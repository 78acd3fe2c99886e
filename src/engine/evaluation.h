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
};

inline EvaluationParams evaluationParams(const AnalysisParams& p)
{
    return {p.minStakeRatio, p.confidence, p.logTargetRatio, p.mode};
}

// Judges the record from its winProb, lineSum and minLineProb. On true the
// result fields are written and the label loses its leading '+'; on false
// nothing in the record changes. A pure function of its inputs; the
// floating-point error flags it raises are the caller's to test.
bool evaluateVariant(VariantRecord& rec, const EvaluationParams& params);

}  // namespace bexorel
