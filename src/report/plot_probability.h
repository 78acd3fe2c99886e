// SPDX-License-Identifier: GPL-3.0-or-later
// The reach probability as the graph plots it. The evaluation's own form
// (engine/probability.h) multiplies a series sum by a factor in front of it;
// for long runs at a small success probability the sum overflows while the
// factor underflows to 0, and their product is not a number. The graph then
// takes the same probability from a series that converges from its first
// term, summed with its factor in logarithms. Used by the graph only: the
// evaluation's figures never depend on it.
#pragma once

namespace bexorel {

// reachProbability(n, x, p, s, L) wherever that is a number between 0 and 1
// (give or take its series tolerance), else the same probability in the form
// below. Leaves the floating-point flags as it found them.
long double plottedReachProbability(long double n, long double x, long double p, long double s,
                                    long double L);

// The probability of reaching the target (n and the successes needed k
// clamped as the evaluation clamps them), as the regularised incomplete beta
// function I_p(k, n - k + 1): the lower tail from a series in p when k lies
// above the mean (n + 1) p, else one minus the upper tail from a series in
// 1 - p. No intermediate value overflows or underflows to a wrong result.
long double reachProbabilityInLogarithms(long double n, long double x, long double p, long double s,
                                         long double L);

}  // namespace bexorel
