// SPDX-License-Identifier: GPL-3.0-or-later
// The record of the run that made a results table: the inputs as Start
// read them, the events and parameters the engine ran on, the mode, when it
// began and how it ended, the order of its rows. Both front ends keep it
// with the results and every output reads it: the copy, the export, the
// tooltip, the print-out, the json, the plan check, the comparison and the
// ledger, so that a later Start that is refused (its check has already
// overwritten some of the engine's parameters) changes none of them. The
// stored variants themselves stay in the engine's table (millions of
// records at twelve events), sorted by Engine::sortResults. Plain C++.
#pragma once

#include <cstdint>
#include <string>

#include "engine/engine_state.h"
#include "engine/input_document.h"

namespace bexorel {

// How the run came to its end.
enum class RunEnd : std::uint8_t {
    Running,    // still going
    Completed,  // every variant was evaluated
    Stopped,    // stopped by the user: the variants stored so far
    Failed,     // ended by an error: the variants stored before it
};

struct RunRecord {
    InputDocument inputs;   // the fields and events as Start read them
    std::string inputFile;  // the input file as named when Start was given
    EventTable events;      // the events the run read, 1-based
    AnalysisParams params;  // fund, confidence, minStakeRatio, logTargetRatio, mode
    long double target = 0;
    // The order of the table's rows: the run's own key at its end, then the
    // key of each later display.
    SortKey sortKey = kSortReliableRounds;
    RunEnd end = RunEnd::Running;
    std::int64_t startedAt = 0;        // when Start was accepted: seconds since 1970 UTC
    std::string reliableRoundsHeader;  // "  R95"

    StakingMode mode() const { return params.mode; }
    long double fund() const { return params.fund; }
    // The results hold only the variants stored before the run was cut short.
    bool stopped() const { return end == RunEnd::Stopped || end == RunEnd::Failed; }
};

}  // namespace bexorel
