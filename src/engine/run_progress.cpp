// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/run_progress.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "engine/enumeration.h"
#include "engine/probability.h"
#include "engine/table_committer.h"

namespace bexorel {

namespace {

// Kelly mode: every so many candidates one is evaluated, and its search
// timed when it is left for later, until enough are.
constexpr std::uint32_t kSampleEvery = 16384;
constexpr int kSamplesWanted = 400;
constexpr double kSamplingSeconds = 0.3;
// How often the weight of the searches waiting in the table is taken.
constexpr double kWeighEverySeconds = 0.25;
// The share of the newest estimate in the smoothed one, at each read.
constexpr double kSmoothing = 0.25;
// The final searches' own rate is trusted once this share of them is done.
constexpr double kFinalShareTrusted = 0.1;

}  // namespace

double regularCandidateWeight(float winProb, float lineSum, float minLineProb, long double minStakeRatio)
{
    if (1 - minStakeRatio * lineSum / minLineProb < 0) return 0.1;
    const double inverse = 1.0 / static_cast<double>(winProb);
    const double l = std::log(inverse);
    return 1 + 0.4 * l * l + 0.03 * std::pow(inverse, 0.7);
}

double WorkPlan::shareAt(std::uint32_t tried) const
{
    if (!(total > 0) || cumulative.empty()) return 0;
    if (tried >= candidates) return 1;
    const std::size_t i = tried / kStride;
    if (i + 1 >= cumulative.size()) return 1;
    const double within = static_cast<double>(tried % kStride) / kStride;
    const double w = cumulative[i] + within * (cumulative[i + 1] - cumulative[i]);
    return std::clamp(w / total, 0.0, 1.0);
}

WorkPlan planWork(const EventTable& events, char lastEventLetter, const EvaluationParams& params,
                  const std::atomic<bool>& going)
{
    using Clock = std::chrono::steady_clock;
    WorkPlan plan;
    plan.cumulative.push_back(0);
    const bool kelly = params.mode == StakingMode::Kelly;
    double sum = 0;
    double sampledSeconds = 0;
    double sampledWeight = 0;
    int samples = 0;
    auto sink = [&](const VariantCandidate& cand) {
        if (!kelly) {
            sum += regularCandidateWeight(cand.winProb, cand.lineSum, cand.minLineProb, params.minStakeRatio);
        } else {
            sum += 1;
            if (plan.candidates % kSampleEvery == 0 && samples < kSamplesWanted && sampledSeconds < kSamplingSeconds) {
                VariantRecord rec;
                std::feclearexcept(kArithmeticErrors);
                const bool kept = evaluateOne(rec, cand, params) == Outcome::Kept;
                if (kept && roundsPending(rec)) {
                    const auto t = Clock::now();
                    completeRounds(rec, params);
                    sampledSeconds += std::chrono::duration<double>(Clock::now() - t).count();
                    sampledWeight += 1.0 / static_cast<double>(rec.winProb);
                    ++samples;
                }
                std::feclearexcept(kArithmeticErrors);
            }
        }
        ++plan.candidates;
        if (plan.candidates % WorkPlan::kStride == 0) plan.cumulative.push_back(sum);
    };
    VariantEnumerator<decltype(sink)> walk(events, lastEventLetter, going, sink);
    walk.run();
    plan.cumulative.push_back(sum);
    plan.total = sum;
    if (sampledWeight > 0) plan.secondsPerSearchWeight = sampledSeconds / sampledWeight;
    return plan;
}

ProgressEstimate estimateProgress(const ProgressSample& s)
{
    ProgressEstimate e;
    if (!(s.elapsed > 0)) return e;
    double walkLeft = 0;
    double finalLeft = 0;
    if (!s.inFinalSearches) {
        if (!(s.walkShare > 0)) return e;
        const double walkSeconds = s.elapsed;
        walkLeft = walkSeconds * (1 - s.walkShare) / s.walkShare;
        if (s.kelly) finalLeft = s.pendingSeconds;
    } else if (s.finalShare >= kFinalShareTrusted) {
        finalLeft = s.finalSince * (1 - s.finalShare) / s.finalShare;
    } else {
        finalLeft = std::max(s.pendingSeconds - s.finalSince, 0.0);
    }
    const double left = walkLeft + finalLeft;
    e.secondsLeft = left;
    e.share = s.elapsed / (s.elapsed + left);
    return e;
}

std::string timeLeftText(double seconds)
{
    char text[64];
    if (std::lround(seconds) < 58) {
        // Whole seconds under ten, then steps of five.
        long s = std::lround(seconds);
        if (s >= 10) s = (s + 2) / 5 * 5;
        if (s < 1) s = 1;
        std::snprintf(text, sizeof text, "about %ld s left", s);
    } else {
        const long minutes = std::max(1L, std::lround(seconds / 60));
        std::snprintf(text, sizeof text, "about %ld min left", minutes);
    }
    return text;
}

void RunProgress::begin(const Engine& engine, unsigned threads)
{
    end();
    engine_ = &engine;
    searchThreads_ = threads == 0 ? 1 : threads;
    started_ = Clock::now();
    tried_.store(0);
    pendingWeight_ = 0;
    weighed_ = started_;
    finalSeen_ = false;
    smoothedEnd_ = -1;
    EvaluationParams params = evaluationParams(engine.params);
    params.deferRounds = engine.params.mode == StakingMode::Kelly;
    const EventTable events = engine.events;
    const char last = engine.state.lastEventLetter;
    planning_.store(true);
    try {
        planner_ = std::thread([this, events, last, params] {
            WorkPlan plan = planWork(events, last, params, planning_);
            if (!planning_.load()) return;
            plan_ = std::move(plan);
            planned_.store(true, std::memory_order_release);
        });
    } catch (const std::system_error&) {
        planning_.store(false);  // no thread: no share is shown
    }
}

void RunProgress::atProgressPoint(std::uint32_t tried, const Engine& engine)
{
    tried_.store(tried, std::memory_order_relaxed);
    if (engine.params.mode != StakingMode::Kelly) return;
    const auto now = Clock::now();
    {
        std::lock_guard lock(m_);
        if (std::chrono::duration<double>(now - weighed_).count() < kWeighEverySeconds) return;
        weighed_ = now;
    }
    const double weight = engine.pendingRoundsWeight();
    std::lock_guard lock(m_);
    pendingWeight_ = weight;
}

std::uint32_t RunProgress::tried() const
{
    const std::uint32_t atPoint = tried_.load(std::memory_order_relaxed);
    if (!engine_) return atPoint;
    return std::max(atPoint, engine_->state.triedShown.load(std::memory_order_relaxed));
}

ProgressEstimate RunProgress::read()
{
    if (!engine_ || !planned_.load(std::memory_order_acquire)) return {};
    std::lock_guard lock(m_);
    ProgressSample s;
    s.elapsed = since(started_);
    s.walkShare = plan_.shareAt(tried());
    s.kelly = engine_->params.mode == StakingMode::Kelly;
    s.pendingSeconds = pendingWeight_ * plan_.secondsPerSearchWeight / searchThreads_;
    s.inFinalSearches = engine_->inFinalSearches();
    if (s.inFinalSearches) {
        if (!finalSeen_) {
            finalSeen_ = true;
            finalStarted_ = Clock::now();
        }
        s.finalSince = since(finalStarted_);
        const SearchCount& c = engine_->finalSearchCount();
        const std::uint32_t total = c.total.load(std::memory_order_relaxed);
        s.finalShare = total ? static_cast<double>(c.done.load(std::memory_order_relaxed)) / total : 0;
    }
    ProgressEstimate e = estimateProgress(s);
    if (e.share < 0) return e;
    const double end = s.elapsed + e.secondsLeft;
    smoothedEnd_ = smoothedEnd_ < 0 ? end : smoothedEnd_ + kSmoothing * (end - smoothedEnd_);
    const double smoothedEnd = std::max(smoothedEnd_, s.elapsed);
    e.secondsLeft = smoothedEnd - s.elapsed;
    e.share = smoothedEnd > 0 ? s.elapsed / smoothedEnd : 0;
    if (s.elapsed < kQuietSeconds) e.secondsLeft = -1;
    return e;
}

void RunProgress::end()
{
    planning_.store(false);
    if (planner_.joinable()) planner_.join();
    planned_.store(false);
    engine_ = nullptr;
}

}  // namespace bexorel
