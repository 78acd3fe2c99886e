// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/odds_text.h"

#include "engine/number_text.h"
#include "report/number_format.h"

namespace bexorel {
namespace {

constexpr std::size_t kMaxCharacters = 24;
constexpr std::size_t kMaxDigits = 9;
constexpr std::string_view kMinusSign = "\xE2\x88\x92";  // U+2212, as web pages print it

// Reads a text from left to right.
class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) {}
    bool atEnd() const { return pos_ == text_.size(); }
    void skipBlanks()
    {
        while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
    }
    bool take(std::string_view s)
    {
        if (text_.substr(pos_).substr(0, s.size()) != s) return false;
        pos_ += s.size();
        return true;
    }
    // A run of digits appended to `number`, their count added to `count`.
    void digits(std::uint64_t& number, std::size_t& count)
    {
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9' && count <= kMaxDigits) {
            number = number * 10 + static_cast<std::uint64_t>(text_[pos_++] - '0');
            ++count;
        }
    }
    // A whole number of 1 to kMaxDigits digits.
    std::optional<std::uint64_t> wholeNumber()
    {
        std::uint64_t n = 0;
        std::size_t count = 0;
        digits(n, count);
        if (count == 0 || count > kMaxDigits) return std::nullopt;
        return n;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

std::string_view trimmed(std::string_view t)
{
    const std::size_t first = t.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return t.substr(first, t.find_last_not_of(' ') + 1 - first);
}

// Every form computes one quotient n / d of whole numbers below 2^40, exact
// in the 80-bit type, so the quotient is correctly rounded; such a fraction
// lies far enough from a 4-digit halfway point that the shown text is the
// exact odds rounded to 4 digits, half away from zero.
long double quotient(std::uint64_t n, std::uint64_t d)
{
    return static_cast<long double>(n) / static_cast<long double>(d);
}

std::optional<long double> evens(std::string_view t)
{
    std::string lower(t);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (lower == "evens" || lower == "evs") return 2.0L;
    return std::nullopt;
}

// a/b  ->  1 + a/b = (a + b) / b
std::optional<long double> fractional(std::string_view t)
{
    Cursor c(t);
    const auto a = c.wholeNumber();
    c.skipBlanks();
    if (!a || !c.take("/")) return std::nullopt;
    c.skipBlanks();
    const auto b = c.wholeNumber();
    if (!b || !c.atEnd() || *b == 0) return std::nullopt;
    return quotient(*a + *b, *b);
}

// +N  ->  (N + 100) / 100;  -N  ->  (N + 100) / N; N at least 100.
std::optional<long double> american(std::string_view t)
{
    Cursor c(t);
    const bool plus = c.take("+");
    if (!plus && !c.take("-") && !c.take(kMinusSign)) return std::nullopt;
    const auto n = c.wholeNumber();
    if (!n || !c.atEnd() || *n < 100) return std::nullopt;
    return plus ? quotient(*n + 100, 100) : quotient(*n + 100, *n);
}

// p%, p = m / 10^k with a point or a comma  ->  100 / p = 100 * 10^k / m
std::optional<long double> percent(std::string_view t)
{
    Cursor c(t);
    std::uint64_t m = 0;
    std::size_t count = 0;
    c.digits(m, count);
    const std::size_t whole = count;
    if (c.take(".") || c.take(",")) c.digits(m, count);
    c.skipBlanks();
    if (count == 0 || count > kMaxDigits || !c.take("%") || !c.atEnd()) return std::nullopt;
    std::uint64_t hundredTimesScale = 100;
    for (std::size_t i = whole; i < count; ++i) hundredTimesScale *= 10;
    if (m == 0 || m >= hundredTimesScale) return std::nullopt;  // 0 < p < 100
    return quotient(hundredTimesScale, m);
}

std::optional<long double> oddsOf(std::string_view t, OddsSide side)
{
    if (auto v = evens(t)) return v;
    if (auto v = fractional(t)) return v;
    if (auto v = american(t)) return v;
    if (side == OddsSide::Fair) return percent(t);
    return std::nullopt;
}

// What Start makes of a text: odds it accepts, or nothing.
std::optional<long double> runOdds(std::string_view text)
{
    const auto v = parseNumber(normaliseNumberText(text));
    if (v && *v > 1) return v;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> decimalOddsText(std::string_view typed, OddsSide side,
                                           std::string_view separator)
{
    if (firstCharacters(typed, kMaxCharacters).size() < typed.size()) return std::nullopt;
    const std::string_view t = trimmed(typed);
    if (t.empty()) return std::nullopt;
    // What the run reads as odds stays as typed. A plus sign makes American
    // odds: nobody writes one before decimal odds.
    if (t.front() != '+' && runOdds(typed)) return std::nullopt;
    const auto odds = oddsOf(t, side);
    if (!odds) return std::nullopt;
    std::string shown = formatGeneral(*odds, 4, separator);
    if (!runOdds(shown)) return std::nullopt;
    return shown;
}

std::optional<long double> typedOddsValue(std::string_view typed, OddsSide side)
{
    if (firstCharacters(typed, kMaxCharacters).size() < typed.size()) return std::nullopt;
    const std::string_view t = trimmed(typed);
    if (t.empty()) return std::nullopt;
    if (t.front() != '+')
        if (const auto v = runOdds(typed)) return v;
    const auto odds = oddsOf(t, side);
    if (odds && *odds > 1) return odds;
    return std::nullopt;
}

}  // namespace bexorel
