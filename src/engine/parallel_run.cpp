// SPDX-License-Identifier: GPL-3.0-or-later
// The run on a pool of threads. The walk of the variants is cut into tasks
// in canonical order. Every thread walks: it takes the next task whenever it
// is done with one, fills batches with the candidates of its tasks, hands
// them over and evaluates the oldest batch waiting, its own or another's.
// The calling thread commits the tasks in order. The table, the counters
// and the progress points are those of the sequential run, however the
// batches fall and however many threads could be started.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/analysis.h"
#include "engine/run_pipeline.h"
#include "engine/run_threads.h"
#include "engine/table_committer.h"
#include "engine/thread_count.h"

namespace bexorel {
namespace {

using namespace parallel;

// More threads than this would find nothing to do; owners fit 16 bits.
constexpr unsigned kMaxThreads = 4096;
// A candidate this unlikely to win sums series of many thousand terms, as
// long as a batch of ordinary ones or far longer: it is handed over in a
// batch of its own, so that the few of them, which the walk meets side by
// side, are evaluated on several threads rather than one after the other.
constexpr float kHeavyWinProb = 2e-4f;

// Fills one thread's batches with the candidates of the tasks it takes.
class BatchFiller {
public:
    BatchFiller(Pipeline& pipeline, unsigned thread, const std::function<void(bool)>& atBatch)
        : pipeline_(pipeline), thread_(thread), atBatch_(atBatch)
    {
    }

    // The walk numbers task `task`: this thread walks it when it is the
    // one it took (the first call takes the first ticket).
    bool claims(std::uint64_t task)
    {
        if (ticket_ == kNoTask) ticket_ = pipeline_.takeTask(thread_);
        return task == ticket_;
    }

    void beginTask(std::uint64_t task) { task_ = task; }

    void operator()(const VariantCandidate& cand)
    {
        if (stopped_) return;
        if (!current_ && !(current_ = pipeline_.claim(thread_, task_))) {
            stopped_ = true;
            return;
        }
        const int i = current_->count++;
        current_->task[i] = task_;
        VariantRecord& rec = current_->records[i];
        std::memcpy(rec.label, cand.label, sizeof rec.label);
        rec.winProb = cand.winProb;
        rec.lineSum = cand.lineSum;
        rec.minLineProb = cand.minLineProb;
        if (current_->count == kBatchSize || cand.winProb < kHeavyWinProb || wanted()) flush();
    }

    // The committer gets the entries of a task it waits for at its end.
    void endTask(std::uint64_t task)
    {
        if (wanted() || pipeline_.awaits(task)) flush();
        pipeline_.taskDone(thread_, task);
        ticket_ = pipeline_.takeTask(thread_);
    }

    // At every step of the walk: long stretches without candidates keep
    // no entries from the committer.
    void poll()
    {
        if (current_ && wanted()) flush();
    }

    // Hands over the batch being filled (at the end of the walk, too).
    void flush()
    {
        if (!current_) return;
        if (atBatch_) atBatch_(true);
        Batch* b = current_;
        current_ = nullptr;
        pipeline_.publish(thread_, *b);
    }

private:
    // The committer waits for entries of the batch being filled.
    bool wanted() { return pipeline_.ring(thread_).flushWanted.load(std::memory_order_relaxed); }

    Pipeline& pipeline_;
    const unsigned thread_;
    const std::function<void(bool)>& atBatch_;
    Batch* current_ = nullptr;
    std::uint64_t task_ = 0;
    std::uint64_t ticket_ = kNoTask;
    bool stopped_ = false;
};

// The threads wait here until the run knows how many of them started, and
// so how many rings it keeps. Every wait ends with open() or cancel().
class StartGate {
public:
    // True once the run goes on with the threads, false when it does without.
    bool passed()
    {
        std::unique_lock lock(m_);
        changed_.wait(lock, [&] { return state_ != State::Closed; });
        return state_ == State::Open;
    }

    void open() { set(State::Open); }
    void cancel() { set(State::Cancelled); }

private:
    enum class State : std::uint8_t { Closed, Open, Cancelled };

    void set(State s)
    {
        {
            std::lock_guard lock(m_);
            if (state_ != State::Closed) return;
            state_ = s;
        }
        changed_.notify_all();
    }

    std::mutex m_;
    std::condition_variable changed_;
    State state_ = State::Closed;
};

// Batches per thread: enough to keep every thread busy through an overflow
// sort of the table, while the memory in flight stays at a few megabytes
// however many threads run.
std::size_t slotsPerThread(unsigned threads) { return std::clamp(1024u / threads, 4u, 256u); }

}  // namespace

void Engine::enumerateParallel(const ProgressFn& progress, unsigned threads)
{
    if (threads == 0) threads = availableProcessors();
    if (threads <= 1) {
        enumerateSequential(progress);
        return;
    }
    threads = std::min(threads, kMaxThreads);
    const EvaluationParams ep = runParams_;

    FirstError error;
    StartGate gate;
    std::unique_ptr<Pipeline> pipeline;
    // An error on any thread ends the run: nothing more is walked, evaluated
    // or stored, and every wait ends.
    auto fail = [&](std::exception_ptr e) {
        error.capture(std::move(e));
        state_.running.store(false);
        pipeline->abort();
    };
    auto work = [&](unsigned index) {
        if (!gate.passed()) return;
        try {
            const RunFlagScope flagScope(state_.running);
            BatchFiller filler(*pipeline, index, seams.atBatch);
            VariantEnumerator<BatchFiller, true> walk(events_, state_.lastEventLetter, state_.running, filler);
            walk.run();
            filler.flush();
            pipeline->walkFinished(walk.tasks(), state_.running.load());
            pipeline->evaluateRest(index);
        } catch (...) {
            fail(std::current_exception());
        }
    };

    // The batches in flight are taken before the threads, which then get
    // what memory is left.
    try {
        pipeline = std::make_unique<Pipeline>(threads, slotsPerThread(threads), ep, seams.atBatch);
    } catch (const std::bad_alloc&) {
        enumerateSequential(progress);
        return;
    }
    {
        ThreadCrew threadsOfRun(threads, [&] {
            gate.cancel();
            pipeline->abort();
        });
        // Threads that cannot be created are done without: the walk and the
        // commit do not depend on how many there are.
        for (unsigned i = 0; i < threads; ++i)
            if (!threadsOfRun.start(seams.startThread, [&work, i] { work(i); })) break;
        const auto started = static_cast<unsigned>(threadsOfRun.size());
        if (started < 2) {
            threadsOfRun.joinAll();
            enumerateSequential(progress);
            return;
        }
        pipeline->keepThreads(started);
        gate.open();

        try {
            TableCommitter committer(*table_, state_, skipped_, roundsPending_, progress);
            bool going = true;
            for (std::uint64_t t = 0; going && !pipeline->allTasksSeen(t); ++t) {
                while (going) {
                    unsigned w = 0;
                    int from = 0;
                    Batch* b = pipeline->entriesOf(t, w, from, committer);
                    if (!b) break;
                    int i = from;
                    for (; i < b->count && b->task[i] == t && going; ++i) {
                        if (b->outcomes[i] == Outcome::Kept) committer.nextSlot() = b->records[i];
                        going = committer.commit(b->outcomes[i]);
                    }
                    pipeline->advance(w, i);
                }
                if (!committer.running()) going = false;
            }
        } catch (...) {
            fail(std::current_exception());
        }
    }  // every thread of the run is joined here
    error.rethrowIfAny();
}

}  // namespace bexorel
