// SPDX-License-Identifier: GPL-3.0-or-later
// The comparison of the table's rows by the real round: for each row the
// figures that its plan check gives at the same settings, computed by the
// check's own functions, so that a row's figures are those of its check.
// Both rules at the minimum stake come from the same paths (they run alike
// until a stake first falls below the minimum), and so does the plan with
// the Fair probabilities 2 % less likely (alike until a group wins that
// would lose with them, from where it runs on its own); the rows run in pieces of
// paths on every thread, a row's figures are taken once its last piece has
// run, and none depends on the threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "check/check_types.h"
#include "check/plan_check.h"

namespace bexorel {

// The factor of the Fair probabilities of the comparison's fragility
// figure: 2 % less likely, the check's second sensitivity row.
constexpr long double kCompareFactor = 0.98L;

struct CompareRow {
    std::string label;
    float tableRounds = 0;          // the table's R
    int horizon = 0;
    Rounds modelRounds = -1;        // the model's round, counted exactly: rounds for the confidence
    // The real round, simulated: shares of the paths that reach the target
    // within the horizon under each rule, and within the table's R under
    // the rule chosen, as are the figures after them.
    Estimate reachStop, reachRaise, reachWithinR;
    RoundsEstimate roundsForConfidence;
    RoundsEstimate medianRounds;    // the round by which half the paths have reached it
    Estimate stoppedAtMinimum;
    Estimate largestFallMedian;
    long double breakEvenFactor = -1;  // -1: it does not grow even as typed
    Estimate reachLessLikely;       // with the Fair probabilities times kCompareFactor
    std::uint64_t paths = 0, lessLikelyPaths = 0;  // 0 less likely paths: that figure left out
};

struct CompareResults {
    CheckSettings settings;         // the threads resolved; the horizon is each row's own
    std::vector<CompareRow> rows;   // in the order of the inputs
    std::vector<bool> done;         // the rows whose figures are all in
    bool completed = false;
};

// Called from the comparison's threads, never two at once: a row (its index
// in the inputs) whose figures are in.
using CompareRowDone = std::function<void(std::size_t row, const CompareRow& figures)>;

// Why the settings cannot be used for these rows, or nothing.
std::optional<std::string> compareSettingsProblem(const std::vector<CheckInput>& rows, const CheckSettings& settings);

// The comparison of the rows, those in `first` first (indices; the others
// follow in their order), on settings.threads threads (0: one per
// processor), the caller's among them. Setting *stop ends it soon with
// completed false and the rows done so far. progress counts pieces of paths
// and exact passages.
CompareResults runComparison(const std::vector<CheckInput>& rows, const CheckSettings& settings,
                             const CompareRowDone& rowDone = {}, const CheckProgress& progress = {},
                             const std::atomic<bool>* stop = nullptr, const std::vector<std::size_t>& first = {});

}  // namespace bexorel
