// SPDX-License-Identifier: GPL-3.0-or-later
// A market's prices as typed, and a Fair cell given as a market:
//   market METHOD PRICE PRICE ... @N
// the prices of every outcome, N (from 1) the event's own, METHOD one of the
// names fairMethodNamed takes ("market shin 2.1 3.4 3.6 @1"). Each price is
// decimal odds or a bookmaker's form (odds_text.h), at its exact value.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "report/fair_odds.h"

namespace bexorel {

struct MarketPrices {
    std::vector<std::string> texts;   // as typed
    std::vector<long double> values;  // the odds they stand for
};

// The prices of a text, separated by blanks, tabs, semicolons or line ends;
// or the sentence that says which one is not odds.
std::variant<MarketPrices, std::string> readMarketPrices(std::string_view text);

// The fair odds of the chosen outcome as a cell shows odds: 4 significant
// digits with the given decimal separator.
std::string fairOddsText(long double odds, std::string_view separator);

struct MarketCell {
    std::optional<std::string> shown;  // the fair odds as a cell shows them
    std::string fault;                 // else why not, a clause ("the inverse prices sum to ...")
};

// Nothing when the text is not a market (it does not begin with "market ").
std::optional<MarketCell> marketCellText(std::string_view text, std::string_view separator);

}  // namespace bexorel
