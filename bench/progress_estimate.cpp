// SPDX-License-Identifier: GPL-3.0-or-later
// How well the time left of a run's progress display foretells the run's
// end, on the benchmark inputs: each run is watched as the window watches
// it (twenty times a second here, for the short runs), and once it is over
// the estimate read at 10, 25, 50 and 75 % of its true time is set against
// the time that was truly left.
// Usage: progress_estimate [THREADS...] (default: 1 and all processors).
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_inputs.h"
#include "engine/run_progress.h"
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
    engine->runAnalysis(texts, mode, [&](std::uint32_t tried) { progress.atProgressPoint(tried, *engine); },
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
    double worst = 0;
    for (const double part : {0.10, 0.25, 0.50, 0.75}) {
        const Reading* r = nullptr;
        for (const Reading& x : readings)
            if (x.at <= part * total) r = &x;
        if (!r || r->secondsLeft < 0) {
            std::printf("| %2.0f%%: none yet       ", part * 100);
            continue;
        }
        const double truth = total - r->at;
        const double off = (r->secondsLeft - truth) / truth;
        if (std::abs(off) > worst) worst = std::abs(off);
        std::printf("| %2.0f%%: %6.1f / %6.1f s %+4.0f%% ", part * 100, r->secondsLeft, truth, off * 100);
    }
    std::printf("| worst %.0f%%\n", worst * 100);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<unsigned> threads;
    for (int i = 1; i < argc; ++i) threads.push_back(static_cast<unsigned>(std::strtoul(argv[i], nullptr, 10)));
    if (threads.empty()) threads = {1, availableProcessors()};
    for (const unsigned t : threads) {
        watch("twelve events, Regular", benchInputs(12), StakingMode::Regular, t);
        watch("twelve events, Kelly", benchInputs(12), StakingMode::Kelly, t);
        watch("eight steep events, Regular", steepInputs(), StakingMode::Regular, t);
    }
}
