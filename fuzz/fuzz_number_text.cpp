// SPDX-License-Identifier: GPL-3.0-or-later
// normaliseNumberText then parseNumber on any bytes: no crash or sanitizer
// report, the normalised text is the input's start with its first comma made a
// point, and the accepted texts are exactly those of the number grammar.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>
#include <string_view>

#include "engine/number_text.h"

namespace {

// The grammar written independently of the parser: blanks, a sign, then at
// least one character of digits, a point with digits and an exponent.
bool matchesGrammar(const std::string& text)
{
    static const std::regex grammar(R"( *[+-]?(?=[\s\S])[0-9]*(\.[0-9]*)?([Ee][+-]?[0-9]+)?)");
    return std::regex_match(text, grammar);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string norm = bexorel::normaliseNumberText(text);

    // At most 24 characters of at most 4 bytes each, taken from the start.
    if (norm.size() > text.size() || norm.size() > 24 * 4) std::abort();
    const std::size_t comma = text.substr(0, norm.size()).find(',');
    for (std::size_t i = 0; i < norm.size(); ++i)
        if (norm[i] != (i == comma ? '.' : text[i])) std::abort();

    const auto value = bexorel::parseNumber(norm);
    const bool grammar = matchesGrammar(norm);
    if (value && !grammar) std::abort();
    if (value && !std::isfinite(*value)) std::abort();
    // Within 24 characters only an exponent can leave the extended range.
    if (!value && grammar && norm.find_first_of("Ee") == std::string::npos) std::abort();
    return 0;
}
