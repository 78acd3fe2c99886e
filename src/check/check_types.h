// SPDX-License-Identifier: GPL-3.0-or-later
// The values of a plan check: what it checks (one stored variant and the
// run that made it), how (the settings), and what it finds (exact figures
// of the round model, figures of a simulation of the real round, the fan of
// the fund, the sensitivity to the Fair odds). Plain values, no window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "engine/variant_table.h"

namespace bexorel {

// One event of a group, with its probabilities as the engine keeps them:
// 1 / the Fair odds and 1 / the Line odds as typed.
struct CheckEvent {
    char letter = 'A';
    long double fairProb = 0;
    long double lineProb = 0;
};

// One combined bet: its events in the order of the label.
struct CheckGroup {
    std::string letters;  // "BD"
    std::vector<CheckEvent> events;
    std::string names;  // its events' names, "Leeds v Everton & Porto v Braga"; may be empty
};

// The variant as the table stores it: its label and groups, and its record,
// whose single values the round model works with, widened exactly (its
// reliableRounds is the table's R at the run's confidence, its averageRounds
// negative where the table has none, its asidePortion the x of the row).
struct CheckVariant {
    std::string label;  // "C+AB"
    std::vector<CheckGroup> groups;
    std::string names;  // "x1 C: Lyon v Nice; x2 AB: ..."; empty when no event is named
    VariantRecord record;
};

// The values of the run that made the table.
struct CheckRun {
    long double fund = 0;
    long double target = 0;
    long double minStake = 0;
    long double confidence = 0;
    StakingMode mode = StakingMode::Regular;
};

struct CheckInput {
    CheckVariant variant;
    CheckRun run;
};

// What a path of the simulation does when a stake of the plan would fall
// below the minimum stake: it stops there, or every stake below the minimum
// is raised to it while the fund allows.
enum class AtMinimum : std::uint8_t { Stop, Raise };

constexpr std::uint64_t kDefaultCheckPaths = 100000;
constexpr std::uint64_t kMaxCheckPaths = 10000000;
constexpr std::uint64_t kDefaultCheckSeed = 20260101;
constexpr int kMaxCheckHorizon = 10000;

struct CheckSettings {
    std::uint64_t paths = kDefaultCheckPaths;
    std::uint64_t seed = kDefaultCheckSeed;
    long double stakeUnit = 0.01L;  // stakes are rounded down to a multiple of it
    AtMinimum atMinimum = AtMinimum::Stop;
    long double factor = 0.8L;      // the user's sensitivity row, in (0, 1]
    int horizon = 0;                // rounds; 0: chosen from the table's R
    // Paths of each sensitivity row other than "as typed" (which is the
    // main simulation), never more than `paths`; 0 leaves their simulation out.
    std::uint64_t sensitivityPaths = 10000;
    unsigned threads = 0;           // 0: every processor the process may use
};

// A figure estimated by the simulation, with its 95 % confidence interval.
struct Estimate {
    long double value = 0;
    long double low = 0;
    long double high = 0;
};

// A number of rounds; -1 where the figure is not reached within the horizon.
using Rounds = int;

// A whole number of rounds estimated by the simulation, with its interval;
// a bound of -1 lies beyond the horizon.
struct RoundsEstimate {
    Rounds value = -1;
    Rounds low = -1;
    Rounds high = -1;
};

// The round model's own round, counted over whole rounds: a success (winProb
// p) turns the fund F into G(x) F, a failure into x F; a path stops when it
// first reaches the target.
struct ExactFigures {
    // reachedBy[n]: the probability of having reached the target by round n,
    // n = 0 .. horizon, and firstPassage[n], the probability of reaching it
    // first at round n (reachedBy sums it).
    std::vector<long double> reachedBy;
    std::vector<long double> firstPassage;
    Rounds roundsForConfidence = -1;  // the first n with reachedBy[n] >= confidence
    long double reachWithinHorizon = 0;
    // The target reached before the fund falls below the level where the
    // plan's smallest stake is under the minimum stake; before it falls
    // below half the starting fund.
    long double reachBeforeMinimum = 0;
    long double reachBeforeHalf = 0;
    // Rounds to the target: the mean over the paths that reach it within the
    // horizon, and the first n where reachedBy[n] reaches 5, 50 and 95 %.
    long double meanRounds = -1;
    Rounds rounds5 = -1, rounds50 = -1, rounds95 = -1;
};

// The real round, simulated: every group wins independently with the
// product of its events' Fair probabilities and returns its stake times its
// combined Line odds.
struct SimulationFigures {
    std::uint64_t paths = 0;
    // reachedAt[n]: the paths that reached the target at round n.
    std::vector<std::uint64_t> reachedAt;
    Estimate reachWithinHorizon;
    RoundsEstimate roundsForConfidence;
    Estimate reachBeforeMinimum;  // before a stake of the plan would be under the minimum
    Estimate reachBeforeHalf;
    Estimate meanRounds;          // over the paths that reach the target
    RoundsEstimate rounds5, rounds50, rounds95;
    Estimate stoppedAtMinimum;    // the share of paths that end at the minimum stake
    Estimate largestFallMedian;   // the largest fall from a peak, as a share of the peak
    Estimate largestFall95;
};

// The fund's 5, 25, 50, 75 and 95 % points over all paths after round n; a
// path that has ended keeps its last fund.
struct FanPoint {
    Rounds round = 0;
    long double p5 = 0, p25 = 0, p50 = 0, p75 = 0, p95 = 0;
};

// The figures with every event's Fair probability multiplied by a factor.
struct SensitivityRow {
    long double factor = 1;
    long double winProb = 0;      // the model's success probability at it
    long double realLogGrowth = 0;  // expected log growth of the real round
    ExactFigures exact;
    SimulationFigures simulation;
};

struct CheckResults {
    bool completed = false;       // false: stopped before the end
    CheckSettings settings;       // as used: the horizon and the threads resolved
    long double minimumLevel = 0; // the fund below which the smallest stake is under the minimum
    long double realLogGrowth = 0;
    ExactFigures exact;
    SimulationFigures simulation;
    std::vector<FanPoint> fan;    // rounds 0 .. horizon
    std::vector<SensitivityRow> sensitivity;  // as typed, 2 %, 5 %, 10 % less likely, the user's factor
    // The factor of the Fair probabilities at which the expected log growth
    // of the real round is 0; -1 when the plan does not grow even as typed.
    long double breakEvenFactor = -1;
};

}  // namespace bexorel
