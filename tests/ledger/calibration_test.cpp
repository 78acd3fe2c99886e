// SPDX-License-Identifier: GPL-3.0-or-later
// The calibration of the Fair probabilities against closed forms.
#include <gtest/gtest.h>

#include <cmath>

#include "ledger/calibration.h"

using namespace bexorel;

namespace {

std::vector<SettledEvent> oneLevel(double p, int won, int n)
{
    std::vector<SettledEvent> events;
    for (int i = 0; i < n; ++i) events.push_back({p, p, i < won});
    return events;
}

// The likelihood-ratio statistic of a binomial share q against the share won.
double binomialDeviance(int k, int n, double q)
{
    const double s = static_cast<double>(k) / n;
    double d = 0;
    if (k > 0) d += k * std::log(s / q);
    if (k < n) d += (n - k) * std::log((1 - s) / (1 - q));
    return 2 * d;
}

}  // namespace

TEST(Calibration, OneLevelFactorIsTheShareWonOverTheProbability)
{
    struct Case {
        double p;
        int won, n;
    };
    for (const Case c : {Case{0.4, 15, 50}, Case{0.5, 31, 60}, Case{0.25, 3, 40}, Case{0.8, 70, 100}}) {
        const Calibration cal = calibrate(oneLevel(c.p, c.won, c.n));
        const double share = static_cast<double>(c.won) / c.n;
        EXPECT_NEAR(cal.factor, share / c.p, 1e-12) << c.p;
        EXPECT_NEAR(cal.shareWon, share, 1e-15);
        EXPECT_NEAR(cal.meanFair, c.p, 1e-14);
        // The interval's ends are where the binomial deviance of f p
        // reaches the chi-squared 95 % point, one on each side.
        EXPECT_LT(cal.factorLow, cal.factor);
        EXPECT_GT(cal.factorHigh, cal.factor);
        EXPECT_NEAR(binomialDeviance(c.won, c.n, cal.factorLow * c.p), 3.841458820694124, 1e-7) << c.p;
        if (cal.factorHigh < 1 / c.p) {
            EXPECT_NEAR(binomialDeviance(c.won, c.n, cal.factorHigh * c.p), 3.841458820694124, 1e-7) << c.p;
        }
    }
    // 15 of 50 at 0.4: the binomial likelihood-ratio interval of the share.
    const Calibration cal = calibrate(oneLevel(0.4, 15, 50));
    EXPECT_NEAR(cal.factorLow * 0.4, 0.185181, 1e-5);
    EXPECT_NEAR(cal.factorHigh * 0.4, 0.434828, 1e-5);
}

TEST(Calibration, FactorAtTheEndsOfItsRange)
{
    // Every event won: the most likely factor is the largest allowed, 1 / max p.
    std::vector<SettledEvent> all = oneLevel(0.5, 10, 10);
    all.push_back({0.8, 0.8, true});
    const Calibration won = calibrate(all);
    EXPECT_DOUBLE_EQ(won.factor, 1 / 0.8);
    EXPECT_DOUBLE_EQ(won.factorHigh, 1 / 0.8);
    EXPECT_GT(won.factorLow, 0);
    // None won: towards 0, the interval's top where 2 n |ln(1 - f p)| = 3.84.
    const Calibration none = calibrate(oneLevel(0.5, 0, 40));
    EXPECT_EQ(none.factor, 0);
    EXPECT_EQ(none.factorLow, 0);
    EXPECT_NEAR(none.factorHigh * 0.5, 1 - std::exp(-3.841458820694124 / 80), 1e-9);
}

TEST(Calibration, BrierScoresAndBinsByHand)
{
    const std::vector<SettledEvent> events = {{0.5, 0.55, true}, {0.25, 0.3, false}, {0.8, 0.85, true}};
    const Calibration c = calibrate(events);
    EXPECT_EQ(c.count, 3);
    EXPECT_EQ(c.won, 2);
    // (0.25 + 0.0625 + 0.04) / 3 and (0.2025 + 0.09 + 0.0225) / 3
    EXPECT_NEAR(c.brierFair, 0.1175, 1e-15);
    EXPECT_NEAR(c.brierLine, 0.105, 1e-15);
    ASSERT_EQ(c.bins.size(), 3u);
    EXPECT_DOUBLE_EQ(c.bins[0].low, 0.2);
    EXPECT_EQ(c.bins[0].count, 1);
    EXPECT_EQ(c.bins[0].observed, 0);
    EXPECT_DOUBLE_EQ(c.bins[1].low, 0.5);
    EXPECT_DOUBLE_EQ(c.bins[2].predicted, 0.8);
    EXPECT_FALSE(c.enough);
    EXPECT_NE(calibrationSentence(c, 0.95).find("Too few events settled to tell"), std::string::npos);
}

TEST(Calibration, WilsonIntervalAndTheSentence)
{
    double low = 0, high = 0;
    wilsonInterval(15, 50, low, high);
    EXPECT_NEAR(low, 0.191035535, 1e-8);
    EXPECT_NEAR(high, 0.437503505, 1e-8);
    wilsonInterval(0, 10, low, high);
    EXPECT_EQ(low, 0);
    EXPECT_NEAR(high, 0.2775, 1e-4);

    struct Case {
        int won, n;
        double breakEven;
        const char* says;
    };
    const Case cases[] = {
        {14, 29, 0.95, "Too few events settled to tell: 29 of the 30"},
        {15, 30, -1, "no break-even factor"},
        {500, 1000, 0.9, "good enough for the plan to grow"},       // f 1.0, 0.94 to 1.06
        {400, 1000, 0.95, "too optimistic for the plan to grow"},   // f 0.8
        {49, 100, 0.95, "cannot yet tell whether the plan grows"},  // f 0.98, 0.79 to 1.17
    };
    for (const Case& c : cases) {
        const std::string s = calibrationSentence(calibrate(oneLevel(0.5, c.won, c.n)), c.breakEven);
        EXPECT_NE(s.find(c.says), std::string::npos) << s;
    }
}

TEST(Calibration, SeveralLevelsFactorIsTheLikelihoodsTop)
{
    // Events at four levels of Fair probability; the most likely factor has
    // no closed form here, so the test holds it to what defines it: the
    // log-likelihood falls on both sides, and 2 x its fall at the interval's
    // ends is the chi-squared 95 % point.
    std::vector<SettledEvent> events;
    const struct {
        double p;
        int won, n;
    } levels[] = {{0.2, 3, 20}, {0.35, 9, 25}, {0.5, 11, 30}, {0.7, 15, 25}};
    for (const auto& l : levels)
        for (int i = 0; i < l.n; ++i) events.push_back({l.p, l.p, i < l.won});
    const auto logLikelihood = [&](double f) {
        double sum = 0;
        for (const SettledEvent& e : events) sum += e.won ? std::log(f * e.fairProb) : std::log1p(-f * e.fairProb);
        return sum;
    };
    const Calibration c = calibrate(events);
    EXPECT_TRUE(c.enough);
    EXPECT_GT(logLikelihood(c.factor), logLikelihood(c.factor - 1e-4));
    EXPECT_GT(logLikelihood(c.factor), logLikelihood(c.factor + 1e-4));
    // Won 38 of 100 against a mean probability of 0.4375: below 1.
    EXPECT_LT(c.factor, 1);
    EXPECT_GT(c.factor, 0.75);
    for (double end : {c.factorLow, c.factorHigh})
        EXPECT_NEAR(2 * (logLikelihood(c.factor) - logLikelihood(end)), 3.841458820694124, 1e-7) << end;
}
