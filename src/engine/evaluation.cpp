// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/evaluation.h"

#include <cmath>
#include <cstring>

#include "engine/probability.h"

namespace bexorel {
namespace {

constexpr long double kTiny = 1e-50L;

// One evaluation: its inputs, its context and its search state.
class Evaluation {
public:
    Evaluation(VariantRecord& rec, const EvaluationParams& params)
        : rec_(rec),
          p_(rec.winProb),
          s_(rec.lineSum),
          q_(rec.minLineProb),
          m_(params.minStakeRatio),
          c_(params.confidence),
          L_(params.logTargetRatio),
          mode_(params.mode),
          reach_(p_, s_, 1 / s_, L_)
    {
    }

    bool run();

private:
    enum class RegularCase { StraightWins, FirstWin, PortionSearch, RoundsSearch, Reject };

    long double reach(long double n, long double x) { return reach_.reachProbability(n, x); }
    long double reachUnclamped(long double n, long double x) { return reach_.reachProbabilityUnclamped(n, x); }
    // The unclamped probability at n as a function of the portion.
    auto unclampedAt(long double n)
    {
        return [this, n](long double x) { return reachUnclamped(n, x); };
    }

    RegularCase decideCase();
    bool runRegular();
    bool runKelly();
    bool straightWins();
    bool firstWin(bool& redoCase);
    bool portionSearch();
    bool roundsSearch();
    bool finalCheck();
    bool tail();

    // Newton search on the aside portion for f(x) = target; leaves the
    // result in x_ and the last pass's f(x) in P_.
    template <class F>
    void searchPortion(F f, long double target, long double start);
    // One step of the portion search from the derivative estimate: the step
    // limit, x += delta and the pass counter. Returns the step.
    long double portionStep(long double f0, long double fp, long double fm, long double h,
                            long double target);
    // Newton search on the rounds with x fixed. Returns false when Regular
    // rejects (n above 10000 at the start of a pass); in Kelly, sets
    // kellyCapped_ when n was capped at 10000.
    bool searchRounds(unsigned maxPass);

    VariantRecord& rec_;
    const long double p_, s_, q_, m_, c_, L_;
    const StakingMode mode_;
    ReachCalculator reach_;
    EvaluationContext ctx_;
    long double maxAside_ = 0;
    long double kelly_ = 0;
    long double x_ = 0;
    long double n_ = 0;
    long double P_ = 0;
    unsigned passes_ = 0;
    bool forceSearch_ = false;
    bool kellyCapped_ = false;
};

bool Evaluation::run()
{
    maxAside_ = 1 - m_ * s_ / q_;
    if (maxAside_ < 0) return false;
    ctx_.L = L_;
    ctx_.reducedOdds = 1 / s_;
    ctx_.minRounds = L_ / logl(ctx_.reducedOdds);
    if (!(ctx_.minRounds >= 1)) ctx_.minRounds = 1;
    kelly_ = (1 - p_) / (1 - s_);
    passes_ = 0;
    forceSearch_ = false;
    return mode_ == StakingMode::Regular ? runRegular() : runKelly();
}

template <class F>
void Evaluation::searchPortion(F f, long double target, long double start)
{
    x_ = start;
    for (;;) {
        long double h = (x_ + 1) * 1e-5L;
        long double f0 = f(x_);
        long double fp = f(x_ + h);
        long double fm = f(x_ - h);
        P_ = f0;
        long double delta = portionStep(f0, fp, fm, h, target);
        if (h > fabsl(delta)) break;
        if (passes_ > 20) break;
    }
}

long double Evaluation::portionStep(long double f0, long double fp, long double fm, long double h,
                                    long double target)
{
    long double d = (fp - fm) / 2 / h;
    long double delta = (target - f0) / (d + kTiny);
    if (delta < 0 && fabsl(delta) > x_ / 2)
        delta = -x_ / 3;
    else if (delta > 0 && delta > (1 - x_) / 2)
        delta = (1 - x_) / 3;
    x_ = x_ + delta;
    ++passes_;
    return delta;
}

bool Evaluation::searchRounds(unsigned maxPass)
{
    for (;;) {
        if (n_ > 10000) {
            if (mode_ == StakingMode::Regular) return false;
            n_ = 10000;
            kellyCapped_ = true;
            return true;
        }
        long double h = (n_ + 1) * 1e-6L;
        long double d = (reach(n_ + h, x_) - reach(n_ - h, x_)) / 2 / h;
        P_ = reach(n_, x_);
        long double delta = (c_ - P_) / (d + kTiny);
        if (!(n_ / 2 >= fabsl(delta))) delta = signOf(delta) * n_ / 2;
        n_ = n_ + delta;
        if (ctx_.minRounds > n_) n_ = ctx_.minRounds;
        ++passes_;
        if (h > fabsl(delta)) break;
        if (passes_ > maxPass) break;
    }
    return true;
}

Evaluation::RegularCase Evaluation::decideCase()
{
    long double nAll = L_ / logl(ctx_.reducedOdds);
    if (c_ > powl(p_, nAll) || forceSearch_) {
        long double r = ctx_.weightedRounds(maxAside_);
        if (r >= 10000) return RegularCase::PortionSearch;
        if (!(c_ > reach(r, maxAside_))) return RegularCase::PortionSearch;
        if (c_ > reach(10000, maxAside_)) return RegularCase::Reject;
        return RegularCase::RoundsSearch;
    }
    return c_ > powl(p_, ctx_.minRounds) ? RegularCase::FirstWin : RegularCase::StraightWins;
}

bool Evaluation::runRegular()
{
    for (;;) {
        switch (decideCase()) {
        case RegularCase::Reject:
            return false;
        case RegularCase::StraightWins:
            return straightWins();
        case RegularCase::PortionSearch:
            return portionSearch();
        case RegularCase::RoundsSearch:
            return roundsSearch();
        case RegularCase::FirstWin: {
            bool redoCase = false;
            bool kept = firstWin(redoCase);
            if (!redoCase) return kept;
            break;  // forceSearch_ is set: decide again
        }
        }
    }
}

bool Evaluation::straightWins()
{
    n_ = ctx_.minRounds;
    x_ = ctx_.minRounds == 1 ? ctx_.allWinPortion(1) : 0;
    if (x_ <= maxAside_) {
        P_ = c_;
    } else {
        x_ = maxAside_;
        P_ = reach(n_, x_);
    }
    return finalCheck();
}

bool Evaluation::firstWin(bool& redoCase)
{
    long double nc = logl(1 - c_) / logl(1 - p_);
    n_ = nc;
    long double xA = ctx_.allWinPortion(nc);
    searchPortion([this](long double x) { return ctx_.weightedRounds(x); }, nc, xA / 2);
    long double y = x_;
    if (passes_ > 20) return false;
    if (c_ > reachUnclamped(nc, y)) {
        forceSearch_ = true;
        passes_ = 0;
        redoCase = true;
        return false;
    }
    passes_ = 0;
    searchPortion(unclampedAt(nc), c_, (y + xA) / 2);
    if (x_ > maxAside_) x_ = maxAside_;
    return finalCheck();
}

bool Evaluation::portionSearch()
{
    x_ = (maxAside_ + 2 * kelly_) / 3;
    long double w = ctx_.weightedRounds(x_);
    n_ = w < 10000 ? w : 10000;
    for (;;) {
        if (n_ > 10000) return false;
        long double h = (x_ + 1) * 1e-5L;
        long double xp = x_ + h;
        long double xm = x_ - h;
        P_ = reach(n_, x_);
        long double fp = reach(ctx_.weightedRounds(xp), xp);
        long double fm = reach(ctx_.weightedRounds(xm), xm);
        long double delta = portionStep(P_, fp, fm, h, c_);
        n_ = ctx_.weightedRounds(x_);
        if (h > fabsl(delta)) break;
        if (passes_ > 20) break;
    }
    if (c_ > reachUnclamped(n_, x_)) return finalCheck();
    passes_ = 0;
    const long double n = n_;
    searchPortion(unclampedAt(n), c_, (ctx_.allWinPortion(n) + x_) / 2);
    if (x_ > maxAside_) x_ = maxAside_;
    return finalCheck();
}

bool Evaluation::roundsSearch()
{
    x_ = maxAside_;
    ctx_.minRounds = ctx_.allWinRounds(maxAside_);
    n_ = 1000;
    if (!searchRounds(20)) return false;
    return finalCheck();
}

bool Evaluation::finalCheck()
{
    if (passes_ > 20) return false;
    if (P_ < c_ - 1e-4L) return false;
    return tail();
}

bool Evaluation::runKelly()
{
    x_ = kelly_ <= maxAside_ ? kelly_ : maxAside_;
    rec_.successGrowth = static_cast<float>(x_ + (1 - x_) * ctx_.reducedOdds);
    long double S = rec_.successGrowth;
    long double e = p_ * logl(S) + (1 - p_) * logl(x_);
    if (!(e > 0)) return false;
    ctx_.minRounds = ctx_.allWinRounds(x_);
    if (reach(ctx_.minRounds, x_) > c_ - 1e-4L) {
        n_ = ctx_.minRounds;
        return tail();
    }
    long double a = 5 * L_ / e;
    long double b = ctx_.weightedRounds((kelly_ + 1) / 2);
    n_ = a > b ? a : b;
    searchRounds(10);
    if (!kellyCapped_ && passes_ > 10) n_ = ctx_.minRounds;
    return tail();
}

bool Evaluation::tail()
{
    rec_.reliableRounds = static_cast<float>(n_);
    rec_.asidePortion = static_cast<float>(x_);
    rec_.successGrowth = static_cast<float>(x_ + (1 - x_) * ctx_.reducedOdds);
    long double S = rec_.successGrowth;
    rec_.averageGrowth = static_cast<float>(powl(S, p_) * powl(x_, 1 - p_));
    if (rec_.averageGrowth > 1)
        rec_.averageRounds = static_cast<float>(L_ / logl(static_cast<long double>(rec_.averageGrowth)));
    else
        rec_.averageRounds = -10000;
    std::memmove(rec_.label, rec_.label + 1, std::strlen(rec_.label));
    return true;
}

}  // namespace

bool evaluateVariant(VariantRecord& rec, const EvaluationParams& params)
{
    Evaluation e(rec, params);
    return e.run();
}

}  // namespace bexorel
