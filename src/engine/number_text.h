// SPDX-License-Identifier: GPL-3.0-or-later
// Typed number texts: normalisation and the accepted grammar.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bexorel {

// The first `count` characters of a UTF-8 text.
std::string_view firstCharacters(std::string_view text, std::size_t count);

// The first 24 characters (code points of UTF-8) with the first comma made a point.
std::string normaliseNumberText(std::string_view text);

// Blanks, optional sign, digits[.digits][(E|e)[sign]digits], nothing after.
// The value is the correctly rounded extended value; a value beyond the
// extended range fails.
std::optional<long double> parseNumber(std::string_view text);

// The value of a typed text: normalised, then read by the grammar above.
std::optional<long double> numberOf(std::string_view text);

// The value of a text that a run takes as odds: a number above 1.
std::optional<long double> oddsValueOf(std::string_view text);

// Whether a number text, after its leading blanks, begins with a plus sign
// and has no exponent ("+99", "+150.0"). A sign before odds makes American
// odds, whole numbers of at least 100 that the window turns into decimal
// odds, so such a text is no decimal odds; with an exponent ("+1.5e0") it
// is a number as written.
bool plusSignedWithoutExponent(std::string_view text);

}  // namespace bexorel
