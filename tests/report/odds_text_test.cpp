// SPDX-License-Identifier: GPL-3.0-or-later
// Odds typed as a bookmaker prints them, shown as the decimal odds of a cell.
#include <gtest/gtest.h>

#include "engine/analysis.h"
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
    // Every whole number of at least 100 with a plus sign, however long,
    // rounded once on its digits.
    {"+100000000", "1E6", "1E6"},
    {"+1000000000", "1E7", "1E7"},
    {"+12344999900", "1.235E8", "1.235E8"},  // 123450000 exactly: halves away from zero
    {"+12344999899", "1.234E8", "1.234E8"},
    {"+99999999999999999999999", "1E21", "1E21"},  // 23 digits, carried to a fifth digit
    {"+0000000150", "2.5", "2.5"},  // leading zeros are no digits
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
    {"+99", nullptr, nullptr},  // no American odds: left for Start to refuse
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

namespace bexorel {
namespace {

struct ReasonCase {
    const char* text;
    OddsSide side;
    const char* reason;  // null: Start takes the text
};

// What the status bar and the tooltip say of a text Start refuses.
const ReasonCase kReasons[] = {
    {"2.5", OddsSide::Line, nullptr},
    {"+1.5e0", OddsSide::Line, nullptr},
    {"+99", OddsSide::Line, "\"+99\": a sign makes American odds, a whole number of at least 100"},
    {"-99", OddsSide::Fair, "\"-99\": a sign makes American odds, a whole number of at least 100"},
    {"+99.5", OddsSide::Line, "\"+99.5\": a sign makes American odds, a whole number of at least 100"},
    {"+150.0", OddsSide::Fair, "\"+150.0\": a sign makes American odds, a whole number of at least 100"},
    {"+1.5", OddsSide::Fair, "\"+1.5\": a sign makes American odds, a whole number of at least 100"},
    {"-999999999", OddsSide::Line, "\"-999999999\" comes to odds of 1 (to 4 digits): odds must be above 1"},
    {"40%", OddsSide::Line, "\"40%\": a percent goes in a Fair cell only"},
    {"100%", OddsSide::Fair, "\"100%\": a percent lies above 0 and below 100"},
    {"5/0", OddsSide::Fair, "\"5/0\": a fraction over 0 is no odds"},
    {"2.5/1", OddsSide::Line, "\"2.5/1\": fractional odds are whole numbers, as in 5/2"},
    {"1000000000/1", OddsSide::Line, "\"1000000000/1\": a fraction takes at most 9 digits a side"},
    {"0/1", OddsSide::Line, "\"0/1\" comes to odds of 1 (to 4 digits): odds must be above 1"},
    {"1", OddsSide::Fair, "\"1\" is not above 1"},
    {"1.5 ", OddsSide::Fair, "\"1.5 \": a blank follows the number"},
    {"1,5,0", OddsSide::Fair, "\"1,5,0\": one decimal comma or point only"},
    {"", OddsSide::Line, "no odds: the cell is empty"},
    {"  ", OddsSide::Fair, "no odds: the cell holds only blanks"},
    {"    5/2                  ", OddsSide::Fair, "\"    5/2                 ...\" is longer than 24 characters"},
    {"abc", OddsSide::Fair, "\"abc\" is not odds: 2.5, 5/2, evens, +150, -200 or 40%"},
    {"abc", OddsSide::Line, "\"abc\" is not odds: 2.5, 5/2, evens, +150, -200"},
    // Not yet converted (a cell still being edited): what it will read as.
    {"+150", OddsSide::Line, "\"+150\" is American odds, 2.5 once the cell is left"},
};

}  // namespace
}  // namespace bexorel

TEST(OddsRefusalReason, SaysWhyStartRefusesEachText)
{
    for (const ReasonCase& c : kReasons) {
        SCOPED_TRACE(std::string("\"") + c.text + '"');
        EXPECT_EQ(oddsRefusalReason(c.text, c.side, ".").value_or("(taken)"), c.reason ? c.reason : "(taken)");
        // A reason exactly where Start refuses.
        EXPECT_EQ(c.reason != nullptr, oddsTextRefusal(c.text) != nullptr);
    }
}

TEST(OddsConversionNote, NamesTheFormAndTheOdds)
{
    EXPECT_EQ(oddsConversionNote(" +150", OddsSide::Line, ","), "\"+150\" is American odds: 2,5");
    EXPECT_EQ(oddsConversionNote("5/2", OddsSide::Fair, "."), "\"5/2\" is fractional odds: 3.5");
    EXPECT_EQ(oddsConversionNote("evs", OddsSide::Fair, "."), "\"evs\" is even odds: 2");
    EXPECT_EQ(oddsConversionNote("40%", OddsSide::Fair, "."), "\"40%\" is a probability in percent: 2.5");
    EXPECT_FALSE(oddsConversionNote("40%", OddsSide::Line, ".").has_value());
    EXPECT_FALSE(oddsConversionNote("2.5", OddsSide::Line, ".").has_value());
}
