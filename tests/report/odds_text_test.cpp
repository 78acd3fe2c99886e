// SPDX-License-Identifier: GPL-3.0-or-later
// Odds typed as a bookmaker prints them, shown as the decimal odds of a cell.
#include <gtest/gtest.h>

#include "engine/number_text.h"
#include "report/number_format.h"
#include "report/odds_text.h"

using namespace bexorel;

namespace {

struct OddsCase {
    const char* typed;
    const char* fair;  // the text shown in a Fair cell; null: left as typed
    const char* line;  // the same in a Line cell
};

const OddsCase kCases[] = {
    // Fractional: 1 + a/b, blanks around and at the slash, rounded to 4 digits.
    {"5/2", "3.5", "3.5"},
    {"11/10", "2.1", "2.1"},
    {"4/6", "1.667", "1.667"},
    {"10/11", "1.909", "1.909"},
    {" 100 / 1 ", "101", "101"},
    {"1/16", "1.063", "1.063"},  // 1.0625 exactly: halves away from zero
    {"1/3", "1.333", "1.333"},
    {"9999/1", "1E4", "1E4"},  // beyond 4 digits: the E form of a loaded cell
    {"999999999/1", "1E9", "1E9"},
    {"1/999999999", nullptr, nullptr},  // shown as 1: not odds, left for Start to refuse
    {"0/1", nullptr, nullptr},
    {"5/0", nullptr, nullptr},
    {"1000000000/1", nullptr, nullptr},  // ten digits
    {"2,5/1", nullptr, nullptr},  // whole numbers only
    {"2.5/1", nullptr, nullptr},
    {"-5/2", nullptr, nullptr},
    {"5/2/1", nullptr, nullptr},
    {"5/", nullptr, nullptr},
    {"/2", nullptr, nullptr},
    // Evens, in any case.
    {"evens", "2", "2"},
    {"EVS", "2", "2"},
    {" Evens ", "2", "2"},
    {"even", nullptr, nullptr},
    // American: +N with N >= 100, -N (or the typographic minus) with N >= 100.
    {"+150", "2.5", "2.5"},
    {" +100", "2", "2"},
    {"-200", "1.5", "1.5"},
    {"-110", "1.909", "1.909"},
    {"\xE2\x88\x92" "120", "1.833", "1.833"},
    {"-1600", "1.063", "1.063"},
    {"+999999999", "1E7", "1E7"},
    {"-999999999", nullptr, nullptr},  // shown as 1
    {"-100", "2", "2"},
    {"-99", nullptr, nullptr},
    {"-150.5", nullptr, nullptr},
    {"+ 150", nullptr, nullptr},
    {"+-150", nullptr, nullptr},
    // Percent, on the Fair side only: 100/p, 0 < p < 100, point or comma.
    {"40%", "2.5", nullptr},
    {"40 %", "2.5", nullptr},
    {"33,3%", "3.003", nullptr},
    {"55.%", "1.818", nullptr},
    {".5%", "200", nullptr},
    {"99.99%", nullptr, nullptr},  // 1.0001: shown as 1, left for Start to refuse
    {"99%", "1.01", nullptr},
    {"100%", nullptr, nullptr},
    {"0%", nullptr, nullptr},
    {"0.00000001%", "1E10", nullptr},
    {"0.000000001%", nullptr, nullptr},  // ten digits
    {"%", nullptr, nullptr},
    {"-40%", nullptr, nullptr},
    {"4e1%", nullptr, nullptr},
    {"40%%", nullptr, nullptr},
    // Decimals stay exactly as typed, accepted today or not.
    {"2.5", nullptr, nullptr},
    {"1,5", nullptr, nullptr},
    {" 1.5", nullptr, nullptr},
    {"+1.5e0", nullptr, nullptr},
    {"+99", nullptr, nullptr},  // a decimal with a sign, as always
    {"1.5 ", nullptr, nullptr},
    {"1", nullptr, nullptr},
    {"0.5", nullptr, nullptr},
    // Junk and blanks.
    {"", nullptr, nullptr},
    {"   ", nullptr, nullptr},
    {"abc", nullptr, nullptr},
    {"5/2 x", nullptr, nullptr},
    {"5\t/2", nullptr, nullptr},
    {"    5/2                  ", nullptr, nullptr},  // 25 characters
};

}  // namespace

TEST(DecimalOddsText, EveryFormAndItsBounds)
{
    for (const OddsCase& c : kCases) {
        SCOPED_TRACE(std::string("\"") + c.typed + '"');
        const auto fair = decimalOddsText(c.typed, OddsSide::Fair, ".");
        const auto line = decimalOddsText(c.typed, OddsSide::Line, ".");
        EXPECT_EQ(fair.value_or("(as typed)"), c.fair ? c.fair : "(as typed)");
        EXPECT_EQ(line.value_or("(as typed)"), c.line ? c.line : "(as typed)");
    }
}

TEST(DecimalOddsText, ShownInTheLocalesSeparatorAsALoadedCellIs)
{
    EXPECT_EQ(decimalOddsText("5/2", OddsSide::Fair, ","), "3,5");
    EXPECT_EQ(decimalOddsText("33,3%", OddsSide::Fair, ","), "3,003");
    EXPECT_EQ(decimalOddsText("10/3", OddsSide::Line, ","), "4,333");
    // A separator Start cannot read would make odds it refuses: left as typed.
    EXPECT_FALSE(decimalOddsText("5/2", OddsSide::Fair, "\xD9\xAB").has_value());
}

TEST(DecimalOddsText, TheShownTextIsTheOddsThatSavingAndLoadingKeep)
{
    // The file holds the shown text and a loaded cell shows its value, as a
    // float, in 4 digits: the same text, so a run reads the same odds after
    // saving and loading.
    for (const OddsCase& c : kCases) {
        if (!c.fair) continue;
        const auto converted = decimalOddsText(c.typed, OddsSide::Fair, ",");
        ASSERT_TRUE(converted.has_value()) << c.typed;
        const std::string shown = *converted;
        const auto value = parseNumber(normaliseNumberText(shown));
        ASSERT_TRUE(value.has_value()) << shown;
        EXPECT_GT(*value, 1) << shown;
        EXPECT_EQ(formatGeneral(static_cast<float>(*value), 4, ","), shown);
    }
}
