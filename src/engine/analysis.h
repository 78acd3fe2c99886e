// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis run: the input checks, the run over the enumeration and the
// engine object that holds the shared state for the life of the program.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/deferred_rounds.h"
#include "engine/engine_state.h"
#include "engine/evaluation.h"
#include "engine/input_document.h"
#include "engine/run_record.h"
#include "engine/run_threads.h"
#include "engine/variant_table.h"

namespace bexorel {

// The order a run of the mode ends in: reliable rounds in Regular mode,
// average growth in Kelly mode.
constexpr SortKey defaultSortKey(StakingMode mode)
{
    return mode == StakingMode::Regular ? kSortReliableRounds : kSortAverageGrowth;
}

enum class InputField : std::uint8_t { OddsCell, MinStake, Fund, Target, Confidence };

enum class CheckOutcome : std::uint8_t { Accepted, NoEvents, Refused };

struct InputCheck {
    CheckOutcome outcome = CheckOutcome::Accepted;
    InputField field = InputField::OddsCell;
    int column = 0;  // for OddsCell: the grid column (1..12)
    int row = 0;     // for OddsCell: 1 Fair, 2 Line
    std::string message;
};

// Arrays, not pointers to literals: each is one object in every file, so
// that a message returned by oddsTextRefusal compares equal by its address.
inline constexpr char kMsgBadOdds[] = "Odds table must contain values greater than 1";
inline constexpr char kMsgSignedOdds[] =
    "Odds with a sign are American odds: +N or -N, N a whole number of at least 100";
inline constexpr char kMsgBadMinStake[] = "Minimum stake must be a non-negative number";
inline constexpr char kMsgBadFund[] = "Fund must be equal or greater than minimum stake";
inline constexpr char kMsgBadTarget[] = "Target must be greater than Fund";
inline constexpr char kMsgBadConfidence[] = "Confidence probability must be > 0 and < 1";

// The message Start refuses an odds text with (kMsgBadOdds, kMsgSignedOdds),
// or null when it reads the text as odds.
const char* oddsTextRefusal(const std::string& text);

// Called at each progress point (a kept variant that makes variantsTried a
// multiple of 100) on the thread that commits to the table; the table is
// consistent then and may be read or sorted by the callback, through
// Engine::table(), which completes its records first.
using ProgressFn = std::function<void(std::uint32_t variantsTried)>;

struct RunStats {
    std::uint32_t variantsTried = 0;
    std::uint32_t variantsStored = 0;
    std::uint64_t variantsSkipped = 0;  // left out after an arithmetic error
};

class Engine {
public:
    Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The events, the parameters and the flags of the last check and run:
    // written only by the engine's calls.
    const EventTable& events() const { return events_; }
    const AnalysisParams& params() const { return params_; }
    const RunState& state() const { return state_; }
    // The table with every record complete: a Kelly run leaves the rounds
    // search of the records it stores for later, and any read of the table
    // (also by the progress callback, amid a run) finishes them first.
    VariantTable& table()
    {
        completeRecords();
        return *table_;
    }
    const VariantTable& table() const
    {
        completeRecords();
        return *table_;
    }
    // Finishes the rounds searches left for later of the records in the
    // table, on the run's threads. Cheap when none is left.
    void completeRecords() const;
    std::uint64_t variantsSkipped() const { return skipped_; }

    // For a display of progress, from any thread: whether the run has come
    // to the searches left for its end (Kelly mode), and how far they are.
    bool inFinalSearches() const { return finalSearches_.load(std::memory_order_relaxed); }
    const SearchCount& finalSearchCount() const { return finalCount_; }

    // Reads and checks the texts in their fixed order: the Fair and Line
    // texts of each event from A on until an empty Fair text (a column past
    // the last reads as empty), then the minimum stake, the fund, the target
    // and the confidence. Values accepted before a failing check stay in the
    // shared state, as a refused Start leaves them.
    InputCheck checkInputs(const InputDocument& inputs);

    // The engine's half of clearResults: the table and the counters.
    void clearResults();
    // No results are held any longer (New, Clear): clearResults, and
    // resultsReady cleared.
    void discardResults();

    // After accepted inputs: sets running, clears the results, takes the
    // mode and its sort key and stores minStakeRatio and lastEventLetter.
    void beginRun(StakingMode mode);

    // The enumeration with the evaluation of every variant; returns when all
    // are done or `running` has been cleared. threads 1 runs sequentially,
    // 0 means one thread per processor the process may run on. Threads that
    // cannot be created are done without, down to the calling thread alone,
    // with the same table. An exception on any thread of the run ends it
    // and is rethrown here, once every thread has been joined.
    void enumerate(const ProgressFn& progress, unsigned threads = 1);

    // The engine's closing steps: clears running and sets resultsReady.
    void finishRun();

    // Clears running; the enumeration unwinds and stores nothing more.
    void stop() { state_.running.store(false); }
    // The last enumeration tried every variant: no stop came before its
    // walk and its commits were done (a stop in the searches left for the
    // end changes no record).
    bool runCompleted() const { return completed_; }

    // Seams for tests: how the threads of a parallel run start, and a
    // call at each of their batches.
    ParallelRunSeams seams;
    // For comparisons: every Kelly variant is searched in order, as it is
    // evaluated, and none is left for later.
    bool kellySearchesInOrder = false;

    RunStats stats() const { return {state_.variantsTried, table_->variantCount, skipped_}; }

    // With results ready, sorts the stored records into the order of key;
    // under kSortReliableRounds the records that share the best reliable
    // rounds are then ordered among themselves by average growth. Without
    // results the table stays as it is. The sort is not stable: the order
    // of equal records depends on every sort before.
    void sortResults(SortKey key);

    // The header of results column 2: "  R" and the confidence in percent.
    std::string reliableRoundsHeader() const;

    // The record of the run begun last (its check accepted, beginRun
    // called): the inputs its check read, the events and parameters it runs
    // on, its sort key, running or completed. The front end that keeps it
    // says how a stopped or failed run ended.
    RunRecord runRecord(std::string inputFile, std::int64_t startedAt) const;

    // The whole run for a caller without a window, as one RunSession
    // (engine/run_session.h): check, begin, enumerate, finish. Returns the
    // check; the run happens only when it is Accepted. `begun` is called
    // once the run has begun, before the enumeration (a stop requested in it
    // ends the run before any variant). The closing steps run also when the
    // enumeration throws; the exception then goes on to the caller.
    InputCheck runAnalysis(const InputDocument& inputs, StakingMode mode, const ProgressFn& progress,
                           unsigned threads = 1, const std::function<void()>& begun = {});

    // A seam for tests only, never called by the program: the events, the
    // parameters and the counter of a run put in place without one, with
    // resultsReady as given, so that a test may fill table() with records
    // of its own and show them as a run's results.
    void setRunForTests(const EventTable& events, const AnalysisParams& params, bool resultsReady,
                        std::uint32_t variantsTried);

private:
    void enumerateSequential(const ProgressFn& progress);
    void enumerateParallel(const ProgressFn& progress, unsigned threads);

    EventTable events_;
    AnalysisParams params_;
    RunState state_;
    InputDocument inputs_;  // as the last check read them
    std::unique_ptr<VariantTable> table_;
    EvaluationParams runParams_;   // of the run going on or last made
    unsigned runThreads_ = 1;
    mutable bool roundsPending_ = false;  // some record may hold kRoundsPending
    std::atomic<bool> finalSearches_{false};
    SearchCount finalCount_;
    long double minStake_ = 0;
    std::uint64_t skipped_ = 0;
    bool completed_ = false;
};

}  // namespace bexorel
