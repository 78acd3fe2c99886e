// SPDX-License-Identifier: GPL-3.0-or-later
// The progress of a run as a share of its work and the time left, for the
// window's status bar and the runner's progress line. A walk of the
// candidates ahead of the run, on a thread of its own and without any
// evaluation, weighs each candidate by what its evaluation is expected to
// cost; the share of the walk done is the weight of the candidates the run
// has tried. In Kelly mode the searches left for the end are a phase of
// their own, foreseen by the plan (engine/final_search_forecast.h). None
// of it touches the run: its tables, counts and progress points stay as
// they are.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/analysis.h"
#include "engine/final_search_forecast.h"

namespace bexorel {

// The weights of the candidates of a run, task by task of the canonical
// walk (engine/enumeration.h), in the walk's order.
struct WorkPlan {
    std::vector<std::uint64_t> candidatesBefore;  // entry t: the candidates of the tasks before t
    std::vector<double> weightBefore;             // entry t: their weight
    std::vector<double> seriesBefore;             // entry t: the part of it for long series
    std::uint32_t candidates = 0;
    double total = 0;
    double seriesTotal = 0;
    // Kelly mode: the candidates expected to be kept, and the searches left
    // for the end of the run.
    std::uint64_t kept = 0;
    FinalSearchForecast finalSearches;

    // The share of the weight of the first `tried` candidates, in [0, 1].
    double shareAt(std::uint32_t tried) const { return partAt(weightBefore, tried); }
    // The weight of their long series, as a share of the whole weight.
    double seriesShareAt(std::uint32_t tried) const { return partAt(seriesBefore, tried); }

private:
    double partAt(const std::vector<double>& before, std::uint32_t tried) const;
};

// Walks the candidates of the run that `events` and `params` describe, as
// the enumeration does, on `threads` threads, while `going` holds; the plan
// is complete when it returns with `going` still set.
WorkPlan planWork(const EventTable& events, char lastEventLetter, const EvaluationParams& params,
                  const std::atomic<bool>& going, unsigned threads = 1);

// What the estimate reads at one moment of a run.
struct ProgressSample {
    double elapsed = 0;     // seconds since the run began
    double walkShare = 0;   // of the walk's weight, committed
    // Of the walk's weight: the part for long series committed, and in all.
    double seriesShare = 0;
    double seriesTotal = 0;
    // Seconds per share of the walk's weight, of its passes and of its long
    // series, as the run so far shows them, and the moment the walk's share
    // last moved; 0: the walk's plain rate since walkFrom.
    double passesRate = 0;
    double seriesRate = 0;
    double movedAt = 0;
    // The walk's rate is taken from this moment on (seconds, share then):
    // the start of a parallel run has work in flight that is not committed.
    double walkFrom = 0;
    double shareFrom = 0;
    bool kelly = false;
    double pendingSeconds = 0;  // Kelly, during the walk: the final searches' predicted time
    bool inFinalSearches = false;
    double finalSince = 0;      // seconds since the final searches began
    double finalShare = 0;      // of them, done
};

// A sample of the walk at `elapsed` seconds, once the run has tried `tried`
// candidates of the plan.
ProgressSample walkSample(const WorkPlan& plan, double elapsed, std::uint32_t tried);

// The share of the run done and the seconds left; negative: not known yet.
struct ProgressEstimate {
    double share = -1;
    double secondsLeft = -1;
};

// The estimate at one moment: the walk's time left from its time so far
// and its share, plus the final searches' time, predicted until a part of
// them is done and measured after.
ProgressEstimate estimateProgress(const ProgressSample& sample);

// The estimates of one run, reading after reading, from samples without
// their walkFrom, shareFrom and rates: the walk's rate is taken from the
// first reading that knows its share on, the rates of its two parts from the
// steps between readings that each part leads (a part that has led none
// takes the plain rate; the series at most a little slower than the
// passes), and the run's end follows the newest
// estimate with a time constant of a tenth of the run so far (at most 2 s),
// however often it is read; while the walk's share stands still the end
// stays.
class SmoothedEstimate {
public:
    ProgressEstimate next(ProgressSample sample);

private:
    // Puts the two rates in the sample; false before the walk's share has moved.
    bool fitRates(ProgressSample& s) const;

    double walkFrom_ = -1;  // seconds; the share then
    double shareFrom_ = 0;
    // The last reading at which the walk's share moved: seconds, the shares
    // of its passes and of its series then.
    double movedAt_ = -1;
    double passesAt_ = 0;
    double seriesAt_ = 0;
    // The steps between such readings: of those the passes lead, the time
    // and the weight; of those the series lead, the time, the passes and
    // the series.
    double passesTime_ = 0, passesWeight_ = 0;
    double seriesTime_ = 0, seriesPasses_ = 0, seriesWeight_ = 0;
    double end_ = -1;       // seconds from the start, smoothed
    double lastAt_ = 0;     // the previous reading
    double lastShare_ = -1;  // the walk's share then
};

// The text of the time left: "about 40 s left", "about 3 min left".
std::string timeLeftText(double seconds);

// Follows one run: begin() once the run has begun, atProgressPoint() at its
// progress points, read() from any thread, end() when the run is over.
// While the run is paused (a question to the user holds it) its clock stands.
class RunProgress {
public:
    using Clock = std::chrono::steady_clock;

    RunProgress() = default;
    ~RunProgress() { end(); }
    RunProgress(const RunProgress&) = delete;
    RunProgress& operator=(const RunProgress&) = delete;

    // Starts planning the run's work on as many threads as the run has
    // (`threads`, at most kMaxPlanThreads).
    void begin(const Engine& engine, unsigned threads);
    // On the thread that commits, at a progress point.
    void atProgressPoint(std::uint32_t tried);
    // The estimate now, smoothed: the seconds left are shown only after
    // the first seconds of a run.
    ProgressEstimate read();
    // The variants tried as last seen (the count the run shows).
    std::uint32_t tried() const;
    // Stops the planning and forgets the run.
    void end();

    // The clock stands from pause() to resume(), from any thread; a second
    // pause before the resume changes nothing.
    void pause();
    void resume();
    // The run's seconds so far, its pauses left out.
    double runSeconds();
    // Whether the plan of the work is there (read() gives a share once the
    // run has tried a candidate).
    bool planned() const { return planned_.load(std::memory_order_acquire); }
    // The clock read, for tests: the steady clock unless set (before begin()).
    void setClock(std::function<Clock::time_point()> clock) { clock_ = std::move(clock); }

    static constexpr unsigned kMaxPlanThreads = 16;
    // Seconds of a run before the time left is shown.
    static constexpr double kQuietSeconds = 3;

private:
    Clock::time_point now() const { return clock_ ? clock_() : Clock::now(); }
    // runSeconds with m_ held.
    double runSecondsLocked() const;

    const Engine* engine_ = nullptr;
    unsigned searchThreads_ = 1;
    Clock::time_point started_;
    std::thread planner_;
    std::atomic<bool> planning_{false};
    std::atomic<bool> planned_{false};
    WorkPlan plan_;  // written by the planner until planned_ is set
    std::atomic<std::uint32_t> tried_{0};
    EvaluationParams params_;
    // Kelly mode, on the thread that commits: the plan's timed searches
    // timed again, how many and when last.
    std::size_t retimed_ = 0;
    Clock::time_point lastRetimed_;
    std::mutex m_;  // guards the fields below
    // Their seconds on the run's thread, and on the planner's.
    double runSeconds_ = 0;
    double planSeconds_ = 0;
    bool finalSeen_ = false;
    double finalStarted_ = 0;  // run seconds
    SmoothedEstimate estimate_;
    // The pauses: their seconds before the current one, and its start.
    double pausedSeconds_ = 0;
    bool paused_ = false;
    Clock::time_point pausedAt_;
    std::function<Clock::time_point()> clock_;
};

}  // namespace bexorel
