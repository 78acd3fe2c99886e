// SPDX-License-Identifier: GPL-3.0-or-later
// decimalOddsText on any bytes, the first byte choosing the side and the
// separator: no crash or sanitizer report; a text the run reads as odds
// stays as typed unless it is American odds with a plus sign; every shown
// text reads back as odds above 1 that a loaded cell shows in the same way,
// within half a unit of the 4th digit of the odds worked out here on their
// own, and a form that gives no text has odds that show as 1; a reason is
// given exactly for the texts Start refuses.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

#include "engine/analysis.h"
#include "engine/number_text.h"
#include "report/number_format.h"
#include "report/odds_text.h"

namespace {

std::optional<long double> runOdds(const std::string& text)
{
    const auto v = bexorel::parseNumber(bexorel::normaliseNumberText(text));
    if (v && *v > 1) return v;
    return std::nullopt;
}

// The forms written independently of the converter, in double arithmetic.
std::optional<double> formOdds(const std::string& t, bool fair)
{
    static const std::regex fraction(R"(([0-9]{1,9}) */ *([0-9]{1,9}))");
    static const std::regex evens("evens|evs", std::regex::icase);
    // Leading zeros are no digits; after a plus sign any whole number of at
    // least 100 is American, however long.
    static const std::regex american("(-|\xE2\x88\x92)0*([0-9]{1,9})");
    static const std::regex plusAmerican("\\+0*([0-9]+)");
    static const std::regex percent(R"(([0-9]*)(?:[.,]([0-9]*))? *%)");
    std::smatch m;
    if (std::regex_match(t, m, fraction)) {
        const double a = std::stod(m[1]), b = std::stod(m[2]);
        if (b == 0) return std::nullopt;
        return 1 + a / b;
    }
    if (std::regex_match(t, evens)) return 2.0;
    if (std::regex_match(t, m, plusAmerican)) {
        const double n = std::stod(m[1]);
        if (n < 100) return std::nullopt;
        return 1 + n / 100;
    }
    if (std::regex_match(t, m, american)) {
        const double n = std::stod(m[2]);
        if (n < 100) return std::nullopt;
        return 1 + 100 / n;
    }
    if (fair && std::regex_match(t, m, percent)) {
        const std::string whole = m[1], part = m[2];
        if (whole.empty() && part.empty()) return std::nullopt;
        if (whole.size() + part.size() > 9) return std::nullopt;
        const double p = std::stod("0" + whole + "." + part + "0");
        if (!(p > 0 && p < 100)) return std::nullopt;
        return 100 / p;
    }
    return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const bool fair = (data[0] & 1) != 0;
    const std::string separator = (data[0] & 2) ? "," : ".";
    const std::string typed(reinterpret_cast<const char*>(data) + 1, size - 1);
    const auto shown = bexorel::decimalOddsText(
        typed, fair ? bexorel::OddsSide::Fair : bexorel::OddsSide::Line, separator);

    const std::size_t first = typed.find_first_not_of(' ');
    const std::string t =
        first == std::string::npos ? "" : typed.substr(first, typed.find_last_not_of(' ') + 1 - first);
    const bool fits = bexorel::firstCharacters(typed, 24).size() == typed.size();
    const auto odds = fits ? formOdds(t, fair) : std::nullopt;

    if (runOdds(typed) && t[0] != '+' && shown) std::abort();
    // A reason exactly for the texts Start refuses.
    const auto reason = bexorel::oddsRefusalReason(
        typed, fair ? bexorel::OddsSide::Fair : bexorel::OddsSide::Line, separator);
    if (reason.has_value() != (bexorel::oddsTextRefusal(typed) != nullptr)) std::abort();
    if (!shown) {
        // A form left as typed is one whose odds show as 1.
        if (odds && *odds >= 1.0005 * (1 + 1e-9)) std::abort();
        return 0;
    }
    if (!odds) std::abort();
    const auto value = runOdds(*shown);
    if (!value) std::abort();
    if (bexorel::formatGeneral(static_cast<float>(*value), 4, separator) != *shown) std::abort();
    if (std::fabs(static_cast<double>(*value) - *odds) > 5e-4 * *odds * (1 + 1e-9)) std::abort();
    // A Line text converts as a Fair one does.
    if (!fair && bexorel::decimalOddsText(typed, bexorel::OddsSide::Fair, separator) != shown) std::abort();
    return 0;
}
