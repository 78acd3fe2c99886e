// SPDX-License-Identifier: GPL-3.0-or-later
// What the evaluation of one candidate is expected to cost, in units of an
// ordinary Regular evaluation, from its fields and the run's parameters
// alone: a progress display weighs the run's work by it. None of it is
// evaluated; the figures of the run never depend on it.
#pragma once

#include "engine/enumeration.h"
#include "engine/evaluation.h"

namespace bexorel {

// The expected cost of an evaluation in two parts: what grows with the
// passes of its searches, and what grows with the terms of its long series.
// How the two compare changes from one input to the next (and with the
// machine), so a run's progress measures each at its own rate.
struct CandidateCost {
    double passes = 0;
    double series = 0;
    double total() const { return passes + series; }
};

// Regular mode. The searches sum series whose passes grow with ln(1/p) and
// whose terms, for a small winning probability p, with 1/p, up to where the
// stop rule of a series ends it whatever p is. A variant that the minimum
// stake rules out, or whose portion search starts where the round's growth
// is not defined, ends at once.
CandidateCost regularCandidateCost(float winProb, float lineSum, float minLineProb, long double minStakeRatio,
                                   long double logTargetRatio);

// Kelly mode: whether a variant's expected growth per round is positive,
// so that the evaluation keeps it (taken in double precision: a variant at
// the border may go either way).
bool kellyKeeps(float winProb, float lineSum, float minLineProb, long double minStakeRatio);

// Kelly mode: a kept variant costs a few times one that is rejected.
constexpr double kKellyKeptWeight = 3.5;
inline double kellyCandidateWeight(bool keeps) { return keeps ? kKellyKeptWeight : 1; }

inline CandidateCost candidateCost(const VariantCandidate& cand, const EvaluationParams& params)
{
    if (params.mode == StakingMode::Kelly)
        return {kellyCandidateWeight(kellyKeeps(cand.winProb, cand.lineSum, cand.minLineProb, params.minStakeRatio)),
                0};
    return regularCandidateCost(cand.winProb, cand.lineSum, cand.minLineProb, params.minStakeRatio,
                                params.logTargetRatio);
}

}  // namespace bexorel
