// SPDX-License-Identifier: GPL-3.0-or-later
// The values a ledger holds: its start and the plan it follows, the rounds
// placed and settled, deposits, withdrawals and undone entries. Money is in
// whole cents, odds taken in ten-thousandths, so that every sum is exact.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine_state.h"

namespace bexorel {

using Cents = std::int64_t;
// Decimal odds in ten-thousandths: 2.35 is 23500.
using OddsUnits = std::int64_t;
constexpr OddsUnits kOddsScale = 10000;

// One event of the plan's run, its odds as typed.
struct PlanEvent {
    char letter = 'A';
    std::string name;
    std::string fair;
    std::string line;
};

struct PlanGroup {
    std::string letters;  // "BD"
    Cents stake = 0;
};

// The fund's points of the plan check's fan after one round.
struct LedgerFanPoint {
    int round = 0;
    double p5 = 0, p25 = 0, p50 = 0, p75 = 0, p95 = 0;
};

// The plan a ledger follows: the run's inputs as typed and its mode, the
// chosen row with its groups and stakes, and what the plan check found.
struct LedgerPlan {
    std::string confidence, fund, minStake, target;  // the run's fields as typed
    std::vector<PlanEvent> events;
    StakingMode mode = StakingMode::Regular;
    std::string label;  // "C+AB"
    std::vector<PlanGroup> groups;
    // The factor on the Fair probabilities at which the plan stops growing;
    // -1 when it does not grow even as typed or was not checked.
    double breakEvenFactor = -1;
    std::vector<LedgerFanPoint> fan;  // rounds 0 .. the check's horizon; may be empty
};

struct LedgerStart {
    std::string created;  // ISO 8601
    Cents fund = 0;
    Cents target = 0;
    Cents minStake = 0;
    double confidence = 0;
    std::string note;
    LedgerPlan plan;
};

enum class LegResult { Won, Lost, Void };

// One event of a placed group: the run's odds and the odds really taken.
struct Leg {
    char letter = 'A';
    std::string name;
    std::string fair;  // the run's Fair odds, as typed
    std::string line;  // the run's Line odds, as typed
    OddsUnits taken = 0;
};

struct PlacedGroup {
    std::string letters;
    Cents stake = 0;
    std::vector<Leg> legs;
};

// What is placed in a round: the run and row it came from and its bets.
struct RoundBets {
    std::string run;    // a description of the run (its file, or its inputs)
    std::string label;  // the row's label
    std::vector<PlacedGroup> groups;
};

// A Note entry adds a note to an earlier entry; it changes no figure.
enum class EntryKind { Placed, Settled, Deposit, Withdrawal, Undo, Note };

// One entry of the history. Entries are never changed or erased: an undone
// entry stays, marked by the Undo entry that cancels it.
struct LedgerEntry {
    std::int64_t id = 0;
    EntryKind kind = EntryKind::Deposit;
    std::string time;  // ISO 8601 with its offset from UTC
    std::string note;
    // Placed: the stakes in all; Settled: the return; Deposit, Withdrawal:
    // the amount; Undo: 0.
    Cents amount = 0;
    Cents fundAfter = 0;
    // Settled: the Placed entry it settles; Undo: the entry it cancels;
    // Note: the entry it is a note on.
    std::int64_t refers = 0;
    std::int64_t cancelledBy = 0;  // the Undo entry that cancels it, 0: none
    RoundBets bets;                // Placed; a Settled entry holds those of its round
    // Settled: the result of every leg, in the order of the round's groups
    // and legs.
    std::vector<LegResult> results;
    int round = 0;  // Placed, Settled: the round's number among the rounds not undone; 0 otherwise
};

const char* entryKindName(EntryKind kind);  // "placed", "settled", ...
const char* legResultName(LegResult result);  // "won", "lost", "void"

}  // namespace bexorel
