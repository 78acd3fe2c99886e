// SPDX-License-Identifier: GPL-3.0-or-later
// The groups of a variant's label ("C+AB": the bets C and AB) and what each
// group's letters give: its combined Line odds and its Line product. Every
// place that splits a label or combines a group's odds does it here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine_state.h"

namespace bexorel {

// The groups of a label, left to right: "C+AB" gives "C" and "AB".
std::vector<std::string> labelGroups(std::string_view label);

// The product of the Line probabilities of a group's letters, formed as a
// single from 1 in letter order; the stake on the group is the stake unit
// times it.
float groupLineProduct(std::string_view letters, const EventTable& events);

// The odds of a combined bet: the product of its events' Line odds, each the
// reciprocal of its Line probability, in letter order and extended
// precision; a letter of no event is passed over. Odds typed as 7 and 7
// give 49. eventLineProb holds the events A, B, ... from index 0.
long double combinedLineOdds(std::string_view letters, const EventTable& events);
long double combinedLineOdds(std::string_view letters, const std::vector<long double>& eventLineProb);
// The Line odds of the event of a letter, nothing for a letter of no event.
std::optional<long double> eventLineOdds(char letter, const std::vector<long double>& eventLineProb);

}  // namespace bexorel
