// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/run_progress.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "engine/candidate_weight.h"
#include "engine/enumeration.h"
#include "engine/final_search_forecast.h"
#include "engine/probability.h"
#include "engine/run_threads.h"

namespace bexorel {

namespace {

// Kelly mode: how often the run times one of the plan's final searches again.
constexpr double kRetimeEverySeconds = 0.05;
// The smoothed estimate follows the newest one with a time constant of this
// share of the run's time so far, at most kSmoothingSeconds, however often
// it is read.
constexpr double kSmoothingShare = 0.1;
constexpr double kSmoothingSeconds = 2;
// The final searches' own rate is trusted once this share of them is done.
constexpr double kFinalShareTrusted = 0.1;
// The rates of the walk's two parts are kept above this share of its plain
// rate.
constexpr double kRateFloor = 0.1;
// The weights make a unit of series cost about what a unit of passes costs;
// the series' rate is kept below this many times the passes' rate. A
// parallel run commits its long series one after the other, though it
// evaluates them side by side, so the time between their commits would
// make them seem as slow as on one thread.
constexpr double kSeriesRateMost = 1.5;

}  // namespace

double WorkPlan::partAt(const std::vector<double>& before, std::uint32_t tried) const
{
    if (!(total > 0) || candidatesBefore.size() < 2 || before.size() != candidatesBefore.size()) return 0;
    if (tried >= candidates) return before.back() / total;
    // The task that holds candidate `tried`: the last one that starts at or before it.
    const auto after = std::upper_bound(candidatesBefore.begin(), candidatesBefore.end(), std::uint64_t{tried});
    const std::size_t t = static_cast<std::size_t>(after - candidatesBefore.begin()) - 1;
    if (t + 1 >= candidatesBefore.size()) return before.back() / total;
    const double inTask = static_cast<double>(candidatesBefore[t + 1] - candidatesBefore[t]);
    const double within = inTask > 0 ? static_cast<double>(tried - candidatesBefore[t]) / inTask : 0;
    const double w = before[t] + within * (before[t + 1] - before[t]);
    return std::clamp(w / total, 0.0, 1.0);
}

namespace {

// One planning thread's share of the walk: the tasks it takes, with the
// count and the weight of their candidates, and in Kelly mode the
// candidates it expects kept.
class PlanSink {
public:
    struct Tally {
        std::uint64_t task;
        std::uint32_t candidates;
        double weight;
        double series;
        std::size_t keptFrom;  // its first entry in `kept`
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
    void beginTask(std::uint64_t task) { tallies.push_back({task, 0, 0, 0, kept.size()}); }
    void endTask(std::uint64_t) { ticket_ = nextTask_.fetch_add(1); }
    void poll() {}

    void operator()(const VariantCandidate& cand)
    {
        Tally& t = tallies.back();
        ++t.candidates;
        if (params_.mode == StakingMode::Regular) {
            const CandidateCost cost = candidateCost(cand, params_);
            t.weight += cost.total();
            t.series += cost.series;
            return;
        }
        const bool keeps = kellyKeeps(cand.winProb, cand.lineSum, cand.minLineProb, params_.minStakeRatio);
        t.weight += kellyCandidateWeight(keeps);
        if (keeps)
            kept.push_back({kellyAverageGrowth(cand.winProb, cand.lineSum, cand.minLineProb, params_.minStakeRatio),
                            cand.winProb, cand.lineSum, cand.minLineProb});
    }

    std::vector<Tally> tallies;
    std::vector<KeptCandidate> kept;  // Kelly mode, in the order of its tasks
    std::uint64_t walkTasks = 0;      // the tasks the walk numbered, once it is complete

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
    std::vector<const PlanSink*> walkedBy(tasks, nullptr);
    for (const PlanSink& sink : sinks)
        for (const PlanSink::Tally& t : sink.tallies) {
            if (t.task >= tasks) continue;
            tally[t.task] = &t;
            walkedBy[t.task] = &sink;
        }
    plan.candidatesBefore.reserve(tasks + 1);
    plan.weightBefore.reserve(tasks + 1);
    plan.seriesBefore.reserve(tasks + 1);
    std::vector<KeptCandidate> kept;
    std::uint64_t c = 0;
    double w = 0;
    double l = 0;
    for (std::uint64_t t = 0; t < tasks; ++t) {
        plan.candidatesBefore.push_back(c);
        plan.weightBefore.push_back(w);
        plan.seriesBefore.push_back(l);
        if (!tally[t]) continue;
        c += tally[t]->candidates;
        w += tally[t]->weight;
        l += tally[t]->series;
        const std::vector<KeptCandidate>& own = walkedBy[t]->kept;
        const std::size_t to = &walkedBy[t]->tallies.back() == tally[t] ? own.size() : (tally[t] + 1)->keptFrom;
        kept.insert(kept.end(), own.begin() + static_cast<std::ptrdiff_t>(tally[t]->keptFrom),
                    own.begin() + static_cast<std::ptrdiff_t>(to));
    }
    plan.candidatesBefore.push_back(c);
    plan.weightBefore.push_back(w);
    plan.seriesBefore.push_back(l);
    plan.candidates = static_cast<std::uint32_t>(c);
    plan.total = w;
    plan.seriesTotal = l;
    plan.kept = kept.size();
    if (params.mode == StakingMode::Kelly) plan.finalSearches = forecastFinalSearches(kept, params, going);
    return plan;
}

ProgressSample walkSample(const WorkPlan& plan, double elapsed, std::uint32_t tried)
{
    ProgressSample s;
    s.elapsed = elapsed;
    s.walkShare = plan.shareAt(tried);
    s.seriesShare = plan.seriesShareAt(tried);
    s.seriesTotal = plan.total > 0 ? plan.seriesTotal / plan.total : 0;
    return s;
}

ProgressEstimate estimateProgress(const ProgressSample& s)
{
    ProgressEstimate e;
    if (!(s.elapsed > 0)) return e;
    double walkLeft = 0;
    double finalLeft = 0;
    if (!s.inFinalSearches) {
        if (s.passesRate > 0 && s.seriesRate > 0) {
            // Each part at its own rate, from the moment the share last moved.
            const double seriesLeft = std::max(s.seriesTotal - s.seriesShare, 0.0);
            const double passesLeft = std::max(1 - s.walkShare - seriesLeft, 0.0);
            walkLeft = std::max(s.passesRate * passesLeft + s.seriesRate * seriesLeft - (s.elapsed - s.movedAt), 0.0);
        } else {
            const double moved = s.walkShare - s.shareFrom;
            if (!(s.walkShare > 0) || !(moved > 0)) return e;
            walkLeft = (s.elapsed - s.walkFrom) * (1 - s.walkShare) / moved;
        }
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

bool SmoothedEstimate::fitRates(ProgressSample& s) const
{
    if (!(s.walkShare > shareFrom_)) return false;
    const double plain = (movedAt_ - walkFrom_) / (s.walkShare - shareFrom_);
    if (!(plain > 0)) return false;
    // The passes at the rate of the steps they lead, the series at what is
    // left of the time of the steps they lead; the plain rate for a part
    // that has led none yet.
    const double passes = passesWeight_ > 0 ? passesTime_ / passesWeight_ : plain;
    double series = plain;
    if (seriesWeight_ > 0) series = (seriesTime_ - passes * seriesPasses_) / seriesWeight_;
    s.passesRate = std::max(passes, plain * kRateFloor);
    s.seriesRate = std::min(std::max(series, plain * kRateFloor), s.passesRate * kSeriesRateMost);
    s.movedAt = movedAt_;
    return true;
}

ProgressEstimate SmoothedEstimate::next(ProgressSample s)
{
    const double passes = s.walkShare - s.seriesShare;
    if (walkFrom_ < 0 && s.walkShare > 0) {
        walkFrom_ = s.elapsed;
        shareFrom_ = s.walkShare;
        movedAt_ = s.elapsed;
        passesAt_ = passes;
        seriesAt_ = s.seriesShare;
    } else if (walkFrom_ >= 0 && !s.inFinalSearches && s.walkShare > passesAt_ + seriesAt_) {
        const double dt = s.elapsed - movedAt_;
        const double dp = std::max(passes - passesAt_, 0.0);
        const double ds = std::max(s.seriesShare - seriesAt_, 0.0);
        const double w = dp + ds;
        if (w > 0 && dt > 0) {
            if (ds > dp) {
                seriesTime_ += dt;
                seriesPasses_ += dp;
                seriesWeight_ += ds;
            } else {
                passesTime_ += dt;
                passesWeight_ += w;
            }
        }
        movedAt_ = s.elapsed;
        passesAt_ = passes;
        seriesAt_ = s.seriesShare;
    }
    s.walkFrom = std::max(walkFrom_, 0.0);
    s.shareFrom = shareFrom_;
    if (!s.inFinalSearches) fitRates(s);
    ProgressEstimate e = estimateProgress(s);
    if (e.share < 0) return e;
    double end = s.elapsed + e.secondsLeft;
    // While the count stands still (a long variant, or one that a parallel
    // run commits only with a long batch), nothing new is known of the
    // rate: the end stays where it was, until that time has passed.
    const bool still = !s.inFinalSearches && s.walkShare == lastShare_ && s.walkShare < 1;
    lastShare_ = s.walkShare;
    if (still && end_ > s.elapsed) end = end_;
    if (end_ < 0) {
        end_ = end;
    } else {
        const double tau = std::min(kSmoothingSeconds, kSmoothingShare * s.elapsed);
        end_ += (1 - std::exp(-(s.elapsed - lastAt_) / tau)) * (end - end_);
    }
    lastAt_ = s.elapsed;
    const double smoothedEnd = std::max(end_, s.elapsed);
    e.secondsLeft = smoothedEnd - s.elapsed;
    e.share = smoothedEnd > 0 ? s.elapsed / smoothedEnd : 0;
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
    {
        std::lock_guard lock(m_);
        started_ = now();
        pausedSeconds_ = 0;
        paused_ = false;
    }
    tried_.store(0);
    finalSeen_ = false;
    retimed_ = 0;
    runSeconds_ = 0;
    planSeconds_ = 0;
    estimate_ = SmoothedEstimate();
    EvaluationParams params = evaluationParams(engine.params);
    params.deferRounds = engine.params.mode == StakingMode::Kelly;
    params_ = params;
    const EventTable events = engine.events;
    const char last = engine.state.lastEventLetter;
    const unsigned planThreads = std::min(searchThreads_, kMaxPlanThreads);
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

void RunProgress::atProgressPoint(std::uint32_t tried)
{
    tried_.store(tried, std::memory_order_relaxed);
    if (!engine_ || engine_->params.mode != StakingMode::Kelly || !planned_.load(std::memory_order_acquire)) return;
    const FinalSearchForecast& f = plan_.finalSearches;
    if (f.timed.empty() || engine_->inFinalSearches()) return;
    const auto at = now();
    if (retimed_ > 0 && std::chrono::duration<double>(at - lastRetimed_).count() < kRetimeEverySeconds) return;
    lastRetimed_ = at;
    // One of the searches the plan timed, again on this thread: the final
    // searches run here and on threads like it, whose speed may not be the
    // planner's.
    const std::size_t i = retimed_++ % f.timed.size();
    const double seconds = timeFinalSearch(f.timed[i], params_);
    std::lock_guard lock(m_);
    runSeconds_ += seconds;
    planSeconds_ += f.timedSeconds[i];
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
    const double elapsed = runSecondsLocked();
    ProgressSample s = walkSample(plan_, elapsed, tried());
    s.kelly = engine_->params.mode == StakingMode::Kelly;
    if (s.kelly) {
        const FinalSearchForecast& f = plan_.finalSearches;
        const double speed = planSeconds_ > 0 && runSeconds_ > 0 ? runSeconds_ / planSeconds_ : 1;
        s.pendingSeconds = f.seconds * speed / deferredSearchThreads(searchThreads_, f.records);
    }
    s.inFinalSearches = engine_->inFinalSearches();
    if (s.inFinalSearches) {
        if (!finalSeen_) {
            finalSeen_ = true;
            finalStarted_ = elapsed;
        }
        s.finalSince = elapsed - finalStarted_;
        const SearchCount& c = engine_->finalSearchCount();
        const std::uint32_t total = c.total.load(std::memory_order_relaxed);
        const double done = total ? static_cast<double>(c.done.load(std::memory_order_relaxed)) / total : 0;
        // Of their time, as the plan's timed spans of the table share it.
        s.finalShare = total == plan_.finalSearches.records ? plan_.finalSearches.timeShareAt(done) : done;
    }
    ProgressEstimate e = estimate_.next(s);
    if (e.share < 0) return e;
    if (s.elapsed < kQuietSeconds) e.secondsLeft = -1;
    return e;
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
    return runSecondsLocked();
}

double RunProgress::runSecondsLocked() const
{
    const Clock::time_point until = paused_ ? pausedAt_ : now();
    return std::chrono::duration<double>(until - started_).count() - pausedSeconds_;
}

void RunProgress::end()
{
    planning_.store(false);
    if (planner_.joinable()) planner_.join();
    planned_.store(false);
    engine_ = nullptr;
}

}  // namespace bexorel
