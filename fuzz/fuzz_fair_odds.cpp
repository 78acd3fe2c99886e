// SPDX-License-Identifier: GPL-3.0-or-later
// A market's prices on any bytes, the first byte choosing the method: no
// crash, sanitizer report or floating-point error; an accepted market has
// probabilities in (0, 1) that sum to 1, fair odds their inverses and never
// shorter than the prices, and its parameter at or beyond the neutral value;
// only the additive method refuses a market of 2 to 64 prices above 1 and
// at most 1000000 whose inverses sum to at least 1 (and the power method
// one whose exponent takes a probability below the 80-bit range); a Fair
// cell given as a market shows odds that a run reads as above 1.
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <variant>

#include "report/fair_odds.h"
#include "report/market_text.h"
#include "report/odds_text.h"

using namespace bexorel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const FairMethod method = kFairMethods[data[0] % 5];
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

    if (const auto cell = marketCellText(text, (data[0] & 8) ? "," : ".")) {
        if (cell->shown.has_value() == !cell->fault.empty()) std::abort();
        if (cell->shown && !typedOddsValue(*cell->shown, OddsSide::Fair)) std::abort();
    }

    const auto read = readMarketPrices(text);
    if (const auto* fault = std::get_if<std::string>(&read)) {
        if (fault->empty()) std::abort();
        return 0;
    }
    const auto& prices = std::get<MarketPrices>(read).values;
    std::feclearexcept(FE_ALL_EXCEPT);
    const auto fair = fairOdds(prices, method);
    if (std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW)) std::abort();

    long double book = 0;
    bool bounded = prices.size() >= kMinOutcomes && prices.size() <= kMaxOutcomes;
    for (long double o : prices) {
        bounded = bounded && o > 1 && o <= kMaxPrice;
        book += 1 / o;
    }
    if (const auto* refusal = std::get_if<FairRefusal>(&fair)) {
        if (refusal->reason.empty()) std::abort();
        const bool noArbitrage = book >= 1 - kFairBookRounding * static_cast<long double>(prices.size());
        // The power method's exponent may take a probability out of range.
        const bool underflow = method == FairMethod::Power && refusal->reason.find("too small to hold") != std::string::npos;
        if (bounded && noArbitrage && method != FairMethod::Additive && !underflow) std::abort();
        return 0;
    }
    if (!bounded) std::abort();
    const FairMarket& m = std::get<FairMarket>(fair);
    if (m.probabilities.size() != prices.size() || m.odds.size() != prices.size()) std::abort();
    long double sum = 0;
    for (std::size_t i = 0; i < prices.size(); ++i) {
        const long double p = m.probabilities[i];
        if (!(p > 0 && p < 1) || !std::isfinite(m.odds[i])) std::abort();
        if (std::fabs(m.odds[i] * p - 1) > 1e-17L) std::abort();
        if (m.odds[i] < prices[i] * (1 - 1e-16L)) std::abort();
        sum += p;
    }
    if (std::fabs(sum - 1) > 1e-16L) std::abort();
    if (m.margin < 0 || std::fabs(m.margin - (book - 1)) > 1e-15L * book) {
        if (m.margin != 0) std::abort();
    }
    if (fairParameterName(method).empty() == m.parameter.has_value()) std::abort();
    if (m.parameter) {
        const long double neutral = method == FairMethod::Shin ? 0 : 1;
        if (!(*m.parameter >= neutral) || (method == FairMethod::Shin && !(*m.parameter < 1))) std::abort();
    }
    return 0;
}
