// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/evaluation.h"

#include <cmath>
#include <cstring>
#include <optional>

#include "engine/probability.h"
#include "engine/round_model.h"

namespace bexorel {
namespace {

constexpr long double kTiny = 1e-50L;   // keeps a Newton step finite at a zero derivative
constexpr long double kMaxRounds = kRoundCap;
constexpr unsigned kLastPass = 20;       // a search stops after its 21st pass
constexpr unsigned kKellyLastPass = 10;  // Kelly's rounds search after its 11th

// The values of the searched function at x, x + h and x - h in one pass.
struct Probe {
    long double at, above, below;
};

// Where a search ended (a portion or a number of rounds), the searched
// function's value at the start of its last pass and the passes it made.
struct Found {
    long double end;
    long double lastValue;
    unsigned passes;
};

// What a Regular case hands to the final check: the portion, the rounds,
// the probability to judge and the passes of the search that ran last.
struct CaseEnd {
    long double x, n, probability;
    unsigned passes;
};

// The portion and the rounds that a kept variant stores.
struct Plan {
    long double x, n;
};

// x + (1 - x) o as the record stores it.
float storedSuccessGrowth(long double x, long double o) { return static_cast<float>(successGrowth(x, o)); }

long double atMost(long double v, long double limit) { return v > limit ? limit : v; }

// Newton search on the aside portion for f(x) = target, starting at `start`.
// probe(x, h) gives f at x, x + h and x - h, or nothing to reject the
// variant; moved(x) runs after each step. A step that would cover more than
// half the way to 0 or to 1 is cut to a third of it. The search stops when
// the step is below h, or after its 21st pass whether or not it settled.
// Once an error is pending the search ends as one that did not settle: the
// variant is left out whatever it returns.
template <class ProbeFn, class MovedFn>
std::optional<Found> searchPortion(long double start, long double target, ProbeFn probe, MovedFn moved)
{
    long double x = start;
    for (unsigned passes = 1;; ++passes) {
        if (errorPending()) return Found{x, 0, kLastPass + 1};
        const long double h = (x + 1) * 1e-5L;
        const std::optional<Probe> f = probe(x, h);
        if (!f) return std::nullopt;
        const long double d = (f->above - f->below) / 2 / h;
        long double delta = (target - f->at) / (d + kTiny);
        if (delta < 0 && fabsl(delta) > x / 2)
            delta = -x / 3;
        else if (delta > 0 && delta > (1 - x) / 2)
            delta = (1 - x) / 3;
        x = x + delta;
        moved(x);
        if (h > fabsl(delta) || passes > kLastPass) return Found{x, f->at, passes};
    }
}

// The portion search for a function whose values at x, x + h and x - h
// probe(x, h) gives.
template <class ProbeFn>
Found searchPortionBy(ProbeFn probe, long double target, long double start)
{
    auto optionalProbe = [&probe](long double x, long double h) { return std::optional<Probe>(probe(x, h)); };
    return *searchPortion(start, target, optionalProbe, [](long double) {});
}

// The portion search for a plain function of the portion.
template <class F>
Found searchPortionOf(F f, long double target, long double start)
{
    return searchPortionBy([&f](long double x, long double h) { return Probe{f(x), f(x + h), f(x - h)}; }, target,
                           start);
}

// One evaluation of a variant that the minimum stake allows: its inputs,
// the values bound to it, the cases of Regular mode and the Kelly rule.
class Evaluation {
public:
    Evaluation(const VariantRecord& rec, const EvaluationParams& params, long double maxAside)
        : p_(rec.winProb),
          s_(rec.lineSum),
          c_(params.confidence),
          L_(params.logTargetRatio),
          maxAside_(maxAside),
          kelly_(kellyPortion(p_, s_)),
          reach_(p_, s_, L_, /*endOnError=*/true)
    {
        ctx_.L = L_;
        ctx_.reducedOdds = reach_.reducedOdds();
        ctx_.minRounds = L_ / logl(ctx_.reducedOdds);
        if (!(ctx_.minRounds >= 1)) ctx_.minRounds = 1;
    }

    long double reducedOdds() const { return ctx_.reducedOdds; }
    std::optional<Plan> regular();
    std::optional<Plan> kelly(bool mayDefer);
    long double kellyRoundsAgain();

private:
    enum class RegularCase { StraightWins, FirstWin, PortionSearch, RoundsSearch, Reject };

    long double reach(long double n, long double x) { return reach_.reachProbability(n, x); }
    // The clamped probability at three points, computed together.
    Probe reach3(long double n0, long double x0, long double n1, long double x1, long double n2, long double x2)
    {
        const long double n[3] = {n0, n1, n2};
        const long double x[3] = {x0, x1, x2};
        long double v[3];
        reach_.reachProbabilities(n, x, v);
        return {v[0], v[1], v[2]};
    }
    // The unclamped probability within n rounds at x, x + h and x - h.
    auto unclampedAt(long double n)
    {
        return [this, n](long double x, long double h) {
            const long double ns[3] = {n, n, n};
            const long double xs[3] = {x, x + h, x - h};
            long double v[3];
            reach_.reachProbabilitiesUnclamped(ns, xs, v);
            return Probe{v[0], v[1], v[2]};
        };
    }
    auto weightedRounds()
    {
        return [this](long double x) { return ctx_.weightedRounds(x); };
    }

    RegularCase decideCase(bool forceSearch);
    std::optional<CaseEnd> runCase(RegularCase c);
    CaseEnd straightWins();
    std::optional<CaseEnd> firstWin();
    std::optional<CaseEnd> portionSearch();
    std::optional<CaseEnd> roundsSearch();
    std::optional<Found> searchRounds(long double n, long double x, unsigned lastPass);
    long double kellyAside() const { return kelly_ <= maxAside_ ? kelly_ : maxAside_; }
    long double kellyRounds(long double x, long double e);
    bool kellyRoundsRaiseNothing(long double x, long double e) const;

    const long double p_, s_, c_, L_, maxAside_;
    const long double kelly_;  // the Kelly portion (1 - p)/(1 - s), not held to maxAside
    ReachCalculator reach_;
    EvaluationContext ctx_;    // minRounds is raised by RoundsSearch and by Kelly mode
};

// Newton search on the rounds for reachProbability(n, x) = c with x fixed,
// starting at n. A step is at most half of n, and n never goes below
// minRounds. Nothing when n is above 10000 at the start of a pass (or an
// error is pending: the variant is left out); otherwise it stops when the
// step is below h or after pass lastPass + 1.
std::optional<Found> Evaluation::searchRounds(long double n, long double x, unsigned lastPass)
{
    for (unsigned passes = 1;; ++passes) {
        if (n > kMaxRounds || errorPending()) return std::nullopt;
        const long double h = (n + 1) * 1e-6L;
        const long double ns[3] = {n + h, n - h, n};
        const long double xs[3] = {x, x, x};
        long double v[3];
        reach_.reachProbabilities(ns, xs, v);
        const long double d = (v[0] - v[1]) / 2 / h;
        const long double probability = v[2];
        long double delta = (c_ - probability) / (d + kTiny);
        if (!(n / 2 >= fabsl(delta))) delta = signOf(delta) * n / 2;
        n = n + delta;
        if (ctx_.minRounds > n) n = ctx_.minRounds;
        if (h > fabsl(delta) || passes > lastPass) return Found{n, probability, passes};
    }
}

// Regular mode: the case decision, the case, the final check.
std::optional<Plan> Evaluation::regular()
{
    const std::optional<CaseEnd> end = runCase(decideCase(/*forceSearch=*/false));
    if (!end || end->passes > kLastPass) return std::nullopt;
    if (end->probability < c_ - 1e-4L) return std::nullopt;
    return Plan{end->x, end->n};
}

// A search is forced once FirstWin finds that one success is not enough.
Evaluation::RegularCase Evaluation::decideCase(bool forceSearch)
{
    const long double nAll = L_ / logl(ctx_.reducedOdds);
    if (c_ > powl(p_, nAll) || forceSearch) {
        const long double r = ctx_.weightedRounds(maxAside_);
        if (r >= kMaxRounds) return RegularCase::PortionSearch;
        if (!(c_ > reach(r, maxAside_))) return RegularCase::PortionSearch;
        if (c_ > reach(kMaxRounds, maxAside_)) return RegularCase::Reject;
        return RegularCase::RoundsSearch;
    }
    return c_ > powl(p_, ctx_.minRounds) ? RegularCase::FirstWin : RegularCase::StraightWins;
}

std::optional<CaseEnd> Evaluation::runCase(RegularCase c)
{
    switch (c) {
    case RegularCase::StraightWins:
        return straightWins();
    case RegularCase::FirstWin:
        return firstWin();
    case RegularCase::PortionSearch:
        return portionSearch();
    case RegularCase::RoundsSearch:
        return roundsSearch();
    case RegularCase::Reject:
        break;
    }
    return std::nullopt;
}

// Winning every round at full stake already meets the confidence.
CaseEnd Evaluation::straightWins()
{
    const long double n = ctx_.minRounds;
    const long double x = n == 1 ? ctx_.allWinPortion(1) : 0;
    if (x <= maxAside_) return {x, n, c_, 0};
    return {maxAside_, n, reach(n, maxAside_), 0};
}

// One success at full stake overshoots the target, but one round does not
// reach the confidence: the rounds are those within which a first success
// comes with the confidence, and the portion is searched for them.
std::optional<CaseEnd> Evaluation::firstWin()
{
    const long double nc = logl(1 - c_) / logl(1 - p_);
    const long double xA = ctx_.allWinPortion(nc);
    const Found y = searchPortionOf(weightedRounds(), nc, xA / 2);
    if (y.passes > kLastPass) return std::nullopt;
    if (c_ > reach_.reachProbabilityUnclamped(nc, y.end)) return runCase(decideCase(/*forceSearch=*/true));
    const Found f = searchPortionBy(unclampedAt(nc), c_, (y.end + xA) / 2);
    return CaseEnd{atMost(f.end, maxAside_), nc, f.lastValue, f.passes};
}

// The general case: first the portion with the rounds following it, then,
// unless that already falls short, the portion for those rounds held fixed.
std::optional<CaseEnd> Evaluation::portionSearch()
{
    const long double start = (maxAside_ + 2 * kelly_) / 3;
    const long double w = ctx_.weightedRounds(start);
    long double n = w < kMaxRounds ? w : kMaxRounds;
    const std::optional<Found> first = searchPortion(
        start, c_,
        [&](long double x, long double h) -> std::optional<Probe> {
            if (n > kMaxRounds) return std::nullopt;
            const long double xp = x + h;
            const long double xm = x - h;
            return reach3(n, x, ctx_.weightedRounds(xp), xp, ctx_.weightedRounds(xm), xm);
        },
        [&](long double x) { n = ctx_.weightedRounds(x); });
    if (!first) return std::nullopt;
    // Falling short here ends the case with a portion not held to maxAside.
    if (c_ > reach_.reachProbabilityUnclamped(n, first->end))
        return CaseEnd{first->end, n, first->lastValue, first->passes};
    const Found second = searchPortionBy(unclampedAt(n), c_, (ctx_.allWinPortion(n) + first->end) / 2);
    return CaseEnd{atMost(second.end, maxAside_), n, second.lastValue, second.passes};
}

// The portion held at its largest allowed value; the rounds are searched.
std::optional<CaseEnd> Evaluation::roundsSearch()
{
    ctx_.minRounds = ctx_.allWinRounds(maxAside_);
    const std::optional<Found> found = searchRounds(1000, maxAside_, kLastPass);
    if (!found) return std::nullopt;
    return CaseEnd{maxAside_, found->end, found->lastValue, found->passes};
}

// Kelly mode: the Kelly portion, held to maxAside, kept when the expected
// logarithmic growth per round is positive; the rounds are searched at it,
// or left for later when that may be (kRoundsPending). Whether the variant
// is kept, and every figure but the rounds, follow from the closed form.
std::optional<Plan> Evaluation::kelly(bool mayDefer)
{
    const long double x = kellyAside();
    const long double S = storedSuccessGrowth(x, ctx_.reducedOdds);
    const long double e = p_ * logl(S) + (1 - p_) * logl(x);
    if (!(e > 0)) return std::nullopt;
    if (mayDefer && kellyRoundsRaiseNothing(x, e)) return Plan{x, kRoundsPending};
    return Plan{x, kellyRounds(x, e)};
}

// The rounds of a kept Kelly variant, as kelly() finds them.
long double Evaluation::kellyRoundsAgain()
{
    const long double x = kellyAside();
    const long double S = storedSuccessGrowth(x, ctx_.reducedOdds);
    return kellyRounds(x, p_ * logl(S) + (1 - p_) * logl(x));
}

// The rounds at the portion x with the expected growth e > 0.
long double Evaluation::kellyRounds(long double x, long double e)
{
    ctx_.minRounds = ctx_.allWinRounds(x);
    if (reach(ctx_.minRounds, x) > c_ - 1e-4L) return ctx_.minRounds;
    const long double a = 5 * L_ / e;
    const long double b = ctx_.weightedRounds((kelly_ + 1) / 2);
    const std::optional<Found> found = searchRounds(a > b ? a : b, x, kKellyLastPass);
    if (!found) return kMaxRounds;  // capped: the variant stays
    return found->passes > kKellyLastPass ? ctx_.minRounds : found->end;
}

// Largest rounds the Kelly search passes to reachProbability from a start at
// most 10000: n + h with h = (n + 1) 1e-6, and some room.
constexpr long double kSearchedRoundsMax = 10000.1L;
// Rounds up to which the factor of the reach probability cannot overflow.
constexpr long double kSafeRoundsMax = 16000;
// Bound on ln of the series below which none of its values can overflow.
constexpr long double kSafeLogSeries = 11300;
// Terms a deferred series may take (estimated): a search left for later
// costs some milliseconds at most, and cannot be stopped once begun.
constexpr long double kDeferredTermsMax = 131072;

// True when kellyRounds(x, e) is sure to raise no invalid operation, no
// division by zero and no overflow, so that leaving it for later changes no
// count. Leaves the flags as it found them, and finds none pending. It runs
// the cheap steps of kellyRounds as kellyRounds runs them, then bounds the
// rounds, the successes needed and the logarithm of the series over every
// call the search can make; why those bounds suffice: docs/design.md, "The
// bound".
bool Evaluation::kellyRoundsRaiseNothing(long double x, long double e) const
{
    if (errorPending()) return false;  // left out anyway
    EvaluationContext ctx = ctx_;
    ctx.minRounds = ctx.allWinRounds(x);
    const long double byGrowth = 5 * L_ / e;
    const long double byHalfKelly = ctx.weightedRounds((kelly_ + 1) / 2);
    const long double start = byGrowth > byHalfKelly ? byGrowth : byHalfKelly;
    const long double lnX = logl(x);
    const long double lnDen = logSuccessRatio(x, s_);
    const long double lnP = logl(p_);
    const long double ln1mP = logl(1 - p_);
    if (errorPending()) {
        std::feclearexcept(kArithmeticErrors);  // raised here alone: none was pending
        return false;
    }
    if (!(p_ > 0 && p_ < 1 && x > 0 && x < 1 && lnDen > 0 && std::isfinite(lnDen) && std::isfinite(start)))
        return false;
    const long double nHi = ctx.minRounds > kSearchedRoundsMax ? ctx.minRounds : kSearchedRoundsMax;
    if (!(nHi <= kSafeRoundsMax)) return false;
    const long double kHi = heldSuccesses(nHi, successesNeeded(L_, nHi, lnX, lnDen));
    long double logSeries = (nHi + 1) * -lnP;
    if (-lnP > -ln1mP) {
        const long double byTail = kHi * -lnP + (nHi - kHi + 1) * -ln1mP;
        if (byTail < logSeries) logSeries = byTail;
    }
    if (!(logSeries <= kSafeLogSeries)) return false;
    // The largest term comes near j = k/p; the tail takes some 16/p more.
    return (kHi + 40) / p_ <= kDeferredTermsMax;
}

void storeResults(VariantRecord& rec, const Plan& plan, long double o, long double p, long double L)
{
    rec.reliableRounds = static_cast<float>(plan.n);
    rec.asidePortion = static_cast<float>(plan.x);
    rec.successGrowth = storedSuccessGrowth(plan.x, o);
    const long double S = rec.successGrowth;
    rec.averageGrowth = static_cast<float>(powl(S, p) * powl(plan.x, 1 - p));
    if (rec.averageGrowth > 1)
        rec.averageRounds = static_cast<float>(L / logl(static_cast<long double>(rec.averageGrowth)));
    else
        rec.averageRounds = -10000;  // no average: shown empty
    std::memmove(rec.label, rec.label + 1, std::strlen(rec.label));
}

}  // namespace

bool evaluateVariant(VariantRecord& rec, const EvaluationParams& params)
{
    const long double s = rec.lineSum;
    const long double minLineProb = rec.minLineProb;
    const long double maxAside = largestAside(params.minStakeRatio, s, minLineProb);
    if (maxAside < 0) return false;
    Evaluation e(rec, params, maxAside);
    const std::optional<Plan> plan =
        params.mode == StakingMode::Regular ? e.regular() : e.kelly(params.deferRounds);
    if (!plan) return false;
    storeResults(rec, *plan, e.reducedOdds(), rec.winProb, params.logTargetRatio);
    return true;
}

void completeRounds(VariantRecord& rec, const EvaluationParams& params)
{
    const long double s = rec.lineSum;
    const long double minLineProb = rec.minLineProb;
    Evaluation e(rec, params, largestAside(params.minStakeRatio, s, minLineProb));
    rec.reliableRounds = static_cast<float>(e.kellyRoundsAgain());
}

}  // namespace bexorel
