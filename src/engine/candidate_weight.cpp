// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/candidate_weight.h"

#include <algorithm>
#include <cmath>

#include "engine/evaluation.h"
#include "engine/probability.h"
#include "engine/round_model.h"

namespace bexorel {

namespace {

// In units of the constant term. Fitted so that the share of the weight
// follows the share of the time in the recorded runs of the benchmark
// inputs (twelve events and eight steep ones): the passes of the later
// searches cost more per step than those of the first, and the series
// term, which leads the singles of four events and more, costs per unit
// some two thirds of the rest.
constexpr double kPerLogSquared = 0.12;
constexpr double kPerLogCubed = 0.06;
constexpr double kPerInverse = 0.0038;
// A series stops once a term is below 1e-7 of its sum: with p near 0 its
// terms hardly fall, and it ends after some ten million of them.
constexpr double kInverseMax = 1e6;
// Below this winning probability the start of the portion search is looked at.
constexpr float kSmallWinProb = 1e-3f;
// What a variant that ends at once costs.
constexpr double kAtOnce = 0.1;

// True when the portion search that the evaluation of a variant with a
// small winning probability runs would take its first probe past the
// portion at which the growth of a successful round becomes negative: the
// evaluation then ends at its first step. The search runs when the rounds
// at the largest aside portion reach the cap; it starts a third of the way
// from that portion to the Kelly portion, probing at a step of (x + 1) 1e-5.
bool portionSearchEndsAtOnce(long double p, long double s, long double maxAside, long double logTargetRatio)
{
    EvaluationContext ctx;
    ctx.L = logTargetRatio;
    ctx.reducedOdds = 1 / s;
    ctx.minRounds = ctx.L / std::log(ctx.reducedOdds);
    if (!(ctx.minRounds >= 1)) ctx.minRounds = 1;
    if (!(ctx.weightedRounds(maxAside) >= kRoundCap)) return false;
    const long double kelly = kellyPortion(p, s);
    const long double start = (maxAside + 2 * kelly) / 3;
    const long double probe = start + (start + 1) * 1e-5L;
    return !((1 - probe) * ctx.reducedOdds + probe > 0);
}

}  // namespace

double regularCandidateWeight(float winProb, float lineSum, float minLineProb, long double minStakeRatio,
                              long double logTargetRatio)
{
    const long double maxAside =
        largestAside(minStakeRatio, static_cast<long double>(lineSum), static_cast<long double>(minLineProb));
    if (maxAside < 0) return kAtOnce;
    if (winProb < kSmallWinProb && portionSearchEndsAtOnce(winProb, lineSum, maxAside, logTargetRatio))
        return kAtOnce;
    const double inverse = 1.0 / static_cast<double>(winProb);
    const double l = std::log(inverse);
    return 1 + kPerLogSquared * l * l + kPerLogCubed * l * l * l + kPerInverse * std::min(inverse, kInverseMax);
}

}  // namespace bexorel
