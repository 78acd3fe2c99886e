// SPDX-License-Identifier: GPL-3.0-or-later
// The run on a pool of threads. The walk of the variants is cut into tasks
// in canonical order, dealt out round robin to a few walkers; each walker
// fills batches with the candidates of its own tasks, any worker evaluates a
// batch, and the calling thread commits the tasks in order. The table, the
// counters and the progress points are those of the sequential run, however
// the batches fall.
#include <algorithm>
#include <chrono>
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
#include "engine/table_committer.h"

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
    int cursor = 0;               // the committer's next entry in the oldest batch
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

    // Walker: a free batch to fill, whose first entry belongs to `task`;
    // null once the run is aborted.
    Batch* claim(unsigned w, std::uint64_t task)
    {
        std::unique_lock lock(m_);
        WalkerRing& r = *rings_[w];
        freed_.wait(lock, [&] { return aborted_ || r.published - r.released < r.batches.size(); });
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
            totalTasks_ = tasks;
            ++walkersFinished_;
        }
        work_.notify_all();
        commit_.notify_one();
    }

    // Worker: the next batch to evaluate; null when there is none left.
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
    Batch* entriesOf(std::uint64_t t, unsigned w, int& from, const TableCommitter& committer)
    {
        WalkerRing& r = *rings_[w];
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
                    if (r.cursor < b.count) {
                        if (b.task[r.cursor] != t) return nullptr;  // task t ends here
                        from = r.cursor;
                        return &b;
                    }
                    // Every entry of this batch is committed: let the walker reuse it.
                    ++r.released;
                    r.cursor = 0;
                    freed_.notify_all();
                    continue;
                }
            } else if (r.openFirstTask <= t) {
                // The walker holds entries that are needed now.
                r.flushWanted.store(true, std::memory_order_relaxed);
            } else if (r.tasksDone > t || r.finished) {
                return nullptr;  // all of task t was published and is committed
            }
            // The timeout only bounds the cost of a missed wake-up.
            commit_.wait_for(lock, std::chrono::milliseconds(50));
        }
    }

    // Committer: the entries of walker w's oldest batch before `to` are committed.
    void advance(unsigned w, int to)
    {
        std::lock_guard lock(m_);
        rings_[w]->cursor = to;
    }

    bool allTasksSeen(std::uint64_t t)
    {
        std::lock_guard lock(m_);
        return walkersFinished_ == rings_.size() && t >= totalTasks_;
    }

    void abort()
    {
        {
            std::lock_guard lock(m_);
            aborted_ = true;
        }
        freed_.notify_all();
        work_.notify_all();
        commit_.notify_all();
    }

private:
    std::vector<std::unique_ptr<WalkerRing>> rings_;
    std::deque<Batch*> toEvaluate_;
    std::mutex m_;
    std::condition_variable freed_, work_, commit_;
    Batch* awaited_ = nullptr;  // the batch the committer waits to be evaluated
    std::uint64_t totalTasks_ = 0;
    unsigned walkersFinished_ = 0;
    bool aborted_ = false;
};

// Fills one walker's batches with the candidates of its own tasks.
class BatchFiller {
public:
    BatchFiller(Pipeline& pipeline, unsigned walker) : pipeline_(pipeline), walker_(walker) {}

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
        Batch* b = current_;
        current_ = nullptr;
        pipeline_.publish(walker_, *b);
    }

private:
    // The committer waits for entries of the batch being filled.
    bool wanted() { return pipeline_.ring(walker_).flushWanted.load(std::memory_order_relaxed); }

    Pipeline& pipeline_;
    const unsigned walker_;
    Batch* current_ = nullptr;
    std::uint64_t task_ = 0;
    bool stopped_ = false;
};

}  // namespace

void Engine::enumerateParallel(const ProgressFn& progress, unsigned threads)
{
    if (threads == 0) threads = std::thread::hardware_concurrency();
    if (threads <= 1) {
        enumerateSequential(progress);
        return;
    }
    const EvaluationParams ep = evaluationParams(params);
    // One walker keeps a few workers busy; more share a long walk. Each
    // walker may run some hundred batches ahead of the commit, so that the
    // workers stay busy through stretches of the walk that store little;
    // the memory in flight stays at a few megabytes whatever the run.
    const unsigned walkers = std::clamp(threads / 4, 1u, 4u);
    auto pipeline = std::make_unique<Pipeline>(walkers, 2u * threads + 512u / walkers);

    std::vector<std::thread> walkerThreads;
    for (unsigned w = 0; w < walkers; ++w) {
        walkerThreads.emplace_back([&, w] {
            BatchFiller filler(*pipeline, w);
            VariantEnumerator<BatchFiller, true> walk(events, state.lastEventLetter, state.running, filler,
                                                      walkers, w);
            walk.run();
            filler.flush();
            pipeline->walkerFinished(w, walk.tasks());
        });
    }
    std::vector<std::thread> workers;
    workers.reserve(threads);
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            const RunFlagScope flagScope(state.running);
            while (Batch* b = pipeline->nextToEvaluate()) {
                for (int i = 0; i < b->count; ++i) b->outcomes[i] = evaluateInPlace(b->records[i], ep);
                pipeline->evaluated(*b);
            }
        });
    }

    TableCommitter committer(*table_, state, skipped_, progress);
    bool going = true;
    for (std::uint64_t t = 0; going && !pipeline->allTasksSeen(t); ++t) {
        const unsigned w = static_cast<unsigned>(t % walkers);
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
    pipeline->abort();
    for (auto& w : walkerThreads) w.join();
    for (auto& w : workers) w.join();
}

}  // namespace bexorel
