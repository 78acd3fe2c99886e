// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/run_progress.h"

namespace bexorel {

double RunProgress::elapsedSeconds() const
{
    return std::chrono::duration<double>(Clock::now() - started_).count();
}

void RunProgress::begin(const Engine& engine, unsigned threads)
{
    std::lock_guard lock(m_);
    started_ = Clock::now();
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
