// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/run_progress.h"

namespace bexorel {

double RunProgress::elapsedSeconds() const
{
    const Clock::time_point until = paused_ ? pausedAt_ : now();
    return std::chrono::duration<double>(until - started_).count() - pausedSeconds_;
}

void RunProgress::pause()
{
    std::lock_guard lock(m_);
    if (paused_) return;
    paused_ = true;
    pausedAt_ = now();
}

void RunProgress::resume()
{
    std::lock_guard lock(m_);
    if (!paused_) return;
    paused_ = false;
    pausedSeconds_ += std::chrono::duration<double>(now() - pausedAt_).count();
}

double RunProgress::runSeconds()
{
    std::lock_guard lock(m_);
    return elapsedSeconds();
}

void RunProgress::begin(const Engine& engine, unsigned threads)
{
    std::lock_guard lock(m_);
    started_ = now();
    pausedSeconds_ = 0;
    paused_ = false;
    walk_ = SmoothedEstimate();
    finalSearches_ = SmoothedEstimate();
    shares_.begin(engine, threads);
}

ProgressEstimate RunProgress::read()
{
    std::lock_guard lock(m_);
    const WorkShares s = shares_.shares();
    const double elapsed = elapsedSeconds();
    ProgressEstimate e = s.inFinalSearches ? finalSearches_.next(elapsed, s.finalSearches) : walk_.next(elapsed, s.walk);
    if (elapsed < kQuietSeconds) e.secondsLeft = -1;
    return e;
}

}  // namespace bexorel
