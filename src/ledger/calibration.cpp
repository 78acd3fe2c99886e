// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledger/calibration.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bexorel {

namespace {

constexpr double kZ95 = 1.959963984540054;
// The 95 % point of the chi-squared distribution with one degree of freedom.
constexpr double kChi2_95 = 3.841458820694124;

// The log-likelihood of the factor f; -inf where a won event has f p = 0 or
// a lost one has f p = 1.
double logLikelihood(const std::vector<SettledEvent>& events, double f)
{
    double l = 0;
    for (const SettledEvent& e : events) {
        const double q = f * e.fairProb;
        l += e.won ? std::log(q) : std::log1p(-q);
    }
    return l;
}

// Its derivative, which falls with f: the log-likelihood is concave.
double score(const std::vector<SettledEvent>& events, double f)
{
    double s = 0;
    for (const SettledEvent& e : events) s += e.won ? 1 / f : -e.fairProb / (1 - f * e.fairProb);
    return s;
}

// The f in [a, b] where g, monotone, crosses zero, by bisection.
template <typename G>
double crossing(double a, double b, G g)
{
    const bool rising = g(a) < 0;
    for (int i = 0; i < 200; ++i) {
        const double m = 0.5 * (a + b);
        if ((g(m) < 0) == rising) a = m;
        else b = m;
        if (a == m && b == m) break;
    }
    return 0.5 * (a + b);
}

std::string fixed(double v, int decimals)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

}  // namespace

void wilsonInterval(int k, int n, double& low, double& high)
{
    if (n <= 0) {
        low = 0;
        high = 1;
        return;
    }
    const double p = static_cast<double>(k) / n;
    const double z2 = kZ95 * kZ95;
    const double centre = (p + z2 / (2.0 * n)) / (1 + z2 / n);
    const double half = kZ95 * std::sqrt(p * (1 - p) / n + z2 / (4.0 * n * n)) / (1 + z2 / n);
    low = std::max(0.0, centre - half);
    high = std::min(1.0, centre + half);
}

Calibration calibrate(const std::vector<SettledEvent>& events)
{
    Calibration c;
    c.count = static_cast<int>(events.size());
    if (events.empty()) return c;
    double maxP = 0;
    std::vector<CalibrationBin> bins(10);
    for (int b = 0; b < 10; ++b) {
        bins[static_cast<std::size_t>(b)].low = b / 10.0;
        bins[static_cast<std::size_t>(b)].high = (b + 1) / 10.0;
    }
    std::vector<int> binWon(10, 0);
    for (const SettledEvent& e : events) {
        c.won += e.won ? 1 : 0;
        c.meanFair += e.fairProb;
        const double y = e.won ? 1 : 0;
        c.brierFair += (e.fairProb - y) * (e.fairProb - y);
        c.brierLine += (e.lineProb - y) * (e.lineProb - y);
        maxP = std::max(maxP, e.fairProb);
        const auto b = static_cast<std::size_t>(std::clamp(static_cast<int>(e.fairProb * 10), 0, 9));
        bins[b].count += 1;
        bins[b].predicted += e.fairProb;
        binWon[b] += e.won ? 1 : 0;
    }
    const double n = c.count;
    c.meanFair /= n;
    c.shareWon = c.won / n;
    c.brierFair /= n;
    c.brierLine /= n;
    for (std::size_t b = 0; b < bins.size(); ++b) {
        CalibrationBin& bin = bins[b];
        if (bin.count == 0) continue;
        bin.predicted /= bin.count;
        bin.observed = static_cast<double>(binWon[b]) / bin.count;
        wilsonInterval(binWon[b], bin.count, bin.observedLow, bin.observedHigh);
        c.bins.push_back(bin);
    }

    // The factor: at the top of the range every event may win; where no
    // event won the likelihood is highest towards 0.
    const double top = 1 / maxP;
    if (c.won == 0) c.factor = 0;
    else if (c.won == c.count || score(events, top * (1 - 1e-12)) >= 0) c.factor = top;
    else c.factor = crossing(top * 1e-12, top * (1 - 1e-12), [&](double f) { return score(events, f); });
    const double best = c.won == 0 ? 0 : logLikelihood(events, c.factor);
    const auto drop = [&](double f) { return 2 * (best - logLikelihood(events, f)) - kChi2_95; };
    const double inside = c.factor;
    c.factorLow = c.won == 0 || drop(top * 1e-12) <= 0 ? 0 : crossing(top * 1e-12, inside, drop);
    c.factorHigh = c.won == c.count || drop(top * (1 - 1e-12)) <= 0 ? top
                                                                    : crossing(std::max(inside, top * 1e-12), top * (1 - 1e-12), drop);
    c.enough = c.count >= kFewestEventsToTell;
    return c;
}

std::string calibrationSentence(const Calibration& c, double breakEvenFactor)
{
    if (!c.enough)
        return "Too few events settled to tell: " + std::to_string(c.count) + " of the " +
               std::to_string(kFewestEventsToTell) + " needed.";
    const std::string interval = fixed(c.factor, 3) + " (95 % interval " + fixed(c.factorLow, 3) + " to " +
                                 fixed(c.factorHigh, 3) + ", " + std::to_string(c.count) + " events)";
    std::string s = "The results are best explained by the Fair probabilities times " + interval;
    if (breakEvenFactor <= 0) return s + "; the plan has no break-even factor to set beside it.";
    const std::string be = fixed(breakEvenFactor, 3);
    if (c.factorLow > breakEvenFactor)
        return s + ": above the plan's break-even factor " + be + ", so the Fair odds have been good enough for the plan to grow.";
    if (c.factorHigh < breakEvenFactor)
        return s + ": below the plan's break-even factor " + be + ", so the Fair odds have been too optimistic for the plan to grow.";
    return s + ": it holds the plan's break-even factor " + be + ", so the results cannot yet tell whether the plan grows.";
}

}  // namespace bexorel
