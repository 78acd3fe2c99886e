// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/analysis.h"

#include <cmath>

#include "engine/deferred_rounds.h"
#include "engine/enumeration.h"
#include "engine/evaluation.h"
#include "engine/number_text.h"
#include "engine/probability.h"
#include "engine/round_model.h"
#include "engine/run_session.h"
#include "engine/table_committer.h"
#include "engine/thread_count.h"

namespace bexorel {

namespace {

// Checks the input texts, turns them into the numbers a run works with, and drives the run itself.
// checkInputs fills the events and parameters, beginRun derives the rest from them and empties the
// table, enumerate fills the table, and finishRun opens it for sorting; runAnalysis goes through
// these steps as one session. Rounds searches may be put off during a run, and roundsPending_
// records that until they are completed.
InputCheck refused(InputField field, const char* message, int column = 0, int row = 0)
{
    InputCheck c;
    c.outcome = CheckOutcome::Refused;
    c.field = field;
    c.column = column;
    c.row = row;
    c.message = message;
    return c;
}

}  // namespace

const char* oddsTextRefusal(const std::string& text)
{
    if (!oddsValueOf(text)) return kMsgBadOdds;
    if (plusSignedWithoutExponent(normaliseNumberText(text))) return kMsgSignedOdds;
    return nullptr;
}

Engine::Engine() : table_(std::make_unique<VariantTable>()) {}

InputCheck Engine::checkInputs(const InputDocument& t)
{
    inputs_ = t;
    static const EventTexts kEmpty;
    // Event c (1-based) is t.events[c - 1]; a column past the last is empty.
    const auto column = [&](int c) -> const EventTexts& {
        const auto i = static_cast<std::size_t>(c - 1);
        return i < t.events.size() ? t.events[i] : kEmpty;
    };
    events_.eventCount = 0;
    while (events_.eventCount < kMaxEvents && !column(events_.eventCount + 1).fair.empty()) {
        const int c = ++events_.eventCount;
        const EventTexts& e = column(c);
        if (const char* fault = oddsTextRefusal(e.fair)) return refused(InputField::OddsCell, fault, c, 1);
        events_.fairProb[c] = 1 / *numberOf(e.fair);
        if (const char* fault = oddsTextRefusal(e.line)) return refused(InputField::OddsCell, fault, c, 2);
        events_.lineProb[c] = 1 / *numberOf(e.line);
    }
    if (events_.eventCount == 0) {
        InputCheck none;
        none.outcome = CheckOutcome::NoEvents;
        return none;
    }

    auto minStake = numberOf(t.minStake);
    if (!minStake || *minStake < 0) return refused(InputField::MinStake, kMsgBadMinStake);
    minStake_ = flooredMinStake(*minStake);

    auto fund = numberOf(t.fund);
    if (fund) params_.fund = *fund;
    if (!fund || params_.fund < minStake_) return refused(InputField::Fund, kMsgBadFund);

    auto target = numberOf(t.target);
    if (!target || !(*target > params_.fund)) return refused(InputField::Target, kMsgBadTarget);
    params_.logTargetRatio = logl(*target / params_.fund);

    auto confidence = numberOf(t.confidence);
    if (confidence) params_.confidence = *confidence;
    if (!confidence || params_.confidence >= 1 || !(params_.confidence > 0))
        return refused(InputField::Confidence, kMsgBadConfidence);

    return {};
}

void Engine::clearResults()
{
    table_->variantCount = 0;
    state_.variantsTried = 0;
    state_.triedShown.store(0, std::memory_order_relaxed);
    skipped_ = 0;
    roundsPending_ = false;
}

void Engine::discardResults()
{
    clearResults();
    state_.resultsReady = false;
}

void Engine::setRunForTests(const EventTable& events, const AnalysisParams& params, bool resultsReady,
                            std::uint32_t variantsTried)
{
    events_ = events;
    params_ = params;
    state_.resultsReady = resultsReady;
    state_.variantsTried = variantsTried;
}

void Engine::beginRun(StakingMode mode)
{
    state_.running.store(true);
    clearResults();
    params_.mode = mode;
    state_.sortKey = defaultSortKey(mode);
    params_.minStakeRatio = minStake_ / params_.fund;
    state_.lastEventLetter = eventLetter(events_.eventCount);
}

void Engine::sortResults(SortKey key)
{
    if (!state_.resultsReady) return;
    VariantTable& table = this->table();
    const std::uint32_t count = table.variantCount;
    sortVariants(table, key, count);
    if (key == kSortReliableRounds && count > 0) {
        std::uint32_t run = 1;
        while (run < count && table[run + 1].reliableRounds == table[1].reliableRounds) ++run;
        sortVariants(table, kSortAverageGrowth, run);
    }
}

std::string Engine::reliableRoundsHeader() const
{
    long double percent = nearbyintl(params_.confidence * 100);
    return "  R" + std::to_string(static_cast<long long>(percent));
}

RunRecord Engine::runRecord(std::string inputFile, std::int64_t startedAt) const
{
    RunRecord run;
    run.inputs = inputs_;
    run.inputFile = std::move(inputFile);
    run.events = events_;
    run.params = params_;
    run.target = numberOf(inputs_.target).value_or(0);
    run.sortKey = state_.sortKey;
    run.end = state_.running.load() ? RunEnd::Running : RunEnd::Completed;
    run.startedAt = startedAt;
    run.reliableRoundsHeader = reliableRoundsHeader();
    return run;
}

void Engine::enumerate(const ProgressFn& progress, unsigned threads)
{
    runParams_ = evaluationParams(params_);
    runParams_.deferRounds = params_.mode == StakingMode::Kelly && !kellySearchesInOrder;
    runThreads_ = threads == 0 ? availableProcessors() : threads;
    finalSearches_.store(false, std::memory_order_relaxed);
    finalCount_.total.store(0, std::memory_order_relaxed);
    finalCount_.done.store(0, std::memory_order_relaxed);
    completed_ = false;
    try {
        if (threads == 1)
            enumerateSequential(progress);
        else
            enumerateParallel(progress, threads);
    } catch (...) {
        // The records stored before the error are shown complete too.
        try {
            completeRecords();
        } catch (...) {
        }
        throw;
    }
    completed_ = state_.running.load();
    finalSearches_.store(true, std::memory_order_relaxed);
    if (roundsPending_) {
        // The searches of the records stored are finished after a stop too,
        // since the records stay; a stop hurries them on every processor,
        // however few threads the run had. The records are the same on any
        // threads.
        completePendingRounds(*table_, table_->variantCount, runParams_, runThreads_, &finalCount_, &state_.running,
                              availableProcessors());
        roundsPending_ = false;
    }
}

void Engine::completeRecords() const
{
    if (!roundsPending_) return;
    completePendingRounds(*table_, table_->variantCount, runParams_, runThreads_);
    // Cleared only after the searches return: if they throw, the next read of the table tries
    // again.
    roundsPending_ = false;
}

RunFlagScope::RunFlagScope(const std::atomic<bool>& flag) { tl_runFlag = &flag; }
// Resets to null, not to an earlier flag, so scopes must not be nested on one thread.
RunFlagScope::~RunFlagScope() { tl_runFlag = nullptr; }

void Engine::enumerateSequential(const ProgressFn& progress)
{
    const EvaluationParams ep = runParams_;
    const RunFlagScope flagScope(state_.running);
    TableCommitter committer(*table_, state_, skipped_, roundsPending_, progress);
    auto sink = [&](const VariantCandidate& cand) {
        const Outcome outcome = evaluateOne(committer.nextSlot(), cand, ep);
        committer.commit(outcome);
    };
    VariantEnumerator<decltype(sink)> walk(events_, state_.lastEventLetter, state_.running, sink);
    walk.run();
}

void Engine::finishRun()
{
    state_.running.store(false);
    state_.resultsReady = table_->variantCount > 0;
}

InputCheck Engine::runAnalysis(const InputDocument& inputs, StakingMode mode, const ProgressFn& progress,
                               unsigned threads, const std::function<void()>& begun)
{
    RunSession session(*this, inputs, mode);
    if (session.begun()) {
        if (begun) begun();
        session.enumerate(progress, threads);
    }
    return session.check();
}

}  // namespace bexorel
