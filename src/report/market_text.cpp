// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/market_text.h"

#include <charconv>

#include "engine/number_text.h"
#include "report/number_format.h"
#include "report/odds_text.h"

namespace bexorel {

namespace {

constexpr std::string_view kSeparators = " \t;\r\n";
constexpr std::string_view kMarketWord = "market";

std::vector<std::string_view> words(std::string_view text)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while ((i = text.find_first_not_of(kSeparators, i)) != std::string_view::npos) {
        std::size_t end = text.find_first_of(kSeparators, i);
        if (end == std::string_view::npos) end = text.size();
        out.push_back(text.substr(i, end - i));
        i = end;
    }
    return out;
}

// A sentence as a clause: lower-case first letter, no final full stop.
std::string clause(std::string sentence)
{
    if (!sentence.empty() && sentence.front() >= 'A' && sentence.front() <= 'Z')
        sentence.front() = static_cast<char>(sentence.front() - 'A' + 'a');
    if (!sentence.empty() && sentence.back() == '.') sentence.pop_back();
    return sentence;
}

std::string quoted(std::string_view text)
{
    const std::string_view shown = firstCharacters(text, 24);
    return "\"" + std::string(shown) + (shown.size() < text.size() ? "...\"" : "\"");
}

}  // namespace

std::variant<MarketPrices, std::string> readMarketPrices(std::string_view text)
{
    MarketPrices prices;
    for (std::string_view w : words(text)) {
        const auto v = typedOddsValue(w, OddsSide::Fair);
        if (!v)
            return "Price " + std::to_string(prices.texts.size() + 1) + ", " + quoted(w) +
                   ", is not odds above 1 (2.5, 5/2, evens, +150, -200 or 40%).";
        prices.texts.emplace_back(w);
        prices.values.push_back(*v);
    }
    return prices;
}

std::string fairOddsText(long double odds, std::string_view separator) { return shownOddsText(odds, separator); }

std::optional<MarketCell> marketCellText(std::string_view text, std::string_view separator)
{
    const std::vector<std::string_view> w = words(text);
    if (w.size() < 2 || w.front() != kMarketWord) return std::nullopt;
    MarketCell cell;
    const auto method = fairMethodNamed(w[1]);
    if (!method) {
        cell.fault = "it names no method after \"market\" (multiplicative, additive, power, shin or odds-ratio)";
        return cell;
    }
    const std::string_view last = w.back();
    std::size_t chosen = 0;
    const auto [end, ec] = std::from_chars(last.data() + std::min<std::size_t>(1, last.size()),
                                           last.data() + last.size(), chosen);
    if (w.size() < 3 || !last.starts_with('@') || ec != std::errc() || end != last.data() + last.size()) {
        cell.fault = "it does not end with @N, N the event's outcome among the prices (@1 the first)";
        return cell;
    }
    std::string list;
    for (std::size_t i = 2; i + 1 < w.size(); ++i) list.append(w[i]).append(" ");
    const auto read = readMarketPrices(list);
    if (const auto* fault = std::get_if<std::string>(&read)) {
        cell.fault = clause(*fault);
        return cell;
    }
    const auto& prices = std::get<MarketPrices>(read).values;
    if (chosen < 1 || chosen > prices.size()) {
        cell.fault = "@" + std::to_string(chosen) + " names no outcome: there are " + std::to_string(prices.size()) +
                     " prices";
        return cell;
    }
    const auto fair = fairOdds(prices, *method);
    if (const auto* refusal = std::get_if<FairRefusal>(&fair)) {
        cell.fault = clause(refusal->reason);
        return cell;
    }
    const long double odds = std::get<FairMarket>(fair).odds[chosen - 1];
    std::string shown = fairOddsText(odds, separator);
    if (!typedOddsValue(shown, OddsSide::Fair)) {
        cell.fault = "the fair odds of outcome " + std::to_string(chosen) + " show as " + shown + ", not above 1";
        return cell;
    }
    cell.shown = std::move(shown);
    return cell;
}

}  // namespace bexorel
