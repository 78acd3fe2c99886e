// SPDX-License-Identifier: GPL-3.0-or-later
// The progress of a run as the window's status bar and the runner's
// progress line show it: the share of the work done and the time left. The
// engine gives the shares (engine/work_share.h); the time left is taken
// from them here, stage by stage: the walk of the variants, and in Kelly
// mode the searches left for the end, whose bar starts again at 0.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>

#include "engine/work_share.h"
#include "report/time_left.h"

namespace bexorel {

// Follows one run: begin() once the run has begun, atProgressPoint() at its
// progress points, read() from any thread, end() when the run is over.
// While the run is paused (a question to the user holds it) its clock stands.
class RunProgress {
public:
    using Clock = std::chrono::steady_clock;

    // Starts planning the run's work on as many threads as the run has.
    void begin(const Engine& engine, unsigned threads);
    // On the thread that commits, at a progress point.
    void atProgressPoint(std::uint32_t tried) { shares_.atProgressPoint(tried); }
    // The estimate now, smoothed: the seconds left are shown only after
    // the first seconds of a run.
    ProgressEstimate read();
    // The variants tried as last seen (the count the run shows).
    std::uint32_t tried() const { return shares_.tried(); }
    // Stops the planning and forgets the run.
    void end() { shares_.end(); }

    // The clock stands from pause() to resume(), from any thread; a second
    // pause before the resume changes nothing.
    void pause();
    void resume();
    // The run's seconds so far, its pauses left out.
    double runSeconds();
    // Whether the walk ahead has weighed the run's work (read() gives a
    // share from then on).
    bool planned() const { return shares_.shares().walk >= 0; }
    // The clock read, for tests: the steady clock unless set (before begin()).
    void setClock(std::function<Clock::time_point()> clock) { clock_ = std::move(clock); }

    // Seconds of a run before the time left is shown.
    static constexpr double kQuietSeconds = 3;

private:
    // The run's clock, with m_ held: seconds since begin(), its pauses left out.
    double elapsedSeconds() const;
    Clock::time_point now() const { return clock_ ? clock_() : Clock::now(); }

    std::function<Clock::time_point()> clock_;
    Clock::time_point started_;
    // The pauses: their seconds before the current one, and its start.
    double pausedSeconds_ = 0;
    bool paused_ = false;
    Clock::time_point pausedAt_;
    WorkShareFollower shares_;
    std::mutex m_;  // guards the estimates
    SmoothedEstimate walk_;
    SmoothedEstimate finalSearches_;
};

}  // namespace bexorel
