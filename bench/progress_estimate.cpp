// SPDX-License-Identifier: GPL-3.0-or-later
// How well the time left of a run's progress display foretells the end of
// each stage of a run (the walk of the variants, and in Kelly mode the
// searches left for the end), on the benchmark inputs: each run is watched
// as the window watches it (twenty times a second here, for the short
// runs), and once it is over the estimate read at 10, 25, 50, 75 and 90 %
// of each stage's true time is set against the time that was truly left of
// it, and the worst of all readings from a tenth to nine tenths of the
// stage is shown, and the worst of those that the window shows (after the
// run's first seconds).
// Usage: progress_estimate [regular|kelly|steep|mixed...] [THREADS...]
// (default: the first three inputs, on 1 thread and on all processors;
// mixed: twelve other events in Regular mode).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_inputs.h"
#include "engine/thread_count.h"
#include "engine/work_share.h"
#include "report/run_progress.h"

using namespace bexorel;

namespace {

struct Reading {
    double at;
    bool finalSearches;
    double secondsLeft;  // negative: none yet
};

// The readings of one stage, from `from` to `to` seconds of the run.
void printStage(const char* stage, const std::vector<Reading>& readings, bool finalSearches, double from, double to)
{
    const double length = to - from;
    std::printf("  %-15s %6.2f s ", stage, length);
    auto inStage = [&](const Reading& x) { return x.finalSearches == finalSearches; };
    for (const double part : {0.10, 0.25, 0.50, 0.75, 0.90}) {
        const Reading* r = nullptr;
        for (const Reading& x : readings)
            if (inStage(x) && x.at <= from + part * length) r = &x;
        if (!r || r->secondsLeft < 0) {
            std::printf("| %2.0f%%: none yet       ", part * 100);
            continue;
        }
        const double truth = to - r->at;
        std::printf("| %2.0f%%: %5.1f / %5.1f s %+4.0f%% ", part * 100, r->secondsLeft, truth,
                    (r->secondsLeft / truth - 1) * 100);
    }
    // Every reading from a tenth to nine tenths of the stage; one without
    // an estimate counts as none.
    double worst = 0;
    double worstAt = 0;
    double worstShown = -1;  // of the readings the window shows
    int none = 0;
    for (const Reading& x : readings) {
        if (!inStage(x) || x.at < from + 0.1 * length || x.at > from + 0.9 * length) continue;
        if (x.secondsLeft < 0) {
            ++none;
            continue;
        }
        const double off = std::abs(x.secondsLeft / (to - x.at) - 1);
        if (off > worst) {
            worst = off;
            worstAt = (x.at - from) / length;
        }
        if (x.at >= RunProgress::kQuietSeconds) worstShown = std::max(worstShown, off);
    }
    std::printf("| worst 10-90%% %.0f%% at %.0f%%", worst * 100, worstAt * 100);
    if (none > 0) std::printf(" (%d readings none yet)", none);
    if (worstShown >= 0)
        std::printf(", shown %.0f%%", worstShown * 100);
    else
        std::printf(", none shown");
    std::printf("\n");
}

void watch(const char* name, const InputDocument& texts, StakingMode mode, unsigned threads)
{
    using Clock = std::chrono::steady_clock;
    auto engine = std::make_unique<Engine>();
    // As RunProgress reads them, without its first quiet seconds.
    WorkShareFollower shares;
    SmoothedEstimate walk;
    SmoothedEstimate finalSearches;
    std::vector<Reading> readings;
    std::mutex m;
    std::condition_variable cv;
    bool over = false;
    const auto started = Clock::now();
    auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - started).count(); };
    std::thread watcher([&] {
        std::unique_lock lock(m);
        while (!cv.wait_for(lock, std::chrono::milliseconds(50), [&] { return over; })) {
            const WorkShares s = shares.shares();
            const double at = seconds();
            const ProgressEstimate e =
                s.inFinalSearches ? finalSearches.next(at, s.finalSearches) : walk.next(at, s.walk);
            readings.push_back({at, s.inFinalSearches, e.secondsLeft});
        }
    });
    engine->runAnalysis(texts, mode, [&](std::uint32_t tried) { shares.atProgressPoint(tried); }, threads,
                        [&] { shares.begin(*engine, threads); });
    const double total = seconds();
    {
        std::lock_guard lock(m);
        over = true;
    }
    cv.notify_all();
    watcher.join();
    shares.end();
    double walkEnd = total;
    for (const Reading& x : readings)
        if (x.finalSearches) {
            walkEnd = x.at;
            break;
        }
    std::printf("%s, threads %u, run %.2f s\n", name, threads, total);
    printStage("walk", readings, false, 0, walkEnd);
    if (walkEnd < total) printStage("final searches", readings, true, walkEnd, total);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<unsigned> threads;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] >= '0' && argv[i][0] <= '9')
            threads.push_back(static_cast<unsigned>(std::strtoul(argv[i], nullptr, 10)));
        else
            inputs.emplace_back(argv[i]);
    }
    if (threads.empty()) threads = {1, availableProcessors()};
    auto wanted = [&](const char* input) {
        return inputs.empty() || std::find(inputs.begin(), inputs.end(), input) != inputs.end();
    };
    for (const unsigned t : threads) {
        if (wanted("regular")) watch("twelve events, Regular", benchInputs(12), StakingMode::Regular, t);
        if (wanted("kelly")) watch("twelve events, Kelly", benchInputs(12), StakingMode::Kelly, t);
        if (wanted("steep")) watch("eight steep events, Regular", steepInputs(), StakingMode::Regular, t);
        if (std::find(inputs.begin(), inputs.end(), "mixed") != inputs.end())
            watch("twelve other events, Regular", mixedTwelveInputs(), StakingMode::Regular, t);
    }
}
