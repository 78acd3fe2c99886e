// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/number_text.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace bexorel {

std::string_view firstCharacters(std::string_view text, std::size_t count)
{
    // A UTF-8 sequence counts as one character, with at most the continuation
    // bytes its first byte announces; any other byte counts alone.
    std::size_t end = 0;
    for (std::size_t chars = 0; end < text.size() && chars < count; ++chars) {
        const unsigned char b = static_cast<unsigned char>(text[end]);
        const std::size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
        const std::size_t stop = end + len;
        ++end;
        while (end < stop && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    }
    return text.substr(0, end);
}

std::string normaliseNumberText(std::string_view text)
{
    std::string out(firstCharacters(text, 24));
    std::size_t comma = out.find(',');
    if (comma != std::string::npos) out[comma] = '.';
    return out;
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

locale_t cLocale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

}  // namespace

std::optional<long double> parseNumber(std::string_view text)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == n) return std::nullopt;  // empty, blanks only, or a lone sign

    std::string canon;  // the accepted number in strtold's own form
    canon.reserve(n + 4);
    if (negative) canon += '-';
    bool anyDigit = false;
    const std::size_t intStart = i;
    while (i < n && isDigit(text[i])) ++i;
    canon.append(text.substr(intStart, i - intStart));
    anyDigit = i > intStart;
    if (i < n && text[i] == '.') {
        ++i;
        const std::size_t fracStart = i;
        while (i < n && isDigit(text[i])) ++i;
        if (i > fracStart) {
            canon += '.';
            canon.append(text.substr(fracStart, i - fracStart));
            anyDigit = true;
        }
    }
    std::string exponent;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) exponent += text[i++];
        const std::size_t expStart = i;
        while (i < n && isDigit(text[i])) ++i;
        if (i == expStart) return std::nullopt;
        exponent.append(text.substr(expStart, i - expStart));
    }
    if (i != n) return std::nullopt;
    // Either digit run may be empty: a lone point or E5 reads as zero.
    if (!anyDigit) return negative ? -0.0L : 0.0L;
    if (!exponent.empty()) canon += 'e' + exponent;
    long double v = strtold_l(canon.c_str(), nullptr, cLocale());
    if (std::isinf(v)) return std::nullopt;  // beyond the extended range
    return v;
}

bool plusSignedWithoutExponent(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    return first != std::string_view::npos && text[first] == '+' &&
           text.find_first_of("Ee", first) == std::string_view::npos;
}

std::optional<long double> numberOf(std::string_view text) { return parseNumber(normaliseNumberText(text)); }

std::optional<long double> oddsValueOf(std::string_view text)
{
    const auto v = numberOf(text);
    if (v && *v > 1) return v;
    return std::nullopt;
}

}  // namespace bexorel
