// SPDX-License-Identifier: GPL-3.0-or-later
#include "check/path_scheduler.h"

#include <algorithm>
#include <barrier>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

#include "check/block_shares.h"
#include "check/fan_tail.h"

namespace bexorel {
namespace {

constexpr std::uint64_t kBlocksReported = 8;
constexpr std::uint64_t kTailPaths = 256;  // paths alive for each thread that keeps simulating

class Scheduler {
public:
    Scheduler(const Stepper& st, std::vector<PathState>& states, const SimulationSetup& setup, FanHistograms* fan,
              const std::function<void(std::uint64_t)>& done, const std::atomic<bool>* stop)
        : st_(st), states_(states), setup_(setup), fan_(fan), done_(done), stop_(stop), paths_(states.size()),
          blocks_((paths_ + kBlockPaths - 1) / kBlockPaths), horizon_(setup.horizon),
          window_(setup.fan ? kWindowRounds : std::max(setup.horizon, 1)), threads_(simulationThreads(setup)),
          live_(blocks_), blockAlive_(blocks_, 1), liveCount_(blocks_), shares_(threads_), alive_(paths_)
    {
        for (std::uint64_t b = 0; b < blocks_; ++b) live_[b] = b;
    }

    void run(const std::function<void(bool)>& atEnd);

private:
    struct BeforeMerge {
        Scheduler* s;
        void operator()() noexcept { s->beforeMerge(); }
    };
    struct AfterMerge {
        Scheduler* s;
        void operator()() noexcept { s->afterMerge(); }
    };

    void work(unsigned t, const std::function<void(bool)>* atEnd);
    void runBlocks(unsigned t, int to, FanWindow* w);
    void beforeMerge() noexcept;
    void afterMerge() noexcept;
    void report(std::uint64_t units);
    bool runTail();

    const Stepper& st_;
    std::vector<PathState>& states_;
    const SimulationSetup& setup_;
    FanHistograms* fan_;
    const std::function<void(std::uint64_t)>& done_;
    const std::atomic<bool>* stop_;
    const std::uint64_t paths_, blocks_;
    const int horizon_, window_;
    const unsigned threads_;

    // The blocks that still hold a path alive, in their order; a window
    // runs only those.
    std::vector<std::uint64_t> live_;
    std::vector<std::uint8_t> blockAlive_;
    std::size_t liveCount_;
    BlockShares shares_;
    std::atomic<std::uint64_t> pending_{0};  // units done and not yet reported
    std::mutex doneMutex_;
    // Written only between windows, when every thread waits.
    int from_ = 0;
    unsigned active_ = 1;
    std::uint64_t alive_;
    bool stopped_ = false;
    bool tailStopped_ = false;
    std::optional<std::barrier<BeforeMerge>> simulated_;
    std::optional<std::barrier<AfterMerge>> merged_;
    std::atomic<int> go_{0};
};

void Scheduler::run(const std::function<void(bool)>& atEnd)
{
    // Threads the system refuses are done without; the figures stay the same.
    std::vector<std::thread> pool;
    pool.reserve(threads_);
    for (unsigned t = 1; t < threads_; ++t) {
        try {
            pool.emplace_back(&Scheduler::work, this, t, nullptr);
        } catch (const std::system_error&) {
            break;
        } catch (const std::bad_alloc&) {
            break;
        }
    }
    active_ = static_cast<unsigned>(pool.size()) + 1;
    // The histograms of threads that did not start count nothing.
    if (fan_)
        for (unsigned t = active_; t < threads_; ++t) fan_->window(t).clear();
    shares_.share(live_, liveCount_, blocks_, active_);
    simulated_.emplace(static_cast<std::ptrdiff_t>(active_), BeforeMerge{this});
    merged_.emplace(static_cast<std::ptrdiff_t>(active_), AfterMerge{this});
    go_.store(1);
    go_.notify_all();
    work(0, &atEnd);
    for (std::thread& th : pool) th.join();
    if (fan_ && fan_->failed()) throw std::bad_alloc();
    if (done_ && pending_.load() > 0) done_(pending_.exchange(0));
}

// Thread t's windows, until every path has ended or the run stops; the
// caller's thread (t 0, with atEnd) runs every window.
void Scheduler::work(unsigned t, const std::function<void(bool)>* atEnd)
{
    go_.wait(0);
    FanWindow* w = fan_ ? &fan_->window(t) : nullptr;
    while (from_ < horizon_ && !stopped_) {
        if (t >= active_) {
            // Left out from now on: the histograms count nothing.
            if (w) w->clear();
            simulated_->arrive_and_drop();
            merged_->arrive_and_drop();
            break;
        }
        if (w && t == 0 && active_ == 1 && alive_ <= setup_.roundByRoundPaths) {
            // The others have left or leave now; they read no more than
            // from, stopped and active, which the tail leaves as they are.
            tailStopped_ = !runTail();
            break;
        }
        const int to = std::min(from_ + window_, horizon_);
        if (w) w->clear();
        runBlocks(t, to, w);
        if (w) w->sortFrozen();
        simulated_->arrive_and_wait();
        if (fan_) fan_->mergeRounds(t, active_, from_, to);
        merged_->arrive_and_wait();
    }
    // No thread reads the histograms of one that has left.
    if (w) w->counts.reset();
    // The paths have ended: the figures are taken while the others go on.
    if (atEnd) (*atEnd)(!stopped_ && !tailStopped_);
    if (setup_.whenLeft) setup_.whenLeft();
}

// Thread t's blocks of the window to round `to`.
void Scheduler::runBlocks(unsigned t, int to, FanWindow* w)
{
    unsigned helping = 0;
    std::uint64_t blocksRun = 0;
    // The work of a path is its rounds to the horizon: those it ran, and,
    // once it has ended, those it will not run.
    std::uint64_t work = 0;
    for (;;) {
        std::uint64_t b = 0;
        if ((stop_ && stop_->load()) || (w && w->failed) || !shares_.next(t, helping, b)) break;
        const std::uint64_t last = std::min(paths_, (b + 1) * kBlockPaths);
        bool any = false;
        for (std::uint64_t i = b * kBlockPaths; i < last; ++i) {
            if (states_[i].end != PathEnd::Alive) continue;
            st_.advance(states_[i], i, from_, to, w);
            const bool alive = states_[i].end == PathEnd::Alive;
            any = any || alive;
            work += static_cast<std::uint64_t>((alive ? to : horizon_) - from_);
        }
        blockAlive_[b] = any ? 1 : 0;
        // Reported a few blocks at a time, so that the threads do not meet
        // on the count after every block.
        if (++blocksRun == kBlocksReported) {
            report(work);
            blocksRun = 0;
            work = 0;
        }
    }
    report(work);
}

void Scheduler::beforeMerge() noexcept
{
    if (fan_) fan_->prepare(active_, from_);
}

void Scheduler::afterMerge() noexcept
{
    if (fan_) alive_ -= fan_->keepEndedIn(active_);
    from_ += window_;
    // The last windows hold few paths: fewer threads wait for each other
    // and fewer histograms are merged; the counts stay the same.
    active_ = static_cast<unsigned>(std::min<std::uint64_t>(active_, std::max<std::uint64_t>(1, alive_ / kTailPaths)));
    if (fan_ && alive_ == 0 && from_ < horizon_) {
        fan_->keepLast(from_);
        from_ = horizon_;
    }
    liveCount_ = static_cast<std::size_t>(
        std::remove_if(live_.begin(), live_.begin() + static_cast<std::ptrdiff_t>(liveCount_),
                       [this](std::uint64_t b) { return blockAlive_[b] == 0; }) -
        live_.begin());
    shares_.share(live_, liveCount_, blocks_, active_);
    if (stop_ && stop_->load()) stopped_ = true;
    if (fan_ && fan_->failed()) stopped_ = true;
}

// Units done; they wait for whichever thread finds the report free.
void Scheduler::report(std::uint64_t units)
{
    if (!done_ || units == 0) return;
    pending_.fetch_add(units);
    std::unique_lock<std::mutex> lock(doneMutex_, std::try_to_lock);
    if (lock.owns_lock()) {
        const std::uint64_t u = pending_.exchange(0);
        if (u > 0) done_(u);
    }
}

// The last paths alive, on the caller's thread alone.
bool Scheduler::runTail()
{
    std::vector<std::uint64_t> last;
    for (std::size_t k = 0; k < liveCount_; ++k) {
        const std::uint64_t b = live_[k];
        for (std::uint64_t i = b * kBlockPaths; i < std::min(paths_, (b + 1) * kBlockPaths); ++i)
            if (states_[i].end == PathEnd::Alive) last.push_back(i);
    }
    return runRoundByRound(st_, states_, std::move(last), from_, *fan_, stop_,
                           [this](std::uint64_t units) { report(units); });
}

}  // namespace

unsigned simulationThreads(const SimulationSetup& setup)
{
    const std::uint64_t blocks = (setup.paths + kBlockPaths - 1) / kBlockPaths;
    return static_cast<unsigned>(std::max<std::uint64_t>(1, std::min<std::uint64_t>(setup.threads, blocks)));
}

void runPaths(const Stepper& st, std::vector<PathState>& states, const SimulationSetup& setup, FanHistograms* fan,
              const std::function<void(std::uint64_t)>& done, const std::atomic<bool>* stop,
              const std::function<void(bool)>& atEnd)
{
    Scheduler(st, states, setup, fan, done, stop).run(atEnd);
}

}  // namespace bexorel
