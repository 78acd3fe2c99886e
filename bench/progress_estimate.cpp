// SPDX-License-Identifier: GPL-3.0-or-later
// How well the time left of a run's progress display foretells the run's
// end, on the benchmark inputs: each run is watched as the window watches
// it (twenty times a second here, for the short runs), and once it is over
// the estimate read at 10, 25, 50, 75 and 90 % of its true time is set
// against the time that was truly left, and the worst of all readings from
// a tenth to nine tenths of the run is shown, and the worst of those that
// the window shows (after its first seconds).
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
#include "report/run_progress.h"
#include "engine/thread_count.h"

using namespace bexorel;

namespace {

struct Reading {
    double at;
    double secondsLeft;  // from the smoothed share; negative: none yet
};

void watch(const char* name, const InputTexts& texts, StakingMode mode, unsigned threads)
{
    using Clock = std::chrono::steady_clock;
    auto engine = std::make_unique<Engine>();
    RunProgress progress;
    std::vector<Reading> readings;
    std::mutex m;
    std::condition_variable cv;
    bool over = false;
    const auto started = Clock::now();
    auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - started).count(); };
    std::thread watcher([&] {
        std::unique_lock lock(m);
        while (!cv.wait_for(lock, std::chrono::milliseconds(50), [&] { return over; })) {
            const ProgressEstimate e = progress.read();
            const double at = seconds();
            readings.push_back({at, e.share > 0 ? at / e.share - at : -1});
        }
    });
    engine->runAnalysis(texts, mode, [&](std::uint32_t tried) { progress.atProgressPoint(tried); },
                        threads, [&] { progress.begin(*engine, threads); });
    const double total = seconds();
    {
        std::lock_guard lock(m);
        over = true;
    }
    cv.notify_all();
    watcher.join();
    progress.end();
    std::printf("%-28s threads %2u  run %7.2f s ", name, threads, total);
    for (const double part : {0.10, 0.25, 0.50, 0.75, 0.90}) {
        const Reading* r = nullptr;
        for (const Reading& x : readings)
            if (x.at <= part * total) r = &x;
        if (!r || r->secondsLeft < 0) {
            std::printf("| %2.0f%%: none yet       ", part * 100);
            continue;
        }
        const double truth = total - r->at;
        std::printf("| %2.0f%%: %6.1f / %6.1f s %+4.0f%% ", part * 100, r->secondsLeft, truth,
                    (r->secondsLeft / truth - 1) * 100);
    }
    // Every reading from a tenth to nine tenths of the run; one without an
    // estimate counts as none.
    double worst = 0;
    double worstAt = 0;
    double worstShown = -1;  // of the readings the window shows
    int none = 0;
    for (const Reading& x : readings) {
        if (x.at < 0.1 * total || x.at > 0.9 * total) continue;
        if (x.secondsLeft < 0) {
            ++none;
            continue;
        }
        const double off = std::abs(x.secondsLeft / (total - x.at) - 1);
        if (off > worst) {
            worst = off;
            worstAt = x.at / total;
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
