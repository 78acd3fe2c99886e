// SPDX-License-Identifier: GPL-3.0-or-later
// How far a run has come, as shares of its work, for a progress display. A
// walk of the candidates ahead of the run, on threads of its own and
// without any evaluation, weighs each candidate (engine/candidate_weight.h);
// the walk's share is the weight of the candidates the run has tried. In
// Kelly mode the searches left for the end are a stage of their own, whose
// share is their own count of done and total. None of it touches the run:
// its tables, counts and progress points stay as they are.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "engine/analysis.h"

namespace bexorel {

// The weights of the candidates of a run, task by task of the canonical
// walk (engine/enumeration.h), in the walk's order.
struct WorkPlan {
    std::vector<std::uint64_t> candidatesBefore;  // entry t: the candidates of the tasks before t
    std::vector<double> weightBefore;             // entry t: their weight
    std::uint32_t candidates = 0;
    double total = 0;

    // The share of the weight of the first `tried` candidates, in [0, 1].
    double shareAt(std::uint32_t tried) const;
};

// Walks the candidates of the run that `events` and `params` describe, as
// the enumeration does, on `threads` threads, while `going` holds; the plan
// is complete when it returns with `going` still set. Regular mode weighs
// each candidate by its expected cost; Kelly mode counts them.
WorkPlan planWork(const EventTable& events, char lastEventLetter, const EvaluationParams& params,
                  const std::atomic<bool>& going, unsigned threads = 1);

// The shares of a run at one moment; negative: not known yet.
struct WorkShares {
    double walk = -1;           // of the walk's weight, tried
    bool inFinalSearches = false;
    double finalSearches = -1;  // Kelly, in the final searches: of them, done
};

// Follows one run: begin() once the run has begun, atProgressPoint() at its
// progress points, shares() and tried() from any thread, end() when the run
// is over.
class WorkShareFollower {
public:
    WorkShareFollower() = default;
    ~WorkShareFollower() { end(); }
    WorkShareFollower(const WorkShareFollower&) = delete;
    WorkShareFollower& operator=(const WorkShareFollower&) = delete;

    // Starts planning the run's work on as many threads as the run has
    // (`threads`, at most kMaxPlanThreads).
    void begin(const Engine& engine, unsigned threads);
    // On the thread that commits, at a progress point.
    void atProgressPoint(std::uint32_t tried) { tried_.store(tried, std::memory_order_relaxed); }
    WorkShares shares() const;
    // The variants tried as last seen (the count the run shows).
    std::uint32_t tried() const;
    // Stops the planning and forgets the run.
    void end();

    static constexpr unsigned kMaxPlanThreads = 16;

private:
    const Engine* engine_ = nullptr;
    std::thread planner_;
    std::atomic<bool> planning_{false};
    std::atomic<bool> planned_{false};
    WorkPlan plan_;  // written by the planner until planned_ is set
    std::atomic<std::uint32_t> tried_{0};
};

}  // namespace bexorel
