// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's shared state: the events, the parameters and the flags of a run.
#pragma once

#include <atomic>
#include <cstdint>

namespace bexorel {

// The number of events a run, an input file and the window hold at most.
constexpr int kMaxEvents = 12;

// Events are numbered 1 to kMaxEvents and named by the letters A, B, ...;
// event 0 is '@', the letter before A (no event).
constexpr char eventLetter(int event) { return static_cast<char>('A' - 1 + event); }
// The number of an event's letter; outside 1..kMaxEvents for any other character.
constexpr int eventNumber(char letter) { return letter - ('A' - 1); }
constexpr bool isEventNumber(int event) { return event >= 1 && event <= kMaxEvents; }

enum class StakingMode : std::uint8_t { Regular = 0, Kelly = 1 };

// The orders of the results table, by the field that leads; the runner's
// --sort takes these numbers.
enum SortKey : std::uint8_t {
    kSortWinProb = 0,         // largest first
    kSortReliableRounds = 1,  // smallest first
    kSortSuccessGrowth = 2,   // largest first
    kSortAverageGrowth = 3,   // largest first
    kSortLineSum = 4,         // smallest first
    kSortAsidePortion = 5,    // largest first
};

// The events of the last run; entries are 1-based, entry 0 is unused.
struct EventTable {
    std::uint8_t eventCount = 0;
    long double fairProb[kMaxEvents + 1] = {};
    long double lineProb[kMaxEvents + 1] = {};
};

struct AnalysisParams {
    long double fund = 0;
    long double confidence = 0;
    long double minStakeRatio = 0;
    long double logTargetRatio = 0;
    StakingMode mode = StakingMode::Regular;
};

struct RunState {
    std::uint32_t variantsTried = 0;
    char lastEventLetter = eventLetter(0);
    bool resultsReady = false;
    SortKey sortKey = kSortReliableRounds;
    // variantsTried as the thread that commits last published it (at every
    // variant: a variant may take a good part of a second), for a display
    // of progress on another thread.
    std::atomic<std::uint32_t> triedShown{0};
    // Read at every step by every thread of a run: a cache line of its own,
    // so that the count the committing thread keeps does not share it.
    alignas(64) std::atomic<bool> running{false};
};

// ln sqrt(2 pi), from the extended value nearest to 2 pi; taken at run time
// with the C library's functions.
long double computeLogSqrt2Pi();

}  // namespace bexorel
