// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/odds_text.h"

#include <algorithm>
#include <utility>

#include "engine/analysis.h"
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

// +N with N of more than kMaxDigits digits: the odds (N + 100) / 100
// rounded to 4 significant digits, half away from zero, on the decimal
// digits themselves, so that the one rounding is exact however long N is.
long double largePlusAmerican(std::string_view digits)
{
    std::string sum(digits);  // N + 100
    std::size_t i = sum.size() - 3;
    while (sum[i] == '9') {
        sum[i] = '0';
        if (i == 0) {
            sum.insert(sum.begin(), '0');
            break;
        }
        --i;
    }
    ++sum[i];
    long double kept = std::stoi(sum.substr(0, 4)) + (sum[4] >= '5' ? 1 : 0);
    for (std::size_t k = 4; k + 2 < sum.size(); ++k) kept *= 10;  // exact: 4 digits times a power of 10
    return kept;
}

// +N  ->  (N + 100) / 100;  -N  ->  (N + 100) / N; N at least 100. Leading
// zeros do not count as digits.
std::optional<long double> american(std::string_view t)
{
    const bool plus = t.starts_with('+');
    std::string_view rest = t;
    if (plus || rest.starts_with('-')) rest.remove_prefix(1);
    else if (rest.starts_with(kMinusSign)) rest.remove_prefix(kMinusSign.size());
    else return std::nullopt;
    if (rest.empty() || rest.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    rest.remove_prefix(std::min(rest.find_first_not_of('0'), rest.size() - 1));
    if (plus && rest.size() > kMaxDigits) return largePlusAmerican(rest);
    Cursor c(rest);
    const auto n = c.wholeNumber();
    if (!n || *n < 100) return std::nullopt;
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

struct OddsForm {
    long double odds;
    const char* name;  // as a note names it: "American odds"
};

std::optional<OddsForm> oddsOf(std::string_view t, OddsSide side)
{
    if (auto v = evens(t)) return OddsForm{*v, "even odds"};
    if (auto v = fractional(t)) return OddsForm{*v, "fractional odds"};
    if (auto v = american(t)) return OddsForm{*v, "American odds"};
    if (side == OddsSide::Fair)
        if (auto v = percent(t)) return OddsForm{*v, "a probability in percent"};
    return std::nullopt;
}

}  // namespace

namespace {

// The form of a converted text and the text shown for it.
std::optional<std::pair<OddsForm, std::string>> converted(std::string_view typed, OddsSide side,
                                                           std::string_view separator)
{
    if (firstCharacters(typed, kMaxCharacters).size() < typed.size()) return std::nullopt;
    const std::string_view t = trimmed(typed);
    if (t.empty()) return std::nullopt;
    // What the run reads as odds stays as typed. A plus sign makes American
    // odds: nobody writes one before decimal odds.
    if (t.front() != '+' && oddsValueOf(typed)) return std::nullopt;
    const auto form = oddsOf(t, side);
    if (!form) return std::nullopt;
    std::string shown = shownOddsText(form->odds, separator);
    if (!oddsValueOf(shown)) return std::nullopt;
    return std::pair{*form, std::move(shown)};
}

// A text as a note quotes it: at most 24 characters.
std::string quotedText(std::string_view text)
{
    const std::string_view shown = firstCharacters(text, kMaxCharacters);
    return "\"" + std::string(shown) + (shown.size() < text.size() ? "...\"" : "\"");
}

bool isSign(std::string_view t) { return t.starts_with('+') || t.starts_with('-') || t.starts_with(kMinusSign); }

std::string_view afterSign(std::string_view t)
{
    return t.substr(t.starts_with(kMinusSign) ? kMinusSign.size() : 1);
}

bool allDigits(std::string_view t)
{
    return !t.empty() && t.find_first_not_of("0123456789") == std::string_view::npos;
}

// Why a text Start refuses is no odds; `q` is the text quoted.
std::string refusalReason(std::string_view text, std::string_view t, OddsSide side, const std::string& q)
{
    const std::string notAbove = " comes to odds of 1 (to 4 digits): odds must be above 1";
    if (t.find('%') != std::string_view::npos) {
        if (side == OddsSide::Line) return q + ": a percent goes in a Fair cell only";
        return q + ": a percent lies above 0 and below 100";
    }
    if (const std::size_t slash = t.find('/'); slash != std::string_view::npos) {
        const std::string_view a = trimmed(t.substr(0, slash)), b = trimmed(t.substr(slash + 1));
        if (!allDigits(a) || !allDigits(b)) return q + ": fractional odds are whole numbers, as in 5/2";
        if (b.find_first_not_of('0') == std::string_view::npos) return q + ": a fraction over 0 is no odds";
        if (a.size() > kMaxDigits || b.size() > kMaxDigits) return q + ": a fraction takes at most 9 digits a side";
        return q + notAbove;
    }
    if (isSign(t)) {
        const std::string_view n = afterSign(t);
        const std::size_t lead = std::min(n.find_first_not_of('0'), n.size());
        // -N of many digits, American odds too short to show
        if (allDigits(n) && !t.starts_with('+') && n.size() - lead >= 3) return q + notAbove;
        if (allDigits(n) || (n.find_first_of("Ee") == std::string_view::npos && numberOf(n)))
            return q + ": a sign makes American odds, a whole number of at least 100";
    }
    if (numberOf(text)) return q + " is not above 1";
    if (t.size() < text.size() && text.back() == ' ' && numberOf(t))
        return q + ": a blank follows the number";
    if (t.find_first_of(",.") != t.find_last_of(",.")) return q + ": one decimal comma or point only";
    return q + " is not odds: 2.5, 5/2, evens, +150, -200" + (side == OddsSide::Fair ? " or 40%" : "");
}

}  // namespace

std::string shownOddsText(long double odds, std::string_view separator) { return formatGeneral(odds, 4, separator); }

std::optional<std::string> decimalOddsText(std::string_view typed, OddsSide side,
                                           std::string_view separator)
{
    auto c = converted(typed, side, separator);
    if (!c) return std::nullopt;
    return std::move(c->second);
}

std::optional<std::string> oddsConversionNote(std::string_view typed, OddsSide side,
                                              std::string_view separator)
{
    const auto c = converted(typed, side, separator);
    if (!c) return std::nullopt;
    return quotedText(trimmed(typed)) + " is " + c->first.name + ": " + c->second;
}

std::optional<std::string> oddsRefusalReason(std::string_view text, OddsSide side, std::string_view separator)
{
    if (!oddsTextRefusal(std::string(text))) return std::nullopt;
    const std::string_view t = trimmed(text);
    if (text.empty()) return std::string("no odds: the cell is empty");
    if (t.empty()) return std::string("no odds: the cell holds only blanks");
    const std::string q = quotedText(text);
    if (firstCharacters(text, kMaxCharacters).size() < text.size()) return q + " is longer than 24 characters";
    if (const auto c = converted(text, side, separator))
        return q + " is " + c->first.name + ", " + c->second + " once the cell is left";
    return refusalReason(text, t, side, q);
}

std::optional<long double> typedOddsValue(std::string_view typed, OddsSide side)
{
    if (firstCharacters(typed, kMaxCharacters).size() < typed.size()) return std::nullopt;
    const std::string_view t = trimmed(typed);
    if (t.empty()) return std::nullopt;
    if (t.front() != '+')
        if (const auto v = oddsValueOf(typed)) return v;
    const auto odds = oddsOf(t, side);
    if (odds && odds->odds > 1) return odds->odds;
    return std::nullopt;
}

}  // namespace bexorel
