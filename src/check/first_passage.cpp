// SPDX-License-Identifier: GPL-3.0-or-later
#include "check/first_passage.h"

#include <cmath>
#include <limits>

#include "engine/round_model.h"

namespace bexorel {
namespace {

constexpr long double kInfinity = std::numeric_limits<long double>::infinity();
// A probability that no figure can show: at most one per round is dropped.
constexpr long double kNegligible = 1e-60L;
// How far k may lie above a whole number j and j successes still count as
// reaching the target: a fund that lands on the target, as G^j x^(n - j)
// times the fund does exactly when the target is one of the plan's own
// funds, gives a k that the logarithms put a few units of the last place
// away from j. The model's figures are floats (7 digits); 1e-9 of k is far
// below anything they can tell apart.
constexpr long double kOnTarget = 1e-9L;

// The whole-round thresholds of one round count: a path with j successes
// has reached the target when j >= need and has fallen when j < low.
struct Thresholds {
    long double lnX = 0, lnRatio = 0;  // ln x and ln(G / x)
    long double L = 0, level = -kInfinity;
    bool noAside = false;

    explicit Thresholds(const ModelRound& r, long double logFallLevel)
        : L(r.logTargetRatio), level(logFallLevel), noAside(!(r.asidePortion > 0))
    {
        const long double o = 1 / r.lineSum;
        if (noAside) {
            lnRatio = logl(o);  // every round must succeed; ln G with G = o
        } else {
            lnX = logl(r.asidePortion);
            lnRatio = logSuccessRatioByOdds(r.asidePortion, o);
        }
    }

    // The least j with j >= k(n, x); above n when the target is out of reach.
    // The tolerance kOnTarget belongs to this count alone: it takes a fund
    // that lands on the target as reaching it, where the model's k is used
    // as it comes.
    long double need(long double n) const
    {
        if (noAside) return n * lnRatio >= L * (1 - kOnTarget) ? n : n + 1;
        const long double k = successesNeeded(L, n, lnX, lnRatio);
        return k > 0 ? ceill(k - kOnTarget * (1 + k)) : 0;
    }

    // The least j whose fund is not below the fall level.
    long double low(long double n) const
    {
        if (noAside) return n;
        if (level == -kInfinity) return 0;
        const long double k = successesNeeded(level, n, lnX, lnRatio);
        return k > 0 ? ceill(k) : 0;
    }
};

}  // namespace

Passage firstPassage(const ModelRound& round, int horizon, long double logFallLevel)
{
    const Thresholds t(round, logFallLevel);
    const long double p = round.winProb;
    const long double q = 1 - p;
    Passage out;
    out.reachedAt.assign(static_cast<std::size_t>(horizon) + 1, 0);
    out.reachedBy.assign(static_cast<std::size_t>(horizon) + 1, 0);
    // alive[j]: the probability of j successes without having reached the
    // target or fallen; only lo .. hi can be non-zero.
    std::vector<long double> alive(static_cast<std::size_t>(horizon) + 2, 0);
    alive[0] = 1;
    long lo = 0, hi = 0;
    long double reached = 0;
    for (int n = 1; n <= horizon; ++n) {
        if (lo <= hi) {
            // One round, in place from the top: j stays on a failure and
            // goes to j + 1 on a success.
            for (long j = hi + 1; j >= lo; --j) {
                const long double stay = j <= hi ? alive[j] * q : 0;
                const long double up = j - 1 >= lo ? alive[j - 1] * p : 0;
                alive[j] = stay + up;
            }
            const long double nn = n;
            const long double needL = t.need(nn);
            const long double lowL = t.low(nn);
            long newHi = hi + 1;
            if (needL <= static_cast<long double>(newHi)) {
                const long need = static_cast<long>(needL);
                long double now = 0;
                for (long j = newHi; j >= need && j >= lo; --j) {
                    now = now + alive[j];
                    alive[j] = 0;
                }
                out.reachedAt[static_cast<std::size_t>(n)] = now;
                reached = reached + now;
                newHi = need - 1;
            }
            long newLo = lo;
            if (lowL > static_cast<long double>(lo)) {
                const long low = lowL > static_cast<long double>(newHi + 1) ? newHi + 1 : static_cast<long>(lowL);
                for (long j = lo; j < low; ++j) {
                    out.fallen = out.fallen + alive[j];
                    alive[j] = 0;
                }
                newLo = low;
            }
            // The fewest successes hold vanishing mass: dropped once below
            // kNegligible, so the work follows the mass, not the round.
            while (newLo <= newHi && alive[newLo] < kNegligible) {
                out.dropped = out.dropped + alive[newLo];
                alive[newLo] = 0;
                ++newLo;
            }
            lo = newLo;
            hi = newHi;
        }
        out.reachedBy[static_cast<std::size_t>(n)] = reached;
    }
    return out;
}

ExactFigures exactFiguresOf(const Passage& free, long double confidence, long double reachBeforeMinimum,
                            long double reachBeforeHalf)
{
    ExactFigures f;
    f.reachedBy = free.reachedBy;
    f.firstPassage = free.reachedAt;
    long double weighted = 0;
    for (std::size_t n = 1; n < f.firstPassage.size(); ++n)
        weighted = weighted + static_cast<long double>(n) * f.firstPassage[n];
    f.reachWithinHorizon = f.reachedBy.back();
    if (f.reachWithinHorizon > 0) f.meanRounds = weighted / f.reachWithinHorizon;
    auto firstAtLeast = [&f](long double share) -> Rounds {
        for (std::size_t n = 0; n < f.reachedBy.size(); ++n)
            if (f.reachedBy[n] >= share) return static_cast<Rounds>(n);
        return -1;
    };
    f.roundsForConfidence = firstAtLeast(confidence);
    f.rounds5 = firstAtLeast(0.05L);
    f.rounds50 = firstAtLeast(0.5L);
    f.rounds95 = firstAtLeast(0.95L);
    f.reachBeforeMinimum = reachBeforeMinimum;
    f.reachBeforeHalf = reachBeforeHalf;
    return f;
}

}  // namespace bexorel
