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

}  // namespace bexorel
