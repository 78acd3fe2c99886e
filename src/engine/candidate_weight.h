// SPDX-License-Identifier: GPL-3.0-or-later
// What the evaluation of one candidate is expected to cost, in units of an
// ordinary Regular evaluation, from its fields and the run's parameters
// alone: a progress display weighs the run's work by it. None of it is
// evaluated; the figures of the run never depend on it.
#pragma once

namespace bexorel {

// Regular mode: the expected cost of an evaluation, in units of an
// ordinary one. The searches sum series whose passes grow with ln(1/p) and
// whose terms, for a small winning probability p, with 1/p, up to where the
// stop rule of a series ends it whatever p is. A variant that the minimum
// stake rules out, or whose portion search starts where the round's growth
// is not defined, ends at once.
double regularCandidateWeight(float winProb, float lineSum, float minLineProb, long double minStakeRatio,
                              long double logTargetRatio);

}  // namespace bexorel
