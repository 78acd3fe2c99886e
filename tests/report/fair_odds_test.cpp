// SPDX-License-Identifier: GPL-3.0-or-later
// Fair odds from a market's prices: each method against figures worked out
// on their own (tests/report/fair/fair_reference.py, 60 digits), markets
// built from a method's own model with a known parameter, the invariants,
// the refused markets, and a Fair cell given as a market.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <random>

#include "report/fair_odds.h"
#include "report/market_text.h"

using namespace bexorel;

namespace {

std::vector<long double> pricesOf(const char* text)
{
    const auto read = readMarketPrices(text);
    EXPECT_TRUE(std::holds_alternative<MarketPrices>(read)) << text;
    return std::get<MarketPrices>(read).values;
}

FairMarket fair(const std::vector<long double>& prices, FairMethod method)
{
    auto r = fairOdds(prices, method);
    if (const auto* refusal = std::get_if<FairRefusal>(&r)) ADD_FAILURE() << refusal->reason;
    return std::holds_alternative<FairMarket>(r) ? std::get<FairMarket>(r) : FairMarket{};
}

long double sum(const std::vector<long double>& v)
{
    long double s = 0;
    for (long double x : v) s += x;
    return s;
}

struct MethodFigures {
    FairMethod method;
    long double parameter;  // 0 for the methods without one
    std::vector<long double> probabilities;
};
struct WorkedMarket {
    const char* prices;
    long double margin;
    std::vector<MethodFigures> figures;
};

// fair_reference.py on each market, to 22 digits.
const WorkedMarket kWorked[] = {
    {"2.10 3.40 3.60", 0.04808590102707749766573L,
     {
      {FairMethod::Multiplicative, 0, {0.4543429844097995545657L, 0.2806236080178173719376L, 0.2650334075723830734967L}},
      {FairMethod::Additive, 0, {0.4601618425147836912543L, 0.2780890133831310301899L, 0.2617491441020852785559L}},
      {FairMethod::Power, 1.046112061474824033923L, {0.4601744578604877407165L, 0.2779799640763886849597L, 0.2618455780631235743238L}},
      {FairMethod::Shin, 0.02408283673172843621972L, {0.4586657159613356617237L, 0.2787376371327902973884L, 0.2625966469058740408879L}},
      {FairMethod::OddsRatio, 1.076712714837436432482L, {0.4577949693195404047817L, 0.2790092536613221374086L, 0.2631957770191374578097L}},
     }},
    // Two outcomes: Shin is additive, and the odds ratio sqrt(5) / 2.
    {"1.50 2.60", 0.05128205128205128205128L,
     {
      {FairMethod::Multiplicative, 0, {0.6341463414634146341463L, 0.3658536585365853658537L}},
      {FairMethod::Additive, 0, {0.6410256410256410256410L, 0.3589743589743589743590L}},
      {FairMethod::Power, 1.082825212933426143171L, {0.6446499375340579749234L, 0.3553500624659420250766L}},
      {FairMethod::Shin, 0.05149825783972125435540L, {0.6410256410256410256410L, 0.3589743589743589743590L}},
      {FairMethod::OddsRatio, 1.118033988749894848205L, {0.6414298263637128376694L, 0.3585701736362871623306L}},
     }},
    // A race of eight: the longshots lose most under Shin and power.
    {"3.0 4.5 6.0 8.0 11.0 15.0 21.0 34.0", 0.08182879212290976996859L,
     {
      {FairMethod::Multiplicative, 0, {0.3081202273043795520213L, 0.2054134848695863680142L, 0.1540601136521897760106L, 0.1155450852391423320080L, 0.08403278926483078691489L, 0.06162404546087591040426L, 0.04401717532919707886018L, 0.02718707887979819576658L}},
      {FairMethod::Additive, 0, {0.3231047343179696120873L, 0.2119936232068585009761L, 0.1564380676513029454206L, 0.1147714009846362787539L, 0.08068049189372718784483L, 0.05643806765130294542059L, 0.03739044860368389780154L, 0.01918316569051863169510L}},
      {FairMethod::Power, 1.044868224730233005894L, {0.3173007960005682993594L, 0.2077203283182380010793L, 0.1537922619252592666206L, 0.1138649260743098992157L, 0.08163602947495756533492L, 0.05903908444925258138486L, 0.04153890775656256552287L, 0.02510766600085182148240L}},
      {FairMethod::Shin, 0.01192862014628458649688L, {0.3164278226050057920227L, 0.2089868531785434506300L, 0.1552804784135076058742L, 0.1150171417460429686083L, 0.08209999170425833600810L, 0.05872713470871457586646L, 0.04041578911170681293840L, 0.02304478853222045805179L}},
      {FairMethod::OddsRatio, 1.102812441005297903208L, {0.3119516589766396193733L, 0.2057679410963087755988L, 0.1535140390935111568218L, 0.1146830144268165460866L, 0.08313848160434810498570L, 0.06082956622381994040031L, 0.04337218980426514874546L, 0.02674310877429070798794L}},
     }},
    {"1.05 12.0 26.0", 0.07417582417582417582418L,
     {
      {FairMethod::Multiplicative, 0, {0.8866155157715260017050L, 0.07757885763000852514919L, 0.03580562659846547314578L}},
      {FairMethod::Additive, 0, {0.9276556776556776556777L, 0.05860805860805860805861L, 0.01373626373626373626374L}},
      {FairMethod::Power, 1.262589530009155958498L, {0.9402570812223631973282L, 0.04339473671523928802686L, 0.01634818206239751464499L}},
      {FairMethod::Shin, 0.04530980975236392058437L, {0.9170323755702634953144L, 0.06191362027930741714264L, 0.02105400415042908754294L}},
      {FairMethod::OddsRatio, 1.646260219497961148232L, {0.9239471297672433393727L, 0.05233173897585674425568L, 0.02372113125689991637165L}},
     }},
    // Closed forms: 0.6^2 + 0.8^2 = 1 (k = 2); odds 2/1, 2/3 and 2/3 twice
    // those of 1/2, 1/4, 1/4 (c = 2).
    {"2/3 1.25", 0.4L,
     {{FairMethod::Power, 2, {0.36L, 0.64L}}, {FairMethod::Additive, 0, {0.4L, 0.6L}}}},
    {"1.5 2.5 6/4", 7 / 15.0L, {{FairMethod::OddsRatio, 2, {0.5L, 0.25L, 0.25L}}}},
};

TEST(FairOdds, EachMethodGivesTheWorkedFigures)
{
    for (const WorkedMarket& w : kWorked) {
        const auto prices = pricesOf(w.prices);
        for (const MethodFigures& f : w.figures) {
            SCOPED_TRACE(std::string(w.prices) + ", " + std::string(fairMethodName(f.method)));
            const FairMarket m = fair(prices, f.method);
            EXPECT_LT(std::fabs(m.margin - w.margin), 1e-18L);
            ASSERT_EQ(m.probabilities.size(), f.probabilities.size());
            for (std::size_t i = 0; i < f.probabilities.size(); ++i) {
                EXPECT_LT(std::fabs(m.probabilities[i] - f.probabilities[i]), 1e-17L) << i;
                EXPECT_LT(std::fabs(m.odds[i] * f.probabilities[i] - 1), 1e-16L) << i;
            }
            EXPECT_EQ(m.parameter.has_value(), !fairParameterName(f.method).empty());
            if (m.parameter) {
                EXPECT_LT(std::fabs(*m.parameter - f.parameter), 1e-16L * f.parameter);
            }
        }
    }
}

// Prices built from each model's own formula with a known parameter give
// back the parameter and the probabilities.
TEST(FairOdds, MarketsBuiltFromAModelGiveItsParameterBack)
{
    std::mt19937_64 draw(20270103);
    std::uniform_real_distribution<long double> unit(0.02L, 1);
    for (int trial = 0; trial < 200; ++trial) {
        const std::size_t n = 2 + draw() % 12;
        std::vector<long double> p(n);
        for (auto& x : p) x = unit(draw);
        const long double total = sum(p);
        for (auto& x : p) x /= total;
        const long double k = 1 + unit(draw) / 4, z = unit(draw) / 10, c = 1 + unit(draw) / 2;
        std::vector<long double> power, shin, ratio;
        long double root = 0;
        for (long double x : p) root += std::sqrt(z * x + (1 - z) * x * x);
        for (long double x : p) {
            power.push_back(1 / std::pow(x, 1 / k));
            // Shin: pi_i = sqrt(z p_i + (1 - z) p_i^2) * sum_j sqrt(z p_j + (1 - z) p_j^2)
            shin.push_back(1 / (std::sqrt(z * x + (1 - z) * x * x) * root));
            // pi / (1 - pi) = c p / (1 - p)
            ratio.push_back(1 + (1 - x) / (c * x));
        }
        const struct {
            FairMethod method;
            const std::vector<long double>& prices;
            long double parameter;
        } cases[] = {{FairMethod::Power, power, k}, {FairMethod::Shin, shin, z}, {FairMethod::OddsRatio, ratio, c}};
        for (const auto& cs : cases) {
            SCOPED_TRACE(std::string(fairMethodName(cs.method)) + ", trial " + std::to_string(trial));
            const FairMarket m = fair(cs.prices, cs.method);
            ASSERT_TRUE(m.parameter);
            EXPECT_LT(std::fabs(*m.parameter - cs.parameter), 1e-14L * cs.parameter);
            for (std::size_t i = 0; i < n; ++i) EXPECT_LT(std::fabs(m.probabilities[i] - p[i]), 1e-15L);
        }
    }
}

TEST(FairOdds, InvariantsHoldOnEveryMarket)
{
    std::mt19937_64 draw(7);
    std::uniform_real_distribution<long double> price(1.01L, 60);
    int checked = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const std::size_t n = 2 + draw() % 30;
        std::vector<long double> prices(n);
        for (auto& o : prices) o = price(draw);
        // A margin of 0 to 30 %: scale the inverse prices to a drawn book.
        long double book = 0;
        for (long double o : prices) book += 1 / o;
        const long double target = 1 + static_cast<long double>(draw() % 300) / 1000;
        for (auto& o : prices) o *= book / target;
        bool priced = true;
        for (long double o : prices) priced = priced && o > 1;
        if (!priced) continue;
        ++checked;
        const FairMarket mult = fair(prices, FairMethod::Multiplicative);
        for (FairMethod method : kFairMethods) {
            auto r = fairOdds(prices, method);
            if (method == FairMethod::Additive && std::holds_alternative<FairRefusal>(r)) continue;
            ASSERT_TRUE(std::holds_alternative<FairMarket>(r)) << std::get<FairRefusal>(r).reason;
            const FairMarket& m = std::get<FairMarket>(r);
            EXPECT_LT(std::fabs(sum(m.probabilities) - 1), 1e-16L) << fairMethodName(method);
            EXPECT_LT(std::fabs(m.margin - mult.margin), 1e-18L);
            for (std::size_t i = 0; i < n; ++i) {
                // Taking out a margin makes every outcome longer odds, never
                // shorter than the price itself would be without it.
                EXPECT_GT(m.odds[i], prices[i] * (1 - 1e-15L)) << fairMethodName(method) << " " << i;
                EXPECT_GT(m.probabilities[i], 0);
            }
        }
        if (n == 2) {
            const FairMarket add = fair(prices, FairMethod::Additive), shin = fair(prices, FairMethod::Shin);
            for (std::size_t i = 0; i < 2; ++i) EXPECT_LT(std::fabs(add.probabilities[i] - shin.probabilities[i]), 1e-16L);
        }
    }
    EXPECT_GT(checked, 250);
}

// Prices near 1 beside long ones, a huge margin, the longest price: every
// method that takes the market sums to 1 with no floating-point error.
TEST(FairOdds, ExtremeMarketsStillSumToOne)
{
    for (const char* prices : {"5/2150 5/2115049 600", "1.0000001 1000000 1000000", "1.01 1.01 1.01 1.5",
                               "1000000 1000000 1.000002", "1.5 1.5 1.5 1.5 1.5 1.5 1.5 1.5 1.5 1.5"}) {
        const auto o = pricesOf(prices);
        for (FairMethod method : kFairMethods) {
            std::feclearexcept(FE_ALL_EXCEPT);
            const auto r = fairOdds(o, method);
            EXPECT_FALSE(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW)) << prices;
            if (const auto* m = std::get_if<FairMarket>(&r))
                EXPECT_LT(std::fabs(sum(m->probabilities) - 1), 2e-18L) << prices << ", " << fairMethodName(method);
            else
                EXPECT_TRUE(method == FairMethod::Additive || method == FairMethod::Power)
                    << prices << ", " << fairMethodName(method) << ": " << std::get<FairRefusal>(r).reason;
        }
    }
}

TEST(FairOdds, WithoutAMarginEveryMethodGivesThePrices)
{
    for (const char* prices : {"2 2", "3 3 3", "1.5 3", "4 4 4 4", "evens 3 6", "1/4 5"}) {
        const auto o = pricesOf(prices);
        for (FairMethod method : kFairMethods) {
            SCOPED_TRACE(std::string(prices) + ", " + std::string(fairMethodName(method)));
            const FairMarket m = fair(o, method);
            EXPECT_EQ(m.margin, 0);
            EXPECT_EQ(m.odds, o);
            for (std::size_t i = 0; i < o.size(); ++i) EXPECT_EQ(m.probabilities[i], 1 / o[i]);
            if (m.parameter) {
                EXPECT_EQ(*m.parameter, method == FairMethod::Shin ? 0 : 1);
            }
        }
    }
}

TEST(FairOdds, RefusedMarketsSayWhy)
{
    const struct {
        const char* prices;
        FairMethod method;
        const char* reason;
    } cases[] = {
        {"", FairMethod::Shin, "No prices are given: give the price of every outcome of the market."},
        {"2.5", FairMethod::Multiplicative,
         "A lone price is no market: give the price of every outcome, the event's among them."},
        {"2.1 2.1", FairMethod::Power,
         "The inverse prices sum to 0.9524, below 1: backing every outcome would win whatever happens (an "
         "arbitrage), or a price is mistyped."},
        {"1.1 5 60 80", FairMethod::Additive,
         "The additive method cannot take out this margin: the share of outcome 3, 0.03456, is not below its "
         "inverse price 0.01667. Use another method."},
        {"2 2000000", FairMethod::OddsRatio, "The price of outcome 2, 2E6, is above 1E6."},
        // Two outcomes all but certain: k is so large that the third's
        // probability falls below the range of the 80-bit type.
        {"1.00001 1.00001 3", FairMethod::Power,
         "The power method leaves outcome 3 a probability too small to hold (k is 6.932E4). Use another method."},
        // Here it would be a subnormal number, whose fair odds overflow.
        {"5/23411 +111 55/21151600", FairMethod::Power,
         "The power method leaves outcome 2 a probability too small to hold (k is 1.522E4). Use another method."},
    };
    for (const auto& c : cases) {
        const auto prices = readMarketPrices(c.prices);
        std::feclearexcept(FE_ALL_EXCEPT);
        const auto r = fairOdds(std::get<MarketPrices>(prices).values, c.method);
        EXPECT_FALSE(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW)) << c.prices;
        ASSERT_TRUE(std::holds_alternative<FairRefusal>(r)) << c.prices;
        EXPECT_EQ(std::get<FairRefusal>(r).reason, c.reason);
    }
    // Prices not above 1, and 65 outcomes.
    EXPECT_EQ(std::get<FairRefusal>(fairOdds({2, 1}, FairMethod::Shin)).reason,
              "The price of outcome 2, 1, is not above 1: a price pays back more than the stake.");
    EXPECT_EQ(std::get<FairRefusal>(fairOdds({2, -3}, FairMethod::Shin)).reason,
              "The price of outcome 2, -3, is not above 1: a price pays back more than the stake.");
    EXPECT_EQ(std::get<FairRefusal>(fairOdds(std::vector<long double>(65, 60), FairMethod::Shin)).reason,
              "A market has at most 64 outcomes; this one has 65.");
    EXPECT_TRUE(std::holds_alternative<FairMarket>(fairOdds(std::vector<long double>(64, 60), FairMethod::Shin)));
}

TEST(MarketText, PricesAreReadInEveryFormAtTheirExactValue)
{
    const auto read = readMarketPrices(" 2,1;5/2\t-110\n+150  evens\r\n40% ");
    ASSERT_TRUE(std::holds_alternative<MarketPrices>(read));
    const auto& p = std::get<MarketPrices>(read);
    EXPECT_EQ(p.texts, (std::vector<std::string>{"2,1", "5/2", "-110", "+150", "evens", "40%"}));
    const std::vector<long double> exact = {2.1L, 3.5L, 210 / 110.0L, 2.5L, 2, 2.5L};
    EXPECT_EQ(p.values, exact);
    EXPECT_EQ(std::get<std::string>(readMarketPrices("2.1 3,4 x 3.6")),
              "Price 3, \"x\", is not odds above 1 (2.5, 5/2, evens, +150, -200 or 40%).");
    EXPECT_EQ(std::get<std::string>(readMarketPrices("2.1 1")),
              "Price 2, \"1\", is not odds above 1 (2.5, 5/2, evens, +150, -200 or 40%).");
}

TEST(MarketText, AFairCellGivenAsAMarketShowsTheOutcomesFairOdds)
{
    const struct {
        const char* text;
        const char* separator;
        const char* shown;  // null: refused with the fault
        const char* fault;
    } cases[] = {
        {"market multiplicative 2.10 3.40 3.60 @1", ".", "2.201", ""},
        {"market shin 2.10 3.40 3.60 @3", ",", "3,808", ""},
        {"market odds-ratio 1,80 11/10 @2", ".", "2.173", ""},
        {"  market power 1.5 2.6 @1 ", ".", "1.551", ""},
        {"market additive 1.5 2.6 @2", ".", "2.786", ""},
        {"market 2.1 3.4 @1", ".", nullptr,
         "it names no method after \"market\" (multiplicative, additive, power, shin or odds-ratio)"},
        {"market shin 2.1 3.4", ".", nullptr,
         "it does not end with @N, N the event's outcome among the prices (@1 the first)"},
        {"market shin 2.1 3.4 @x", ".", nullptr,
         "it does not end with @N, N the event's outcome among the prices (@1 the first)"},
        {"market shin 2.1 3.4 @3", ".", nullptr, "@3 names no outcome: there are 2 prices"},
        {"market shin 2.1 3.4 @0", ".", nullptr, "@0 names no outcome: there are 2 prices"},
        {"market shin 2.1 abc @1", ".", nullptr,
         "price 2, \"abc\", is not odds above 1 (2.5, 5/2, evens, +150, -200 or 40%)"},
        {"market shin 2.1 @1", ".", nullptr,
         "a lone price is no market: give the price of every outcome, the event's among them"},
        {"market shin 2.5 2.5 @1", ".", nullptr,
         "the inverse prices sum to 0.8, below 1: backing every outcome would win whatever happens (an "
         "arbitrage), or a price is mistyped"},
    };
    for (const auto& c : cases) {
        const auto cell = marketCellText(c.text, c.separator);
        ASSERT_TRUE(cell) << c.text;
        EXPECT_EQ(cell->shown.value_or("(refused)"), c.shown ? c.shown : "(refused)") << c.text;
        EXPECT_EQ(cell->fault, c.fault) << c.text;
    }
    for (const char* other : {"2.5", "5/2", "market", "Market shin 2 2 @1", "marketshin 2 3 @1", ""})
        EXPECT_FALSE(marketCellText(other, ".")) << other;
}

}  // namespace
