// SPDX-License-Identifier: GPL-3.0-or-later
// Odds typed in the forms bookmakers print, turned into the decimal odds a
// Fair or Line cell holds. A text that reads as decimal odds is left as
// typed, apart from American odds with a plus sign ("+150"), which read as
// American odds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bexorel {

enum class OddsSide : std::uint8_t { Fair, Line };

// Odds as a cell shows them once loaded or converted: formatGeneral to 4
// significant digits, with the given decimal separator.
std::string shownOddsText(long double odds, std::string_view separator);

// The decimal odds of `typed` when it is one of these forms, with blanks
// (spaces) allowed around it, around the slash and before the percent sign:
//   fractional  "5/2", "11/10": a/b with whole numbers, b > 0  ->  1 + a/b
//   evens       "evens", "evs" in any case                     ->  2
//   American    "+150" (N >= 100)  ->  1 + N/100
//               "-200", U+2212 too (N >= 100)  ->  1 + 100/N
//   percent     "40%", "40,5 %" (Fair only, 0 < p < 100)       ->  100/p
// Each whole number has at most 9 digits and the text at most 24 characters.
// The result is shownOddsText(odds, separator), the form in which a
// loaded cell shows odds: it is rounded once, to 4 significant digits (an
// odds moves by less than 5 parts in 10000), and saving and loading it again
// gives back the same text. The result always reads as odds greater than 1.
// Empty (not an odds form): any other text, decimals as typed included, and
// a form whose odds would not be greater than 1 once shown ("0/1", "100%");
// the caller keeps the text as it is and Start judges it as it always has.
std::optional<std::string> decimalOddsText(std::string_view typed, OddsSide side,
                                           std::string_view separator);

// What a converted text was, for the status bar and the cell's tooltip:
// "\"+150\" is American odds: 2.5"; empty when decimalOddsText leaves it.
std::optional<std::string> oddsConversionNote(std::string_view typed, OddsSide side,
                                              std::string_view separator);

// Why Start refuses a text as odds of that side, in a few words that quote
// it: "\"+99\": a sign makes American odds, ...". Empty when Start takes it.
std::optional<std::string> oddsRefusalReason(std::string_view text, OddsSide side,
                                             std::string_view separator);
// The odds a text stands for, unrounded: a number the run reads as odds above
// 1 (a decimal comma or point), or one of the forms above at its exact value
// ("-110" is 1.90909..., where the cell shows 1.909). Nothing otherwise.
std::optional<long double> typedOddsValue(std::string_view typed, OddsSide side);

}  // namespace bexorel
