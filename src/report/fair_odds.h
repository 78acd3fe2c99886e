// SPDX-License-Identifier: GPL-3.0-or-later
// Fair odds from the prices of every outcome of one market: the margin taken
// out by one of the standard methods. With pi_i = 1 / price_i and the book
// S = sum pi_i (the margin is S - 1):
//   multiplicative  p_i = pi_i / S
//   additive        p_i = pi_i - (S - 1) / n
//   power           p_i = pi_i^k,                         sum p_i = 1
//   shin            p_i = (sqrt(z^2 + 4 (1 - z) pi_i^2 / S) - z) / (2 (1 - z)),
//                   sum p_i = 1 (z: the share of insiders' money)
//   odds ratio      p_i = pi_i / (c + pi_i - c pi_i),     sum p_i = 1
//                   (c: the ratio of the odds of pi_i to those of p_i)
// The sum of each searched p_i falls strictly as its parameter grows, from S
// at the neutral value (k = 1, z = 0, c = 1), so the parameter is found by
// bisection of a bracket: it always converges, to a relative width of
// kFairTolerance, in 80-bit arithmetic.
// A book within a few units of rounding of 1 (kFairBookRounding per price)
// has no margin: every method gives p_i = pi_i and the prices as fair odds,
// with the parameter at its neutral value.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace bexorel {

enum class FairMethod : std::uint8_t { Multiplicative, Additive, Power, Shin, OddsRatio };

inline constexpr FairMethod kFairMethods[] = {FairMethod::Multiplicative, FairMethod::Additive,
                                              FairMethod::Power, FairMethod::Shin, FairMethod::OddsRatio};
inline constexpr std::size_t kMinOutcomes = 2;
inline constexpr std::size_t kMaxOutcomes = 64;
inline constexpr long double kMaxPrice = 1000000.0L;
inline constexpr long double kFairTolerance = 1e-18L;
inline constexpr long double kFairBookRounding = 4 * std::numeric_limits<long double>::epsilon();

// The method's name as the runner takes it: "multiplicative", "additive",
// "power", "shin", "odds-ratio".
std::string_view fairMethodName(FairMethod method);
// Its name as the window lists it: "Multiplicative", ..., "Odds ratio".
std::string_view fairMethodTitle(FairMethod method);
std::optional<FairMethod> fairMethodNamed(std::string_view name);
// The name of the method's parameter ("k", "z", "c"); empty for the two
// methods that have none.
std::string_view fairParameterName(FairMethod method);

struct FairMarket {
    long double book = 0;    // sum of the inverse prices
    long double margin = 0;  // book - 1
    std::optional<long double> parameter;  // k, z or c
    std::vector<long double> probabilities;  // in the order of the prices
    std::vector<long double> odds;           // 1 / probability
};

struct FairRefusal {
    std::string reason;  // a sentence: "The inverse prices sum to 0.95, below 1: ..."
};

std::variant<FairMarket, FairRefusal> fairOdds(const std::vector<long double>& prices, FairMethod method);

}  // namespace bexorel
