// SPDX-License-Identifier: GPL-3.0-or-later
// Returns of groups and rounds, worked by hand, to the cent.
#include <gtest/gtest.h>

#include "ledger/ledger_plan.h"
#include "ledger/settlement.h"

using namespace bexorel;

namespace {

constexpr LegResult W = LegResult::Won, L = LegResult::Lost, V = LegResult::Void;

struct GroupCase {
    const char* what;
    const char* stake;
    std::vector<const char*> odds;
    std::vector<LegResult> results;
    const char* returned;
};

}  // namespace

TEST(Settlement, GroupReturnsWorkedByHand)
{
    const GroupCase cases[] = {
        {"single won", "10.00", {"2.35"}, {W}, "23.50"},
        {"single lost", "10.00", {"2.35"}, {L}, "0.00"},
        {"single void returns the stake", "10.00", {"2.35"}, {V}, "10.00"},
        {"double won", "5", {"2.0", "1.5"}, {W, W}, "15.00"},
        {"a void leg drops out of the odds", "5", {"2.0", "1.5"}, {W, V}, "10.00"},
        {"all legs void return the stake", "5", {"2.0", "1.5"}, {V, V}, "5.00"},
        {"a lost leg loses the group", "5", {"2.0", "1.5"}, {W, L}, "0.00"},
        {"a lost leg beside a void one", "5", {"2.0", "1.5"}, {V, L}, "0.00"},
        // 1.91 x 1.87 x 2.05 = 7.321985; x 2.50 = 18.3049625
        {"treble at odds other than planned", "2.50", {"1.91", "1.87", "2.05"}, {W, W, W}, "18.30"},
        // 1.9091 x 3.33 = 6.357303
        {"four decimals", "1", {"1.9091", "3.33"}, {W, W}, "6.36"},
        {"half a cent rounds up", "0.05", {"1.5"}, {W}, "0.08"},
        {"half a cent of one cent", "0.01", {"1.5"}, {W}, "0.02"},
        // 0.03 x 2.35 = 0.0705
        {"under half a cent rounds down", "0.03", {"2.35"}, {W}, "0.07"},
        // 0.10 x 1.05^3 = 0.1157625; the middle leg void: 0.10 x 1.1025 = 0.11025
        {"void in the middle of three", "0.10", {"1.05", "1.05", "1.05"}, {W, V, W}, "0.11"},
    };
    for (const GroupCase& c : cases) {
        std::vector<OddsUnits> odds;
        for (const char* o : c.odds) odds.push_back(*parseOdds(o));
        EXPECT_EQ(centsText(groupReturn(*parseCents(c.stake), odds, c.results)), c.returned) << c.what;
    }
}

TEST(Settlement, RoundOfSeveralGroups)
{
    RoundBets bets;
    bets.groups = {{"A", 1000, {{'A', "", "1.9", "2.0", 20000}}},
                   {"BC", 500, {{'B', "", "1.7", "1.8", 18000}, {'C', "", "2.1", "2.2", 22000}}},
                   {"D", 300, {{'D', "", "2.8", "3.0", 30000}}}};
    const auto s = settle(bets, {W, W, L, V});
    ASSERT_TRUE(s);
    EXPECT_EQ(s->groupReturns, (std::vector<Cents>{2000, 0, 300}));
    EXPECT_EQ(s->stakes, 1800);
    EXPECT_EQ(s->returned, 2300);
    // One result too few or too many is no settlement.
    EXPECT_FALSE(settle(bets, {W, W, L}));
    EXPECT_FALSE(settle(bets, {W, W, L, V, V}));
}

TEST(Settlement, AmountsAndOddsAsTyped)
{
    const std::pair<const char*, std::optional<Cents>> amounts[] = {
        {"12", 1200}, {"12.5", 1250}, {"12,05", 1205}, {" 0.01 ", 1}, {".5", 50},
        {"1.234", std::nullopt}, {"-1", std::nullopt}, {"", std::nullopt}, {"1e3", std::nullopt},
        {"10000000000000.01", std::nullopt}};
    for (const auto& [text, cents] : amounts) EXPECT_EQ(parseCents(text), cents) << text;
    const std::pair<const char*, std::optional<OddsUnits>> odds[] = {
        {"2.35", 23500}, {"1,9091", 19091}, {"3", 30000}, {"1", std::nullopt}, {"0.5", std::nullopt},
        {"1.00001", std::nullopt}, {"10000.0001", std::nullopt}, {"abc", std::nullopt}};
    for (const auto& [text, units] : odds) EXPECT_EQ(parseOdds(text), units) << text;
    EXPECT_EQ(centsText(-5), "-0.05");
    EXPECT_EQ(centsText(123456), "1234.56");
    EXPECT_EQ(oddsText(23500), "2.35");
    EXPECT_EQ(oddsText(19091), "1.9091");
    EXPECT_EQ(oddsText(30000), "3.00");
}

TEST(Settlement, FundAmongThePlansPaths)
{
    const std::vector<LedgerFanPoint> fan = {{0, 100, 100, 100, 100, 100}, {3, 80, 90, 100, 110, 130}};
    const struct {
        int round;
        double fund;
        std::optional<double> share;
    } cases[] = {
        {3, 79.99, 0.0}, {3, 80, 0.05}, {3, 85, 0.15}, {3, 100, 0.5}, {3, 120, 0.85}, {3, 130, 1.0},
        {0, 100, 1.0}, {0, 99, 0.0}, {1, 100, std::nullopt}};
    for (const auto& c : cases) {
        const auto share = fanPercentile(fan, c.round, c.fund);
        ASSERT_EQ(share.has_value(), c.share.has_value()) << c.round << " " << c.fund;
        if (share) {
            EXPECT_NEAR(*share, *c.share, 1e-12) << c.round << " " << c.fund;
        }
    }
}
