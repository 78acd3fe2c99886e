// SPDX-License-Identifier: GPL-3.0-or-later
// The batches of a parallel run between the threads that walk and evaluate
// them and the thread that commits them in order: one ring of batches per
// thread, the batches that wait to be evaluated, and every wait and wake-up
// of the run. Used by parallel_run.cpp alone.
//
// Why the table is that of the sequential run, why every wait ends and which
// memory orders the wake-ups outside the lock rely on: see docs/design.md,
// "The parallel run".
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "engine/evaluation.h"
#include "engine/table_committer.h"
#include "engine/variant_table.h"

namespace bexorel::parallel {

constexpr int kBatchSize = 128;
constexpr std::uint64_t kNoTask = ~std::uint64_t{0};
// Twelve events number 265,720 tasks; the table of their owners has room
// for them and for the tickets taken past the last one.
constexpr std::size_t kTaskCapacity = std::size_t{1} << 19;

// The walk writes each candidate straight into its record, which the
// evaluation then completes in place; every entry knows its task.
struct Batch {
    int count = 0;
    bool evaluated = false;  // under the pipeline's lock
    std::uint64_t task[kBatchSize];
    VariantRecord records[kBatchSize];
    Outcome outcomes[kBatchSize];
};

// One thread's batches, committed in the order it fills them. A thread
// takes its tasks in increasing order, so its batches hold them in order.
// The plain fields are read and written under the pipeline's lock, but for
// the committer's own at the end.
struct ThreadRing {
    explicit ThreadRing(std::size_t slots) : batches(slots) {}
    std::vector<Batch> batches;
    std::uint64_t published = 0;  // batches handed over
    std::uint64_t released = 0;   // batches the committer is done with
    std::atomic<std::uint64_t> tasksDone{0};  // every own task below this number is complete
    // The task of the first entry of the batch being filled (none: the most).
    std::uint64_t openFirstTask = kNoTask;
    // Set by the committer when it needs the batch being filled.
    std::atomic<bool> flushWanted{false};
    bool sleeping = false;  // the thread waits on `wake`
    std::condition_variable wake;
    // The committer's own: the oldest batch once it has seen it evaluated
    // (it stays so until the committer releases it), and the next entry of
    // it to commit. Tasks are read from this batch without the lock. A cache
    // line apart from flushWanted, which the walk reads at every step.
    alignas(64) Batch* committing = nullptr;
    int cursor = 0;
    Batch& at(std::uint64_t seq) { return batches[seq % batches.size()]; }
};

class Pipeline {
public:
    Pipeline(unsigned threads, std::size_t slotsPerThread, const EvaluationParams& params,
             const std::function<void(bool)>& atBatch)
        : owners_(kTaskCapacity), params_(params), atBatch_(atBatch)
    {
        for (unsigned w = 0; w < threads; ++w) rings_.push_back(std::make_unique<ThreadRing>(slotsPerThread));
    }

    ThreadRing& ring(unsigned w) { return *rings_[w]; }

    // Before the threads start: the rings of threads that are not there go.
    void keepThreads(unsigned threads) { rings_.resize(threads); }

    // Thread w takes the next task of the walk. Tickets follow each other,
    // so a thread's next ticket is never behind where its walk stands. The
    // owner's store and the load in wakeCommitterFor stay sequentially
    // consistent (docs/design.md, "The memory-order premise").
    std::uint64_t takeTask(unsigned w)
    {
        const std::uint64_t t = nextTask_.fetch_add(1);
        if (t >= owners_.size()) throw std::length_error("the walk has more tasks than its table of owners");
        owners_[t].store(static_cast<std::uint16_t>(w + 1));
        wakeCommitterFor(t);
        return t;
    }

    // Thread w: a free batch to fill, whose first entry belongs to `task`;
    // null once the run is aborted. While its batches are all in flight the
    // thread evaluates batches that wait; with none waiting it sleeps, woken
    // by the committer releasing one of its batches (the ring holds its
    // oldest uncommitted tasks, which the committer reaches in order), by a
    // batch handed over, or by abort().
    Batch* claim(unsigned w, std::uint64_t task)
    {
        std::unique_lock lock(m_);
        ThreadRing& r = *rings_[w];
        for (;;) {
            if (aborted_) return nullptr;
            if (r.published - r.released < r.batches.size()) break;
            if (!evaluateWaiting(lock)) sleep(r, lock);
        }
        Batch& b = r.at(r.published);
        b.count = 0;
        b.evaluated = false;
        r.openFirstTask = task;
        return &b;
    }

    // Thread w hands a filled batch over, then evaluates the oldest batch
    // waiting, so that the evaluation keeps pace with the walk.
    void publish(unsigned w, Batch& b)
    {
        std::unique_lock lock(m_);
        ThreadRing& r = *rings_[w];
        ++r.published;
        r.openFirstTask = kNoTask;
        waiting_.push_back(&b);
        // This thread takes the oldest batch itself; one more wakes a sleeper.
        if (waiting_.size() > 1) wakeSleeper();
        const std::uint64_t awaited = awaitedTask_.load();
        if (r.flushWanted.exchange(false, std::memory_order_relaxed) || (awaited != kNoTask && b.task[0] <= awaited))
            commit_.notify_one();  // the committer may wait for these entries
        evaluateWaiting(lock);
    }

    // Thread w: a task is complete. Most of the time nobody waits for it, and
    // it costs one store; a sleeping committer is woken under the lock, so
    // that the wake-up cannot fall between its test and its wait. The store
    // and the load stay sequentially consistent, as in takeTask.
    void taskDone(unsigned w, std::uint64_t task)
    {
        rings_[w]->tasksDone.store(task + 1);
        wakeCommitterFor(task);
    }

    // The committer waits for the entries of this task.
    bool awaits(std::uint64_t task) const { return awaitedTask_.load(std::memory_order_relaxed) == task; }

    // A thread's walk is over; `complete` when it numbered every task.
    void walkFinished(std::uint64_t tasks, bool complete)
    {
        {
            std::lock_guard lock(m_);
            if (complete) allTasks_.store(tasks);
            if (++walksFinished_ == rings_.size())
                for (const auto& r : rings_) wake(*r);
        }
        commit_.notify_one();
    }

    // Thread w, once its walk is over: evaluates the batches that wait,
    // until every walk is over and none is left (or the run is aborted).
    // Sleeps while none waits, woken by a batch handed over, by the end of
    // the last walk or by abort().
    void evaluateRest(unsigned w)
    {
        std::unique_lock lock(m_);
        ThreadRing& r = *rings_[w];
        while (!aborted_) {
            if (evaluateWaiting(lock)) continue;
            if (walksFinished_ == rings_.size()) return;
            sleep(r, lock);
        }
    }

    // Committer: the next entries of task t. Returns the batch, sets `w` to
    // the thread that walked t and `from` to the first entry not yet
    // committed; null when task t is complete (or the run is over). Its wait
    // has no time limit: see the wake-ups in docs/design.md, "Every wait
    // ends".
    Batch* entriesOf(std::uint64_t t, unsigned& w, int& from, const TableCommitter& committer)
    {
        // Most tasks are short and lie in a batch already seen evaluated.
        if (const unsigned owner = owners_[t].load(); owner != 0) {
            w = owner - 1;
            ThreadRing& r = *rings_[w];
            if (r.committing && r.cursor < r.committing->count) {
                if (r.committing->task[r.cursor] != t) return nullptr;
                from = r.cursor;
                return r.committing;
            }
        }
        std::unique_lock lock(m_);
        struct Waiting {
            std::atomic<std::uint64_t>& task;
            ~Waiting() { task.store(kNoTask); }
        } waiting{awaitedTask_};
        for (;;) {
            awaitedTask_.store(t);
            awaitedBatch_ = nullptr;
            if (aborted_ || !committer.running() || t >= allTasks_.load()) return nullptr;
            const unsigned owner = owners_[t].load();
            if (owner == 0) {
                commit_.wait(lock);
                continue;
            }
            w = owner - 1;
            ThreadRing& r = *rings_[w];
            if (r.released < r.published) {
                Batch& b = r.at(r.released);
                if (b.evaluated) {
                    // Every batch holds an entry, and advance() releases a
                    // batch once all of them are committed.
                    r.committing = &b;
                    if (b.task[r.cursor] != t) return nullptr;  // task t ends here
                    from = r.cursor;
                    return &b;
                }
                awaitedBatch_ = &b;
            } else if (r.openFirstTask <= t) {
                // Its thread holds entries that are needed now.
                r.flushWanted.store(true, std::memory_order_relaxed);
            } else if (r.tasksDone.load() > t) {
                return nullptr;  // all of task t was handed over and is committed
            }
            commit_.wait(lock);
        }
    }

    // Committer: the entries of thread w's oldest batch before `to` are
    // committed; once they all are, the thread may fill it again.
    void advance(unsigned w, int to)
    {
        ThreadRing& r = *rings_[w];
        r.cursor = to;
        if (to < r.committing->count) return;
        std::lock_guard lock(m_);
        release(r);
    }

    // Committer: t is past the last task of the walk.
    bool allTasksSeen(std::uint64_t t) const { return t >= allTasks_.load(); }

    void abort()
    {
        {
            std::lock_guard lock(m_);
            aborted_ = true;
            for (const auto& r : rings_) r->wake.notify_all();
        }
        commit_.notify_all();
    }

private:
    void wakeCommitterFor(std::uint64_t task)
    {
        if (awaitedTask_.load() != task) return;
        { std::lock_guard lock(m_); }
        commit_.notify_one();
    }

    // Under m_: the committer is done with the ring's oldest batch.
    void release(ThreadRing& r)
    {
        ++r.released;
        r.committing = nullptr;
        r.cursor = 0;
        wake(r);
    }

    // Under m_: one sleeping thread is woken to evaluate a batch handed over.
    void wakeSleeper()
    {
        if (sleepers_ == 0) return;
        for (const auto& r : rings_)
            if (r->sleeping) {
                wake(*r);
                return;
            }
    }

    // Under m_. A woken thread counts as awake at once, so that the next
    // wake-up goes to another one.
    void wake(ThreadRing& r)
    {
        if (!r.sleeping) return;
        r.sleeping = false;
        --sleepers_;
        r.wake.notify_one();
    }

    // Under m_: waits for one of the wake-ups its caller names.
    void sleep(ThreadRing& r, std::unique_lock<std::mutex>& lock)
    {
        r.sleeping = true;
        ++sleepers_;
        r.wake.wait(lock);
        if (r.sleeping) {  // woken spuriously or by abort()
            r.sleeping = false;
            --sleepers_;
        }
    }

    // Under m_ (released while it works): evaluates the oldest batch that
    // waits; false when none does.
    bool evaluateWaiting(std::unique_lock<std::mutex>& lock)
    {
        if (waiting_.empty()) return false;
        Batch* b = waiting_.front();
        waiting_.pop_front();
        lock.unlock();
        if (atBatch_) atBatch_(false);
        for (int i = 0; i < b->count; ++i) b->outcomes[i] = evaluateInPlace(b->records[i], params_);
        lock.lock();
        b->evaluated = true;
        if (awaitedBatch_ == b) commit_.notify_one();
        return true;
    }

    std::vector<std::unique_ptr<ThreadRing>> rings_;
    std::vector<std::atomic<std::uint16_t>> owners_;  // per task: its thread + 1, 0 before it is taken
    std::atomic<std::uint64_t> nextTask_{0};
    std::deque<Batch*> waiting_;  // batches handed over, oldest first
    std::mutex m_;
    std::condition_variable commit_;
    const EvaluationParams& params_;
    const std::function<void(bool)>& atBatch_;
    std::atomic<std::uint64_t> awaitedTask_{kNoTask};  // the task the committer waits for
    Batch* awaitedBatch_ = nullptr;  // the batch the committer waits to be evaluated
    // The number of tasks once a walk has numbered them all; the most before.
    std::atomic<std::uint64_t> allTasks_{kNoTask};
    unsigned walksFinished_ = 0;
    unsigned sleepers_ = 0;
    bool aborted_ = false;
};

}  // namespace bexorel::parallel
