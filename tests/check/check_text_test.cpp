// SPDX-License-Identifier: GPL-3.0-or-later
#include "check/check_text.h"

#include <gtest/gtest.h>

#include "check/check_fixtures.h"

namespace bexorel {
namespace {

// Figures made by hand, where the words and the numbers are what counts.
CheckResults handMade()
{
    CheckResults r;
    r.completed = true;
    r.settings.horizon = 400;
    r.exact.reachWithinHorizon = 0.5L;
    r.exact.meanRounds = 4.5L;
    r.simulation.paths = 1000;
    r.simulation.reachWithinHorizon = {0, 0, 1.32e-23L};
    r.simulation.meanRounds = {-1, -1, -1};
    SensitivityRow row;
    row.factor = 0.8L;
    row.winProb = 1.9184e-15L;
    row.realLogGrowth = -4.519L;
    r.sensitivity.push_back(row);
    return r;
}

// The table says what its figures are: the confidence as typed, a share too
// small for two places kept, the columns apart, the mean beside the share
// it counts, the model's columns named, the growth's terms said.
TEST(CheckText, TheTableSaysWhatItsFiguresAre)
{
    CheckInput in;
    in.variant = test::variantOf({{{2.0L, 2.2L}}}, 0.9f);
    in.run = {100, 300, 1, 0.999999L, StakingMode::Regular};
    const std::string text = checkText(in, handMade(), CheckTextFormat::Table);
    for (const char* says : {"table's R99.9999 (model)", "rounds to reach 99.9999 %", "(0.00 % .. 1.32e-21 %)",
                             "1.9184e-15 -4.519", "mean rounds, of the paths reaching it   4.5 of 50.00 %",
                             "model's round", "(unrounded stakes, no minimum stake)"})
        EXPECT_NE(text.find(says), std::string::npos) << says << "\n" << text;
}

// The json carries each group's letters, Line odds, Fair probability and
// stake at the starting fund, and the row's G.
TEST(CheckText, JsonCarriesTheGroupsAndG)
{
    CheckInput in;
    in.variant = test::variantOf({{{2.0L, 2.5L}}, {{4.0L, 5.0L}}}, 0.5f);
    in.run = {100, 300, 1, 0.9L, StakingMode::Regular};
    const std::string json = checkText(in, handMade(), CheckTextFormat::Json);
    // Line products 0.4 and 0.2: the half staked goes 2 to 1.
    EXPECT_NE(json.find("{\"letters\": \"A\", \"lineOdds\": 2.5, \"fairProb\": 0.5, \"stake\": 33.3333333333333}"),
              std::string::npos) << json;
    EXPECT_NE(json.find("{\"letters\": \"B\", \"lineOdds\": 5, \"fairProb\": 0.25, \"stake\": 16.6666666666667}"),
              std::string::npos) << json;
    // G = x + (1 - x) / lineSum = 0.5 + 0.5 / 0.6, from the stored single.
    const long double g = 0.5L + 0.5L / static_cast<long double>(in.variant.record.lineSum);
    EXPECT_NE(json.find("\"successGrowth\": " + checkNumber(g, 15)), std::string::npos) << json;
}

}  // namespace
}  // namespace bexorel
