// SPDX-License-Identifier: GPL-3.0-or-later
// bexorel-cli --fair METHOD PRICE...: its options, its three outputs, the
// refused markets and methods, and a .csv whose Fair field is a market.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/cli_run.h"

using namespace bexorel;

namespace {

std::string written(const std::string& name, const std::string& text)
{
    const std::string path = scratchPath(name);
    std::FILE* f = std::fopen(path.c_str(), "w");
    EXPECT_TRUE(f);
    std::fputs(text.c_str(), f);
    std::fclose(f);
    return path;
}

}  // namespace

TEST(FairOptions, PricesFollowTheMethodNegativeAmericanOddsToo)
{
    std::string error;
    const auto o = parseCliOptions({"--fair", "shin", "2,1", "-200", "--format", "json", "+150", "--", "-1"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(*o->fairMethod, "shin");
    EXPECT_EQ(o->fairPrices, (std::vector<std::string>{"2,1", "-200", "+150", "-1"}));
    EXPECT_EQ(o->format, OutputFormat::Json);

    const struct {
        std::vector<std::string> args;
        std::string error;
    } refused[] = {
        {{"--fair"}, "option --fair needs a value"},
        {{"--fair", "shin", "2", "-x"}, "unknown option -x"},
        {{"e.bxr", "--fair", "shin", "2", "3"},
         "--fair takes the prices of a market, not an input file: give the file without --fair"},
        {{"--fair", "shin", "2", "3", "--kelly"}, "--fair goes with --format table, tsv or json only"},
        {{"--top", "5", "--fair", "shin", "2", "3"}, "--fair goes with --format table, tsv or json only"},
        {{"--fair", "shin", "--format", "csv", "2", "3"}, "--fair goes with --format table, tsv or json only"},
    };
    for (const auto& c : refused) {
        std::string e;
        EXPECT_FALSE(parseCliOptions(c.args, e)) << c.error;
        EXPECT_EQ(e, c.error);
    }
}

TEST(FairCli, PrintsTheMarginAndEveryOutcomeInTheOrderOfThePrices)
{
    const CliResult table = runCli("--fair shin 2.10 3.40 3.60");
    EXPECT_EQ(table.status, 0) << table.err;
    EXPECT_EQ(table.err, "");
    EXPECT_EQ(table.out,
              "Method: shin, z = 0.02408284\n"
              "Margin: 4.809 % (inverse prices sum to 1.048086)\n"
              "Outcome  Price  Fair probability  Fair odds\n"
              "      1  2.10           0.458666    2.18024\n"
              "      2  3.40           0.278738     3.5876\n"
              "      3  3.60           0.262597    3.80812\n");

    // tsv and json: every figure as the shortest text of its double, with
    // a point whatever the locale; a bookmaker's form at its exact value.
    const CliResult tsv = runCli("--format tsv --fair power 5/2 -110 +150 evens", "LC_ALL=C.UTF-8");
    EXPECT_EQ(tsv.status, 0) << tsv.err;
    const auto rows = tsvRows(tsv.out);
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"method", "power"}));
    EXPECT_EQ(rows[1][0], "margin");
    EXPECT_DOUBLE_EQ(std::strtod(rows[1][1].c_str(), nullptr), 1 / 3.5 + 110 / 210.0 + 1 / 2.5 + 0.5 - 1);
    EXPECT_EQ(rows[2][0], "k");
    EXPECT_EQ(rows[3], (std::vector<std::string>{"outcome", "price", "probability", "odds"}));
    double total = 0, k = std::strtod(rows[2][1].c_str(), nullptr);
    const double pi[] = {1 / 3.5, 110 / 210.0, 1 / 2.5, 0.5};
    for (int i = 0; i < 4; ++i) {
        const auto& r = rows[4 + i];
        EXPECT_EQ(r[0], std::to_string(i + 1));
        const double p = std::strtod(r[2].c_str(), nullptr);
        EXPECT_NEAR(p, std::pow(pi[i], k), 1e-15);
        EXPECT_NEAR(std::strtod(r[3].c_str(), nullptr) * p, 1, 1e-15);
        total += p;
    }
    EXPECT_NEAR(total, 1, 1e-15);
    EXPECT_EQ(rows[5][1], "-110");

    const CliResult json = runCli("--fair odds-ratio --format json 1.5 2.6");
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.out,
              "{\"method\": \"odds-ratio\", \"margin\": 0.05128205128205128, \"c\": 1.118033988749895,\n"
              " \"outcomes\": [\n"
              "  {\"price\": \"1.5\", \"priceOdds\": 1.5, \"probability\": 0.6414298263637128, \"odds\": "
              "1.5590169943749475},\n"
              "  {\"price\": \"2.6\", \"priceOdds\": 2.6, \"probability\": 0.3585701736362872, \"odds\": "
              "2.788854381999832}]}\n");
}

TEST(FairCli, ARefusedMarketOrMethodSaysWhy)
{
    const struct {
        std::string args;
        int status;
        std::string err;
    } cases[] = {
        {"--fair shin 2.2 2.2", kExitRefused,
         "bexorel-cli: The inverse prices sum to 0.9091, below 1: backing every outcome would win whatever "
         "happens (an arbitrage), or a price is mistyped.\n"},
        {"--fair additive 1.1 5 60 80", kExitRefused,
         "bexorel-cli: The additive method cannot take out this margin: the share of outcome 3, 0.03456, is not "
         "below its inverse price 0.01667. Use another method.\n"},
        {"--fair power 2.5", kExitRefused,
         "bexorel-cli: A lone price is no market: give the price of every outcome, the event's among them.\n"},
        {"--fair power 2.5 -50", kExitRefused,
         "bexorel-cli: Price 2, \"-50\", is not odds above 1 (2.5, 5/2, evens, +150, -200 or 40%).\n"},
        {"--fair Shin 2 3", kExitUsage,
         "bexorel-cli: --fair takes a method: multiplicative, additive, power, shin or odds-ratio\n"
         "Try 'bexorel-cli --help'.\n"},
    };
    for (const auto& c : cases) {
        const CliResult r = runCli(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
    }
}

// A Fair field given as a market runs as the fair odds it gives, typed.
TEST(FairCli, ACsvFairFieldGivenAsAMarketRunsAsItsFairOdds)
{
    const std::string fields = "--format tsv --confidence 0.95 --fund 100 --min-stake 1 --target 1000 ";
    const std::string market = written("market.csv", "Fair;Line\nmarket shin 2,10 3,40 3,60 @1;2,4\n1,9;2,05\n");
    const std::string typed = written("typed.csv", "Fair;Line\n2,18;2,4\n1,9;2,05\n");
    const CliResult a = runCli(fields + market), b = runCli(fields + typed);
    EXPECT_EQ(a.status, 0) << a.err;
    EXPECT_GT(a.out.size(), 100u);
    EXPECT_EQ(a.out, b.out);

    const std::string bad = written("bad-market.csv", "2,3\nmarket shin 2.1 @1,2.6\n");
    const CliResult r = runCli(fields + bad);
    EXPECT_EQ(r.status, kExitUsage);
    EXPECT_EQ(r.err, "bexorel-cli: cannot read " + bad +
                         ": line 2 is not an event: its Fair market \"market shin 2.1 @1\" is refused: a lone "
                         "price is no market: give the price of every outcome, the event's among them\n");
    for (const std::string& f : {market, typed, bad}) std::remove(f.c_str());
}
