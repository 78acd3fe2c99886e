// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/work_share.h"

#include <algorithm>
#include <system_error>

#include "engine/candidate_weight.h"
#include "engine/enumeration.h"
#include "engine/run_threads.h"

namespace bexorel {

double WorkPlan::shareAt(std::uint32_t tried) const
{
    if (!(total > 0) || candidatesBefore.size() < 2 || weightBefore.size() != candidatesBefore.size()) return 0;
    if (tried >= candidates) return weightBefore.back() / total;
    // The task that holds candidate `tried`: the last one that starts at or before it.
    const auto after = std::upper_bound(candidatesBefore.begin(), candidatesBefore.end(), std::uint64_t{tried});
    const std::size_t t = static_cast<std::size_t>(after - candidatesBefore.begin()) - 1;
    if (t + 1 >= candidatesBefore.size()) return weightBefore.back() / total;
    const double inTask = static_cast<double>(candidatesBefore[t + 1] - candidatesBefore[t]);
    const double within = inTask > 0 ? static_cast<double>(tried - candidatesBefore[t]) / inTask : 0;
    const double w = weightBefore[t] + within * (weightBefore[t + 1] - weightBefore[t]);
    return std::clamp(w / total, 0.0, 1.0);
}

namespace {

// One planning thread's share of the walk: the tasks it takes, with the
// count and the weight of their candidates.
class PlanSink {
public:
    struct Tally {
        std::uint64_t task;
        std::uint32_t candidates;
        double weight;
    };

    PlanSink(std::atomic<std::uint64_t>& nextTask, const EvaluationParams& params)
        : nextTask_(nextTask), params_(params)
    {
    }

    bool claims(std::uint64_t task)
    {
        if (ticket_ == kNone) ticket_ = nextTask_.fetch_add(1);
        return task == ticket_;
    }
    void beginTask(std::uint64_t task) { tallies.push_back({task, 0, 0}); }
    void endTask(std::uint64_t) { ticket_ = nextTask_.fetch_add(1); }
    void poll() {}

    void operator()(const VariantCandidate& cand)
    {
        Tally& t = tallies.back();
        ++t.candidates;
        t.weight += params_.mode == StakingMode::Regular
                        ? regularCandidateWeight(cand.winProb, cand.lineSum, cand.minLineProb,
                                                 params_.minStakeRatio, params_.logTargetRatio)
                        : 1;
    }

    std::vector<Tally> tallies;
    std::uint64_t walkTasks = 0;  // the tasks the walk numbered, once it is complete

private:
    static constexpr std::uint64_t kNone = ~std::uint64_t{0};

    std::atomic<std::uint64_t>& nextTask_;
    const EvaluationParams& params_;
    std::uint64_t ticket_ = kNone;
};

}  // namespace

WorkPlan planWork(const EventTable& events, char lastEventLetter, const EvaluationParams& params,
                  const std::atomic<bool>& going, unsigned threads)
{
    std::atomic<std::uint64_t> nextTask{0};
    std::vector<PlanSink> sinks(std::max(threads, 1u), PlanSink(nextTask, params));
    auto work = [&](PlanSink& sink) {
        VariantEnumerator<PlanSink, true> walk(events, lastEventLetter, going, sink);
        walk.run();
        if (going.load()) sink.walkTasks = walk.tasks();  // every walk numbers them alike
    };
    {
        ThreadCrew helpers(sinks.size() - 1, {});
        for (std::size_t i = 1; i < sinks.size(); ++i)
            if (!helpers.start({}, [&work, &sinks, i] { work(sinks[i]); })) break;
        work(sinks[0]);
    }  // joined here

    WorkPlan plan;
    std::uint64_t tasks = 0;
    for (const PlanSink& sink : sinks) tasks = std::max(tasks, sink.walkTasks);
    if (!going.load()) return plan;
    // Each task's tally, as the thread that walked it left it.
    std::vector<const PlanSink::Tally*> tally(tasks, nullptr);
    for (const PlanSink& sink : sinks)
        for (const PlanSink::Tally& t : sink.tallies)
            if (t.task < tasks) tally[t.task] = &t;
    plan.candidatesBefore.reserve(tasks + 1);
    plan.weightBefore.reserve(tasks + 1);
    std::uint64_t c = 0;
    double w = 0;
    for (std::uint64_t t = 0; t < tasks; ++t) {
        plan.candidatesBefore.push_back(c);
        plan.weightBefore.push_back(w);
        if (!tally[t]) continue;
        c += tally[t]->candidates;
        w += tally[t]->weight;
    }
    plan.candidatesBefore.push_back(c);
    plan.weightBefore.push_back(w);
    plan.candidates = static_cast<std::uint32_t>(c);
    plan.total = w;
    return plan;
}

void WorkShareFollower::begin(const Engine& engine, unsigned threads)
{
    end();
    engine_ = &engine;
    tried_.store(0);
    EvaluationParams params = evaluationParams(engine.params);
    params.deferRounds = engine.params.mode == StakingMode::Kelly;
    const EventTable events = engine.events;
    const char last = engine.state.lastEventLetter;
    const unsigned planThreads = std::clamp(threads, 1u, kMaxPlanThreads);
    planning_.store(true);
    try {
        planner_ = std::thread([this, events, last, params, planThreads] {
            WorkPlan plan = planWork(events, last, params, planning_, planThreads);
            if (!planning_.load()) return;
            plan_ = std::move(plan);
            planned_.store(true, std::memory_order_release);
        });
    } catch (const std::system_error&) {
        planning_.store(false);  // no thread: no share is shown
    }
}

std::uint32_t WorkShareFollower::tried() const
{
    const std::uint32_t atPoint = tried_.load(std::memory_order_relaxed);
    if (!engine_) return atPoint;
    return std::max(atPoint, engine_->state.triedShown.load(std::memory_order_relaxed));
}

WorkShares WorkShareFollower::shares() const
{
    WorkShares s;
    if (!engine_) return s;
    // The engine marks the walk's end in both modes; only Kelly mode has
    // searches after it.
    if (engine_->params.mode == StakingMode::Kelly && engine_->inFinalSearches()) {
        s.inFinalSearches = true;
        const SearchCount& c = engine_->finalSearchCount();
        const std::uint32_t total = c.total.load(std::memory_order_relaxed);
        const std::uint32_t done = c.done.load(std::memory_order_relaxed);
        s.finalSearches = total > 0 ? std::min(1.0, static_cast<double>(done) / total) : 0;
        s.walk = 1;
        return s;
    }
    if (planned_.load(std::memory_order_acquire)) s.walk = plan_.shareAt(tried());
    return s;
}

void WorkShareFollower::end()
{
    planning_.store(false);
    if (planner_.joinable()) planner_.join();
    planned_.store(false);
    engine_ = nullptr;
}

}  // namespace bexorel
