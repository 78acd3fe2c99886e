// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/fair_command.h"

#include <algorithm>
#include <variant>

#include "cli/json_output.h"
#include "report/fair_odds.h"
#include "report/market_text.h"
#include "report/number_format.h"

namespace bexorel {

namespace {

std::string number(long double v) { return jsonNumber(static_cast<double>(v)); }

std::string padded(const std::string& text, std::size_t width, bool right)
{
    const std::size_t pad = width > text.size() ? width - text.size() : 0;
    return right ? std::string(pad, ' ') + text : text + std::string(pad, ' ');
}

std::string tableText(FairMethod method, const MarketPrices& prices, const FairMarket& m, const std::string& sep)
{
    std::string out = "Method: " + std::string(fairMethodName(method));
    if (m.parameter) out += ", " + std::string(fairParameterName(method)) + " = " + formatGeneral(*m.parameter, 7, sep);
    out += "\nMargin: " + formatGeneral(m.margin * 100, 4, sep) + " % (inverse prices sum to " +
           formatGeneral(m.book, 7, sep) + ")\n";
    std::vector<std::vector<std::string>> rows = {{"Outcome", "Price", "Fair probability", "Fair odds"}};
    for (std::size_t i = 0; i < m.odds.size(); ++i)
        rows.push_back({std::to_string(i + 1), prices.texts[i], formatGeneral(m.probabilities[i], 6, sep),
                        formatGeneral(m.odds[i], 6, sep)});
    std::vector<std::size_t> width(4, 0);
    for (const auto& r : rows)
        for (std::size_t c = 0; c < 4; ++c) width[c] = std::max(width[c], r[c].size());
    for (const auto& r : rows) {
        std::string line;
        for (std::size_t c = 0; c < 4; ++c) line += (c ? "  " : "") + padded(r[c], width[c], c != 1);
        out += line + "\n";
    }
    return out;
}

std::string tsvText(FairMethod method, const MarketPrices& prices, const FairMarket& m)
{
    std::string out = "method\t" + std::string(fairMethodName(method)) + "\nmargin\t" + number(m.margin) + "\n";
    if (m.parameter) out += std::string(fairParameterName(method)) + "\t" + number(*m.parameter) + "\n";
    out += "outcome\tprice\tprobability\todds\n";
    for (std::size_t i = 0; i < m.odds.size(); ++i)
        out += std::to_string(i + 1) + "\t" + prices.texts[i] + "\t" + number(m.probabilities[i]) + "\t" +
               number(m.odds[i]) + "\n";
    return out;
}

std::string jsonText(FairMethod method, const MarketPrices& prices, const FairMarket& m)
{
    std::string out = "{\"method\": " + jsonString(std::string(fairMethodName(method))) +
                      ", \"margin\": " + number(m.margin);
    if (m.parameter) out += ", \"" + std::string(fairParameterName(method)) + "\": " + number(*m.parameter);
    out += ",\n \"outcomes\": [";
    for (std::size_t i = 0; i < m.odds.size(); ++i)
        out += std::string(i ? ",\n  " : "\n  ") + "{\"price\": " + jsonString(prices.texts[i]) +
               ", \"priceOdds\": " + number(prices.values[i]) + ", \"probability\": " +
               number(m.probabilities[i]) + ", \"odds\": " + number(m.odds[i]) + "}";
    return out + "]}\n";
}

}  // namespace

FairCommandOutput runFairCommand(const CliOptions& options, const std::string& tableSeparator)
{
    FairCommandOutput out;
    const auto method = fairMethodNamed(options.fairMethod.value_or(""));
    if (!method) {
        out.status = kExitUsage;
        out.message = "--fair takes a method: multiplicative, additive, power, shin or odds-ratio";
        return out;
    }
    std::string typed;
    for (const std::string& p : options.fairPrices) typed += p + " ";
    const auto read = readMarketPrices(typed);
    if (const auto* fault = std::get_if<std::string>(&read)) {
        out.status = kExitRefused;
        out.message = *fault;
        return out;
    }
    const MarketPrices& prices = std::get<MarketPrices>(read);
    const auto fair = fairOdds(prices.values, *method);
    if (const auto* refusal = std::get_if<FairRefusal>(&fair)) {
        out.status = kExitRefused;
        out.message = refusal->reason;
        return out;
    }
    const FairMarket& m = std::get<FairMarket>(fair);
    switch (options.format) {
    case OutputFormat::Tsv: out.text = tsvText(*method, prices, m); break;
    case OutputFormat::Json: out.text = jsonText(*method, prices, m); break;
    default: out.text = tableText(*method, prices, m, tableSeparator); break;
    }
    return out;
}

}  // namespace bexorel
