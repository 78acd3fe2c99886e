// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/fair_odds.h"

#include <cmath>
#include <functional>
#include <limits>

#include "report/number_format.h"

namespace bexorel {

namespace {

struct MethodNames {
    FairMethod method;
    std::string_view name, title, parameter;
};
constexpr MethodNames kNames[] = {
    {FairMethod::Multiplicative, "multiplicative", "Multiplicative", ""},
    {FairMethod::Additive, "additive", "Additive", ""},
    {FairMethod::Power, "power", "Power", "k"},
    {FairMethod::Shin, "shin", "Shin", "z"},
    {FairMethod::OddsRatio, "odds-ratio", "Odds ratio", "c"},
};

const MethodNames& namesOf(FairMethod method)
{
    for (const MethodNames& n : kNames)
        if (n.method == method) return n;
    return kNames[0];
}

std::string shown(long double v) { return formatGeneral(v, 4, "."); }

// The doublings that find the upper end of a bracket and the halvings of it:
// far more than any market within the bounds of the prices needs (the upper
// end stays below 2^80, and 80-bit halvings of [1, 2^80] end within 150).
constexpr int kMaxDoublings = 200;
constexpr int kMaxHalvings = 20000;

using Sum = std::function<long double(long double)>;

// The parameter in [lo, hi] where the falling sum crosses 1, with
// sum(lo) > 1 >= sum(hi): halved until its width is within kFairTolerance
// of the upper end, or the midpoint is one of the ends.
long double bisect(const Sum& sum, long double lo, long double hi)
{
    for (int i = 0; i < kMaxHalvings; ++i) {
        const long double mid = lo + (hi - lo) / 2;
        if (mid <= lo || mid >= hi || hi - lo <= kFairTolerance * hi) break;
        (sum(mid) > 1 ? lo : hi) = mid;
    }
    return lo + (hi - lo) / 2;
}

// As bisect, with the upper end found by doubling from 2; nothing when the
// sum is still at least 1 after kMaxDoublings.
std::optional<long double> bisectAbove1(const Sum& sum)
{
    long double lo = 1, hi = 2;
    for (int i = 0; sum(hi) >= 1; ++i) {
        if (i == kMaxDoublings) return std::nullopt;
        lo = hi;
        hi *= 2;
    }
    return bisect(sum, lo, hi);
}

long double total(const std::vector<long double>& v)
{
    long double s = 0;
    for (long double x : v) s += x;
    return s;
}

// Shin's probability for the share z: the root of (1 - z) p^2 + z p = q with
// q = pi^2 / S, written so that it holds at z = 1 too.
long double shinProbability(long double q, long double z)
{
    return 2 * q / (z + std::sqrt(z * z + 4 * (1 - z) * q));
}

std::vector<long double> map(const std::vector<long double>& pi, const std::function<long double(long double)>& f)
{
    std::vector<long double> out;
    out.reserve(pi.size());
    for (long double x : pi) out.push_back(f(x));
    return out;
}

std::string outcome(std::size_t i) { return "outcome " + std::to_string(i + 1); }

}  // namespace

std::string_view fairMethodName(FairMethod method) { return namesOf(method).name; }
std::string_view fairMethodTitle(FairMethod method) { return namesOf(method).title; }
std::string_view fairParameterName(FairMethod method) { return namesOf(method).parameter; }

std::optional<FairMethod> fairMethodNamed(std::string_view name)
{
    for (const MethodNames& n : kNames)
        if (n.name == name) return n.method;
    return std::nullopt;
}

std::variant<FairMarket, FairRefusal> fairOdds(const std::vector<long double>& prices, FairMethod method)
{
    const std::size_t n = prices.size();
    if (n == 0) return FairRefusal{"No prices are given: give the price of every outcome of the market."};
    if (n == 1)
        return FairRefusal{"A lone price is no market: give the price of every outcome, the event's among them."};
    if (n > kMaxOutcomes)
        return FairRefusal{"A market has at most " + std::to_string(kMaxOutcomes) + " outcomes; this one has " +
                           std::to_string(n) + "."};
    for (std::size_t i = 0; i < n; ++i) {
        if (!(prices[i] > 1))
            return FairRefusal{"The price of " + outcome(i) + ", " + shown(prices[i]) +
                               ", is not above 1: a price pays back more than the stake."};
        if (prices[i] > kMaxPrice)
            return FairRefusal{"The price of " + outcome(i) + ", " + shown(prices[i]) + ", is above " +
                               shown(kMaxPrice) + "."};
    }
    const std::vector<long double> pi = map(prices, [](long double o) { return 1 / o; });
    FairMarket m;
    m.book = total(pi);
    if (std::fabs(m.book - 1) <= kFairBookRounding * static_cast<long double>(n)) {
        // No margin to take out: the prices are the fair odds.
        m.margin = 0;
        if (method == FairMethod::Power || method == FairMethod::OddsRatio) m.parameter = 1;
        if (method == FairMethod::Shin) m.parameter = 0;
        m.probabilities = pi;
        m.odds = prices;
        return m;
    }
    if (m.book < 1)
        return FairRefusal{"The inverse prices sum to " + shown(m.book) +
                           ", below 1: backing every outcome would win whatever happens (an arbitrage), "
                           "or a price is mistyped."};
    m.margin = m.book - 1;
    const long double s = m.book;
    switch (method) {
    case FairMethod::Multiplicative:
        m.probabilities = map(pi, [s](long double x) { return x / s; });
        break;
    case FairMethod::Additive: {
        const long double share = m.margin / static_cast<long double>(n);
        for (std::size_t i = 0; i < n; ++i)
            if (!(pi[i] > share))
                return FairRefusal{"The additive method cannot take out this margin: the share of " + outcome(i) +
                                   ", " + shown(share) + ", is not below its inverse price " + shown(pi[i]) +
                                   ". Use another method."};
        m.probabilities = map(pi, [share](long double x) { return x - share; });
        break;
    }
    case FairMethod::Power: {
        const auto k = bisectAbove1([&pi](long double k) {
            long double sum = 0;
            for (long double x : pi) sum += std::pow(x, k);
            return sum;
        });
        if (!k) return FairRefusal{"The power method finds no exponent that takes out this margin."};
        m.parameter = *k;
        m.probabilities = map(pi, [k](long double x) { return std::pow(x, *k); });
        break;
    }
    case FairMethod::Shin: {
        const std::vector<long double> q = map(pi, [s](long double x) { return x * x / s; });
        const long double z = bisect(
            [&q](long double z) {
                long double sum = 0;
                for (long double x : q) sum += shinProbability(x, z);
                return sum;
            },
            0, 1);
        m.parameter = z;
        m.probabilities = map(q, [z](long double x) { return shinProbability(x, z); });
        break;
    }
    case FairMethod::OddsRatio: {
        // pi / (c + pi - c pi) as pi / (c (1 - pi) + pi), with 1 - pi taken
        // as (price - 1) / price: for a price near 1, c + pi - c pi would
        // lose the digits of c (1 - pi) to cancellation.
        const std::vector<long double> rest = map(prices, [](long double o) { return (o - 1) / o; });
        const auto ratio = [&pi, &rest](std::size_t i, long double c) { return pi[i] / (c * rest[i] + pi[i]); };
        const auto c = bisectAbove1([n, ratio](long double c) {
            long double sum = 0;
            for (std::size_t i = 0; i < n; ++i) sum += ratio(i, c);
            return sum;
        });
        if (!c) return FairRefusal{"The odds-ratio method finds no ratio that takes out this margin."};
        m.parameter = *c;
        for (std::size_t i = 0; i < n; ++i) m.probabilities.push_back(ratio(i, *c));
        break;
    }
    }
    // Only the power method can come here: a book so far above 1 with a
    // price so near 1 that k drives another outcome's probability below
    // the normal range of the 80-bit type, whose inverse would overflow.
    for (std::size_t i = 0; i < n; ++i)
        if (!(m.probabilities[i] >= std::numeric_limits<long double>::min()))
            return FairRefusal{"The " + std::string(fairMethodName(method)) + " method leaves " + outcome(i) +
                               " a probability too small to hold (" + std::string(fairParameterName(method)) +
                               " is " + shown(m.parameter.value_or(0)) + "). Use another method."};
    m.odds = map(m.probabilities, [](long double p) { return 1 / p; });
    return m;
}

}  // namespace bexorel
