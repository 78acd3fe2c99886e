// SPDX-License-Identifier: GPL-3.0-or-later
// Money to the cent and the settlement of a round.
//
// A group pays its stake times the product of the odds taken on its legs
// that are not void, when all those legs win; a void leg drops out of the
// group's odds, so a group whose legs are all void returns its stake; a
// lost leg makes the group return nothing. The return is computed exactly
// in decimal (stakes in cents, odds in ten-thousandths) and rounded to the
// cent half up: 0.05 at odds 1.5 returns 0.08 (7.5 cents up).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/ledger_types.h"

namespace bexorel {

// The largest amount a ledger holds: ten thousand billion, in cents.
constexpr Cents kMaxCents = 1'000'000'000'000'000;
// The largest odds taken.
constexpr OddsUnits kMaxOddsUnits = 10000 * kOddsScale;

// "1234.56", "-0.05": cents with a point and two decimals.
std::string centsText(Cents cents);
// An amount as typed: digits with at most two decimals after a point or a
// comma ("12", "12.5", "12,50"), not negative, at most kMaxCents.
std::optional<Cents> parseCents(std::string_view text);
// Cents nearest to a positive amount, half up: the plan's stakes.
Cents centsOf(long double amount);

// "2.35": the odds with the decimals they need (at least two).
std::string oddsText(OddsUnits odds);
// Decimal odds as typed, above 1 and at most 10000, with at most four
// decimals ("2.35", "2,35", "1.9091").
std::optional<OddsUnits> parseOdds(std::string_view text);

// What a group returns for the results of its legs.
Cents groupReturn(Cents stake, const std::vector<OddsUnits>& taken, const std::vector<LegResult>& results);

struct Settlement {
    std::vector<Cents> groupReturns;
    Cents stakes = 0;
    Cents returned = 0;
};

// A round's return for the results of its legs, given group by group and
// leg by leg in the order of the bets; nothing when the count differs.
std::optional<Settlement> settle(const RoundBets& bets, const std::vector<LegResult>& results);

}  // namespace bexorel
