// The run on a pool of threads: the enumeration fills batches of candidates
// in canonical order, the workers evaluate whole batches, and the calling
// thread commits them to the table in order. The table, the counters and the
// progress points are those of the sequential run, however the batches fall.
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "analysis.h"
#include "probability.h"
#include "table_committer.h"

namespace bexorel {
namespace {

constexpr int kBatchSize = 64;

// The enumeration writes each candidate straight into its record, which the
// evaluation then completes in place.
struct Batch {
    int count = 0;
    bool evaluated = false;
    VariantRecord records[kBatchSize];
    Outcome outcomes[kBatchSize];
};

// The ring of batches in flight and its hand-over points.
class BatchRing {
public:
    explicit BatchRing(std::size_t slots) : batches_(slots) {}

    // Generator: the batch for sequence number seq, once the committer has
    // released it; null when the run is aborted.
    Batch* claimForFilling(std::uint64_t seq)
    {
        std::unique_lock lock(m_);
        freed_.wait(lock, [&] { return aborted_ || seq < committed_ + batches_.size(); });
        if (aborted_) return nullptr;
        Batch& b = batches_[seq % batches_.size()];
        b.count = 0;
        b.evaluated = false;
        return &b;
    }

    void publish()
    {
        {
            std::lock_guard lock(m_);
            ++filled_;
        }
        filledCv_.notify_one();
    }

    void finishFilling()
    {
        {
            std::lock_guard lock(m_);
            generatorDone_ = true;
        }
        filledCv_.notify_all();
        doneCv_.notify_all();
    }

    // Worker: the next filled batch to evaluate; null when there is none left.
    Batch* claimForEvaluation()
    {
        std::unique_lock lock(m_);
        filledCv_.wait(lock, [&] { return aborted_ || nextEval_ < filled_ || generatorDone_; });
        if (aborted_ || nextEval_ >= filled_) return nullptr;
        return &batches_[nextEval_++ % batches_.size()];
    }

    void markEvaluated(Batch& b)
    {
        {
            std::lock_guard lock(m_);
            b.evaluated = true;
        }
        doneCv_.notify_one();
    }

    // Committer: the batch with the next sequence number once evaluated;
    // null when every batch has been committed.
    Batch* waitForCommit()
    {
        std::unique_lock lock(m_);
        Batch& b = batches_[committed_ % batches_.size()];
        doneCv_.wait(lock, [&] { return (committed_ < filled_ && b.evaluated) || (generatorDone_ && committed_ >= filled_); });
        if (committed_ >= filled_) return nullptr;
        return &b;
    }

    void release()
    {
        {
            std::lock_guard lock(m_);
            ++committed_;
        }
        freed_.notify_one();
    }

    void abort()
    {
        {
            std::lock_guard lock(m_);
            aborted_ = true;
        }
        freed_.notify_all();
        filledCv_.notify_all();
        doneCv_.notify_all();
    }

private:
    std::vector<Batch> batches_;
    std::mutex m_;
    std::condition_variable freed_, filledCv_, doneCv_;
    std::uint64_t filled_ = 0, nextEval_ = 0, committed_ = 0;
    bool generatorDone_ = false, aborted_ = false;
};

// Feeds the enumeration's candidates into the ring.
struct BatchFiller {
    BatchRing& ring;
    std::uint64_t seq = 0;
    Batch* current = nullptr;
    bool stopped = false;

    void operator()(const VariantCandidate& cand)
    {
        if (stopped) return;
        if (!current) {
            current = ring.claimForFilling(seq);
            if (!current) {
                stopped = true;
                return;
            }
        }
        VariantRecord& rec = current->records[current->count++];
        std::memcpy(rec.label, cand.label, sizeof rec.label);
        rec.winProb = cand.winProb;
        rec.lineSum = cand.lineSum;
        rec.minLineProb = cand.minLineProb;
        if (current->count == kBatchSize) flush();
    }

    void flush()
    {
        if (!current) return;
        current = nullptr;
        ++seq;
        ring.publish();
    }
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
    // A few batches per worker keep every core busy; the memory in flight
    // stays at a few megabytes whatever the size of the run.
    auto ring = std::make_unique<BatchRing>(8u * threads + 256);

    std::thread generator([&] {
        BatchFiller filler{*ring};
        VariantEnumerator<BatchFiller> walk(events, state.lastEventLetter, state.running, filler);
        walk.run();
        filler.flush();
        ring->finishFilling();
    });
    std::vector<std::thread> workers;
    workers.reserve(threads);
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            const RunFlagScope flagScope(state.running);
            while (Batch* b = ring->claimForEvaluation()) {
                for (int i = 0; i < b->count; ++i)
                    b->outcomes[i] = evaluateInPlace(b->records[i], ep);
                ring->markEvaluated(*b);
            }
        });
    }

    TableCommitter committer(*table_, state, skipped_, progress);
    bool going = true;
    while (going) {
        Batch* b = ring->waitForCommit();
        if (!b) break;
        for (int i = 0; i < b->count && going; ++i) {
            if (b->outcomes[i] == Outcome::Kept) committer.nextSlot() = b->records[i];
            going = committer.commit(b->outcomes[i]);
        }
        ring->release();
    }
    if (!going) ring->abort();
    generator.join();
    for (auto& w : workers) w.join();
}

}  // namespace bexorel
