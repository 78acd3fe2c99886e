// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/work_share.h"

#include <algorithm>
#include <bit>
#include <memory>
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
        t.weight += regularCandidateWeight(cand.winProb, cand.lineSum, cand.minLineProb, params_.minStakeRatio,
                                           params_.logTargetRatio);
    }

    std::vector<Tally> tallies;
    std::uint64_t walkTasks = 0;  // the tasks the walk numbered, once it is complete

private:
    static constexpr std::uint64_t kNone = ~std::uint64_t{0};

    std::atomic<std::uint64_t>& nextTask_;
    const EvaluationParams& params_;
    std::uint64_t ticket_ = kNone;
};

// Kelly mode: the count of the candidates the enumeration hands on, walked
// with the group products made once and without labels. Each variant is
// counted once whatever the order its groups are tried in; the sums and
// products along a variant are formed in the enumeration's order, so that
// every pruning and every candidate is the enumeration's own.
class CandidateCounter {
public:
    CandidateCounter(const EventTable& events, char lastEventLetter, const std::atomic<bool>& going)
        : going_(going)
    {
        const int last = std::clamp(eventNumber(lastEventLetter), 0, kMaxEvents);
        all_ = ((1u << (last + 1)) - 1) & ~1u;
        std::vector<unsigned> masks;
        for (unsigned mask = all_; mask != 0; mask = (mask - 1) & all_) masks.push_back(mask);
        // Each group's products, its letters multiplied in their order.
        for (const unsigned mask : masks) {
            long double fair = 1;
            long double line = 1;
            for (int e = 1; e <= last; ++e)
                if (mask & (1u << e)) {
                    fair = fair * events.fairProb[e];
                    line = line * events.lineProb[e];
                }
            fair_[mask] = fair;
            line_[mask] = line;
            ratio_[mask] = line / fair;
        }
        // The least ratio of any group of each set, from its smaller sets up.
        for (unsigned mask = 2; mask <= all_; mask += 2) {
            if ((mask & ~all_) != 0) continue;
            for (unsigned bits = mask; bits != 0; bits &= bits - 1) {
                const unsigned without = mask ^ (bits & (~bits + 1));
                if (without != 0) ratio_[mask] = std::min(ratio_[mask], ratio_[without]);
            }
        }
        // The groups of each size in the text order of their letters.
        std::sort(masks.begin(), masks.end(), [](unsigned a, unsigned b) {
            if (std::popcount(a) != std::popcount(b)) return std::popcount(a) < std::popcount(b);
            const unsigned differ = a ^ b;  // the first letter that differs decides
            return (a & differ & (~differ + 1)) != 0;
        });
        for (std::size_t i = 0; i < masks.size(); ++i) rank_[masks[i]] = static_cast<std::uint16_t>(i);
        // For every set of events left, the groups it holds by size, each
        // size by line probability, so that a walk stops at the first
        // group of a size that the line sum rules out: every group, in
        // that order, goes to each set that holds it.
        std::sort(masks.begin(), masks.end(), [this](unsigned a, unsigned b) {
            if (std::popcount(a) != std::popcount(b)) return std::popcount(a) < std::popcount(b);
            return line_[a] < line_[b];
        });
        auto eachSetHolding = [this](unsigned group, auto&& f) {
            const unsigned rest = all_ & ~group;
            for (unsigned more = rest;; more = (more - 1) & rest) {
                f(group | more);
                if (more == 0) break;
            }
        };
        std::vector<std::uint32_t> held(kMasks * kSizes, 0);
        for (const unsigned group : masks)
            eachSetHolding(group, [&](unsigned left) { ++held[left * kSizes + std::popcount(group)]; });
        std::uint32_t at = 0;
        for (std::size_t i = 0; i < held.size(); ++i) {
            from_[i] = at;
            if (i % kSizes != kSizes - 1) at += held[i];
        }
        groups_.resize(at);
        std::vector<std::uint32_t> next(from_, from_ + kMasks * kSizes);
        for (const unsigned group : masks)
            eachSetHolding(group, [&](unsigned left) {
                groups_[next[left * kSizes + std::popcount(group)]++] = static_cast<std::uint16_t>(group);
            });
    }

    std::uint64_t count()
    {
        count_ = 0;
        below(0, 0, 0, 1);
        return count_;
    }

private:
    // The variants that add groups to the one whose last group is `prev`
    // and whose events are `used`.
    void below(unsigned used, unsigned prev, long double lineSum, long double lossProduct)
    {
        if (!going_.load(std::memory_order_relaxed)) return;
        const std::uint32_t* from = &from_[(all_ & ~used) * kSizes];
        const int m = std::popcount(prev);
        for (int k = std::max(m, 1); k <= kMaxEvents; ++k) {
            for (std::uint32_t i = from[k]; i < from[k + 1]; ++i) {
                const unsigned group = groups_[i];
                const long double sum = lineSum + line_[group];
                if (sum >= 1) break;  // and every later group of the size
                if (k == m && rank_[group] < rank_[prev]) continue;
                const long double loss = lossProduct * (1 - fair_[group]);
                if (sum < 1 - loss) ++count_;
                // A group g below adds line(g) to the line sum and takes
                // at most loss * fair(g) off the loss product: once the
                // loss product is below line(g) / fair(g) for every group
                // left, their sum only grows, and none below is a
                // candidate once it has reached 1 (with margins for
                // rounding).
                const unsigned left = all_ & ~(used | group);
                if (left == 0) continue;
                if (sum + loss >= 1 + 1e-15L && loss <= ratio_[left] * (1 - 1e-12L)) continue;
                below(used | group, group, sum, loss);
            }
        }
    }

    static constexpr std::size_t kMasks = 2u << kMaxEvents;
    static constexpr std::size_t kSizes = kMaxEvents + 2;  // 0 to 12 and the end

    const std::atomic<bool>& going_;
    unsigned all_ = 0;
    long double fair_[kMasks] = {};
    long double line_[kMasks] = {};
    long double ratio_[kMasks] = {};  // the least line over fair of a group of the set
    std::uint16_t rank_[kMasks] = {};
    std::uint32_t from_[kMasks * kSizes] = {};  // of a set and a size, its first group
    std::vector<std::uint16_t> groups_;
    std::uint64_t count_ = 0;
};

}  // namespace

WorkPlan planWork(const EventTable& events, char lastEventLetter, const EvaluationParams& params,
                  const std::atomic<bool>& going, unsigned threads)
{
    if (params.mode == StakingMode::Kelly) {
        // Every candidate alike: the count alone.
        const auto counter = std::make_unique<CandidateCounter>(events, lastEventLetter, going);
        const std::uint64_t count = counter->count();
        WorkPlan plan;
        if (!going.load()) return plan;
        plan.candidatesBefore = {0, count};
        plan.weightBefore = {0, static_cast<double>(count)};
        plan.candidates = static_cast<std::uint32_t>(count);
        plan.total = static_cast<double>(count);
        return plan;
    }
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
    const EvaluationParams params = evaluationParams(engine.params());
    const EventTable events = engine.events();
    const char last = engine.state().lastEventLetter;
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
    return std::max(atPoint, engine_->state().triedShown.load(std::memory_order_relaxed));
}

WorkShares WorkShareFollower::shares() const
{
    WorkShares s;
    if (!engine_) return s;
    // The engine marks the walk's end in both modes; only Kelly mode has
    // searches after it.
    if (engine_->params().mode == StakingMode::Kelly && engine_->inFinalSearches()) {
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
