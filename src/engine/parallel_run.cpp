// SPDX-License-Identifier: GPL-3.0-or-later
// The run on a pool of threads. The walk of the variants is cut into tasks
// in canonical order, dealt out round robin to a few walkers; each walker
// fills batches with the candidates of its own tasks, any worker evaluates a
// batch, and the calling thread commits the tasks in order. The table, the
// counters and the progress points are those of the sequential run, however
// the batches fall and however many threads could be started.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/analysis.h"
#include "engine/probability.h"
#include "engine/run_threads.h"
#include "engine/table_committer.h"
#include "engine/thread_count.h"

namespace bexorel {
namespace {

constexpr int kBatchSize = 128;

// The walk writes each candidate straight into its record, which the
// evaluation then completes in place; every entry knows its task.
struct Batch {
    int count = 0;
    bool evaluated = false;
    std::uint64_t task[kBatchSize];
    VariantRecord records[kBatchSize];
    Outcome outcomes[kBatchSize];
};

// One walker's batches, published and committed in the order it fills them.
struct WalkerRing {
    explicit WalkerRing(std::size_t slots) : batches(slots) {}
    std::vector<Batch> batches;
    std::uint64_t published = 0;  // batches handed to the workers
    std::uint64_t released = 0;   // batches the committer is done with
    std::atomic<std::uint64_t> tasksDone{0};  // every own task below this number is complete
    std::atomic<bool> committerWaits{false};   // the committer sleeps on this walker
    std::condition_variable freed;             // the walker waits here for a free batch
    // The committer's own: the oldest batch once it has seen it evaluated
    // (it stays so until the committer releases it), and the next entry of
    // it to commit. Tasks are read from this batch without the lock.
    Batch* committing = nullptr;
    int cursor = 0;
    bool finished = false;
    // The task of the first entry of the batch being filled (none: the most).
    std::uint64_t openFirstTask = ~std::uint64_t{0};
    // Set by the committer when it needs the batch being filled.
    std::atomic<bool> flushWanted{false};
    Batch& at(std::uint64_t seq) { return batches[seq % batches.size()]; }
};

class Pipeline {
public:
    Pipeline(unsigned walkers, std::size_t slotsPerWalker)
    {
        for (unsigned w = 0; w < walkers; ++w) rings_.push_back(std::make_unique<WalkerRing>(slotsPerWalker));
    }

    WalkerRing& ring(unsigned w) { return *rings_[w]; }

    // Before the walkers start: the rings of walkers that are not there go.
    void keepWalkers(unsigned walkers) { rings_.resize(walkers); }

    // Walker: a free batch to fill, whose first entry belongs to `task`;
    // null once the run is aborted. Woken by the committer releasing a batch
    // of this walker (the full ring holds the walker's oldest uncommitted
    // tasks, which the committer reaches in order) or by abort().
    Batch* claim(unsigned w, std::uint64_t task)
    {
        std::unique_lock lock(m_);
        WalkerRing& r = *rings_[w];
        r.freed.wait(lock, [&] { return aborted_ || r.published - r.released < r.batches.size(); });
        if (aborted_) return nullptr;
        Batch& b = r.at(r.published);
        b.count = 0;
        b.evaluated = false;
        r.openFirstTask = task;
        return &b;
    }

    void publish(unsigned w, Batch& b)
    {
        bool wanted;
        {
            std::lock_guard lock(m_);
            WalkerRing& r = *rings_[w];
            ++r.published;
            r.openFirstTask = ~std::uint64_t{0};
            wanted = r.flushWanted.exchange(false, std::memory_order_relaxed) || r.committerWaits.load();
            toEvaluate_.push_back(&b);
        }
        work_.notify_one();
        if (wanted) commit_.notify_one();  // the committer sleeps on this walker
    }

    // Walker: a task is complete. Most of the time nobody waits for it, and
    // it costs one store; a sleeping committer is woken under the lock, so
    // that the wake-up cannot fall between its test and its wait.
    void taskDone(unsigned w, std::uint64_t task)
    {
        WalkerRing& r = *rings_[w];
        r.tasksDone.store(task + 1);
        if (r.committerWaits.load()) {
            { std::lock_guard lock(m_); }
            commit_.notify_one();
        }
    }

    void walkerFinished(unsigned w, std::uint64_t tasks)
    {
        {
            std::lock_guard lock(m_);
            rings_[w]->finished = true;
            // Every walker numbers all tasks; one stopped early fewer.
            totalTasks_ = std::max(totalTasks_, tasks);
            if (++walkersFinished_ == rings_.size()) allTasks_.store(totalTasks_);
        }
        work_.notify_all();
        commit_.notify_one();
    }

    // Worker: the next batch to evaluate; null when there is none left.
    // Woken by publish(), walkerFinished() or abort().
    Batch* nextToEvaluate()
    {
        std::unique_lock lock(m_);
        work_.wait(lock, [&] { return aborted_ || !toEvaluate_.empty() || walkersFinished_ == rings_.size(); });
        if (aborted_ || toEvaluate_.empty()) return nullptr;
        Batch* b = toEvaluate_.front();
        toEvaluate_.pop_front();
        return b;
    }

    void evaluated(Batch& b)
    {
        bool awaited;
        {
            std::lock_guard lock(m_);
            b.evaluated = true;
            awaited = awaited_ == &b;
        }
        if (awaited) commit_.notify_one();
    }

    // Committer: the next entries of task t from its walker w. Returns the
    // batch and sets `from` to the first entry not yet committed, or null
    // when task t is complete (or the run is over).
    //
    // The wait below has no time limit: every state it waits in has the
    // wake-up that ends it, all given under m_ or after a change made under
    // m_, so none can fall between the test and the wait:
    // - the oldest batch is not evaluated: evaluated() wakes the awaited batch;
    // - the walker holds needed entries in the batch it fills: it sees
    //   flushWanted at its next entry or task end, or fills the batch, and
    //   publish() wakes the committer (committerWaits);
    // - the walker is still inside task t: taskDone() wakes it at once (its
    //   next publish() or walkerFinished() would, later);
    // - the walk ends: walkerFinished(); an error or the end: abort().
    // A Stop (running cleared, perhaps from a signal handler, which cannot
    // notify) needs no wake-up of its own: the walker unwinds at its next
    // step and calls walkerFinished(), and a batch under evaluation comes
    // back at once, since the series stop on the cleared flag.
    Batch* entriesOf(std::uint64_t t, unsigned w, int& from, const TableCommitter& committer)
    {
        WalkerRing& r = *rings_[w];
        // Most tasks are short and lie in a batch already seen evaluated.
        if (r.committing && r.cursor < r.committing->count) {
            if (r.committing->task[r.cursor] != t) return nullptr;
            from = r.cursor;
            return r.committing;
        }
        std::unique_lock lock(m_);
        struct Waiting {
            std::atomic<bool>& flag;
            ~Waiting() { flag.store(false); }
        } waiting{r.committerWaits};
        for (;;) {
            r.committerWaits.store(true);
            if (aborted_ || !committer.running()) return nullptr;
            awaited_ = nullptr;
            if (r.released < r.published) {
                Batch& b = r.at(r.released);
                awaited_ = &b;
                if (b.evaluated) {
                    r.committing = &b;
                    if (r.cursor < b.count) {
                        if (b.task[r.cursor] != t) return nullptr;  // task t ends here
                        from = r.cursor;
                        return &b;
                    }
                    // Every entry of this batch is committed: let the walker reuse it.
                    ++r.released;
                    r.committing = nullptr;
                    r.cursor = 0;
                    r.freed.notify_one();
                    continue;
                }
            } else if (r.openFirstTask <= t) {
                // The walker holds entries that are needed now.
                r.flushWanted.store(true, std::memory_order_relaxed);
            } else if (r.tasksDone > t || r.finished) {
                return nullptr;  // all of task t was published and is committed
            }
            commit_.wait(lock);
        }
    }

    // Committer: the entries of walker w's oldest batch before `to` are committed.
    void advance(unsigned w, int to) { rings_[w]->cursor = to; }

    // Committer: every walker has finished and t is past their last task.
    bool allTasksSeen(std::uint64_t t) const { return t >= allTasks_.load(); }

    void abort()
    {
        {
            std::lock_guard lock(m_);
            aborted_ = true;
        }
        for (const auto& r : rings_) r->freed.notify_all();
        work_.notify_all();
        commit_.notify_all();
    }

private:
    std::vector<std::unique_ptr<WalkerRing>> rings_;
    std::deque<Batch*> toEvaluate_;
    std::mutex m_;
    std::condition_variable work_, commit_;
    Batch* awaited_ = nullptr;  // the batch the committer waits to be evaluated
    std::uint64_t totalTasks_ = 0;
    // The number of tasks once every walker has finished; the most before.
    std::atomic<std::uint64_t> allTasks_{~std::uint64_t{0}};
    unsigned walkersFinished_ = 0;
    bool aborted_ = false;
};

// Fills one walker's batches with the candidates of its own tasks.
class BatchFiller {
public:
    BatchFiller(Pipeline& pipeline, unsigned walker, const std::function<void(bool)>& atBatch)
        : pipeline_(pipeline), walker_(walker), atBatch_(atBatch)
    {
    }

    void beginTask(std::uint64_t task) { task_ = task; }

    void operator()(const VariantCandidate& cand)
    {
        if (stopped_) return;
        if (!current_ && !(current_ = pipeline_.claim(walker_, task_))) {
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
        if (current_->count == kBatchSize || wanted()) flush();
    }

    void endTask(std::uint64_t task)
    {
        if (wanted()) flush();
        pipeline_.taskDone(walker_, task);
    }

    // Publishes the batch being filled (at the end of the walk, too).
    void flush()
    {
        if (!current_) return;
        if (atBatch_) atBatch_(true);
        Batch* b = current_;
        current_ = nullptr;
        pipeline_.publish(walker_, *b);
    }

private:
    // The committer waits for entries of the batch being filled.
    bool wanted() { return pipeline_.ring(walker_).flushWanted.load(std::memory_order_relaxed); }

    Pipeline& pipeline_;
    const unsigned walker_;
    const std::function<void(bool)>& atBatch_;
    Batch* current_ = nullptr;
    std::uint64_t task_ = 0;
    bool stopped_ = false;
};

// The threads wait here until the run knows how many of them started, and
// so which of them walk. Every wait ends with open() or cancel().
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

// How the started threads share the work: a few walkers, the rest evaluate.
struct Crew {
    unsigned walkers;
    unsigned workers;
};

// A walker for every two threads: the start of the walk stores little and
// keeps the workers waiting for candidates unless many walk it at once.
// Walkers sleep once their batches are full, so the extra threads cost
// nothing in the long stretches that the evaluation holds up.
Crew plannedCrew(unsigned threads) { return {std::clamp(threads / 2, 1u, 8u), threads}; }

// With fewer threads than planned: about one walker to two workers.
Crew crewOf(unsigned started, const Crew& planned)
{
    if (started >= planned.walkers + planned.workers) return planned;
    const unsigned walkers = std::clamp(started / 3, 1u, planned.walkers);
    return {walkers, started - walkers};
}

}  // namespace

void Engine::enumerateParallel(const ProgressFn& progress, unsigned threads)
{
    if (threads == 0) threads = availableProcessors();
    if (threads <= 1) {
        enumerateSequential(progress);
        return;
    }
    const EvaluationParams ep = evaluationParams(params);
    const Crew planned = plannedCrew(threads);

    FirstError error;
    StartGate gate;
    std::unique_ptr<Pipeline> pipeline;
    Crew crew{};
    // An error on any thread ends the run: nothing more is walked, evaluated
    // or stored, and every wait ends.
    auto fail = [&](std::exception_ptr e) {
        error.capture(std::move(e));
        state.running.store(false);
        pipeline->abort();
    };
    auto work = [&](unsigned index) {
        if (!gate.passed()) return;
        try {
            if (index < crew.walkers) {
                BatchFiller filler(*pipeline, index, seams.atBatch);
                VariantEnumerator<BatchFiller, true> walk(events, state.lastEventLetter, state.running, filler,
                                                          crew.walkers, index);
                walk.run();
                filler.flush();
                pipeline->walkerFinished(index, walk.tasks());
            } else {
                const RunFlagScope flagScope(state.running);
                while (Batch* b = pipeline->nextToEvaluate()) {
                    if (seams.atBatch) seams.atBatch(false);
                    for (int i = 0; i < b->count; ++i) b->outcomes[i] = evaluateInPlace(b->records[i], ep);
                    pipeline->evaluated(*b);
                }
            }
        } catch (...) {
            fail(std::current_exception());
        }
    };

    // The batches in flight are taken before the threads, which then get
    // what memory is left. The walkers share some hundred batches, which
    // they may fill ahead of the commit, so that the workers stay busy
    // through stretches of the walk that store little; the memory in flight
    // stays at a few megabytes, however many walk.
    try {
        pipeline = std::make_unique<Pipeline>(planned.walkers, (4u * planned.workers + 512u) / planned.walkers);
    } catch (const std::bad_alloc&) {
        enumerateSequential(progress);
        return;
    }
    {
        ThreadCrew threadsOfRun(planned.walkers + planned.workers, [&] {
            gate.cancel();
            pipeline->abort();
        });
        // Threads that cannot be created are done without: the walk and the
        // commit do not depend on how many there are.
        for (unsigned i = 0; i < planned.walkers + planned.workers; ++i)
            if (!threadsOfRun.start(seams.startThread, [&work, i] { work(i); })) break;
        const auto started = static_cast<unsigned>(threadsOfRun.size());
        if (started < 2) {
            threadsOfRun.joinAll();
            enumerateSequential(progress);
            return;
        }
        crew = crewOf(started, planned);
        pipeline->keepWalkers(crew.walkers);
        gate.open();

        try {
            TableCommitter committer(*table_, state, skipped_, progress);
            bool going = true;
            for (std::uint64_t t = 0; going && !pipeline->allTasksSeen(t); ++t) {
                const unsigned w = static_cast<unsigned>(t % crew.walkers);
                int from = 0;
                while (going) {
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
