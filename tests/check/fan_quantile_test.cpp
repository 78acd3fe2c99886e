// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "check/check_fixtures.h"
#include "check/path_simulation.h"

namespace bexorel {
namespace {

using test::variantOf;

// One group, Fair 1.6 and Line 2, aside x (0.9 as a single): a won round
// multiplies the fund by 2 - x, a lost one by x. With no minimum, a stake
// unit too small to matter and a target out of reach, the fund after n
// rounds is 100 (2 - x)^k x^(n-k), k binomial (n, 0.625), and it grows with
// k: the fan's q point is the fund at the binomial q quantile of k.
constexpr float kAside = 0.9f;
constexpr long double kWinProb = 1 / 1.6L;
constexpr std::uint64_t kPaths = 4000;

long double fundAfter(int n, int k)
{
    const long double x = kAside;
    return 100 * powl(2 - x, k) * powl(x, n - k);
}

// The smallest k whose binomial (n, p) distribution function reaches q.
int binomialQuantile(int n, long double p, long double q)
{
    long double cdf = 0;
    for (int k = 0; k <= n; ++k) {
        cdf += expl(lgammal(n + 1.0L) - lgammal(k + 1.0L) - lgammal(n - k + 1.0L) + k * logl(p) +
                    (n - k) * log1pl(-p));
        if (cdf >= q) return k;
    }
    return n;
}

// A sample q point of kPaths paths lies between the binomial quantiles at
// q -+ 3.5 standard errors of a share of kPaths; the histogram adds at most
// one bin (0.8 %) either way, the stakes' rounding much less.
void expectBinomialPoint(const long double point, int n, long double q)
{
    const long double se = 3.5L * sqrtl(q * (1 - q) / kPaths);
    const long double low = fundAfter(n, binomialQuantile(n, kWinProb, q - se)) / 1.008L;
    const long double high = fundAfter(n, binomialQuantile(n, kWinProb, q + se)) * 1.008L;
    EXPECT_GE(point, low) << "round " << n << ", point " << q;
    EXPECT_LE(point, high) << "round " << n << ", point " << q;
}

// Inside the windows of 256 rounds and across their edges, and with the
// paths run a round at a time from the start.
TEST(FanQuantiles, AreTheBinomialQuantilesOfOneGroup)
{
    const CheckVariant v = variantOf({{{1.6L, 2.0L}}}, kAside);
    const CheckRun run{100, 1e15L, 0, 0.9L, StakingMode::Regular};
    for (const std::uint64_t roundByRound : {std::uint64_t{32}, kPaths}) {
        SCOPED_TRACE(testing::Message() << "round by round from " << roundByRound << " paths");
        SimulationSetup s;
        s.paths = kPaths;
        s.seed = 11;
        s.stakeUnit = 1e-3L;
        s.horizon = 600;
        s.threads = 3;
        s.fan = true;
        s.roundByRoundPaths = roundByRound;
        const SimulationOutput out = simulatePaths(realPlan(v), run, s);
        ASSERT_TRUE(out.completed);
        ASSERT_EQ(out.fan.size(), 601u);
        EXPECT_EQ(out.figures.reachWithinHorizon.value, 0);
        for (const int n : {1, 7, 100, 255, 256, 257, 511, 512, 513, 600}) {
            const FanPoint& f = out.fan[static_cast<std::size_t>(n)];
            EXPECT_EQ(f.round, n);
            expectBinomialPoint(f.p5, n, 0.05L);
            expectBinomialPoint(f.p25, n, 0.25L);
            expectBinomialPoint(f.p50, n, 0.50L);
            expectBinomialPoint(f.p75, n, 0.75L);
            expectBinomialPoint(f.p95, n, 0.95L);
        }
    }
}

}  // namespace
}  // namespace bexorel
