// SPDX-License-Identifier: GPL-3.0-or-later
// Normalisation and the accepted number grammar.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/number_text.h"

using namespace bexorel;

TEST(NormaliseNumberText, FirstCommaBecomesAPointWithinTwentyFourCharacters)
{
    // Only the first comma changes; a second one stays in the text for the parser to judge.
    EXPECT_EQ(normaliseNumberText("1,5"), "1.5");
    EXPECT_EQ(normaliseNumberText("1,5,0"), "1.5,0");
    EXPECT_EQ(normaliseNumberText(std::string(30, '7')), std::string(24, '7'));
    // The comma is character 25, so the cut removes it.
    EXPECT_EQ(normaliseNumberText(std::string(24, '1') + ","), std::string(24, '1'));
    // Characters, not bytes: 24 two-byte letters stay whole.
    std::string wide;
    for (int i = 0; i < 30; ++i) wide += "\xC3\xA9";
    EXPECT_EQ(normaliseNumberText(wide).size(), 48u);
    // Stray continuation bytes are characters of their own.
    EXPECT_EQ(normaliseNumberText(std::string(40, '\x85')).size(), 24u);
}

TEST(ParseNumber, AcceptedTexts)
{
    // Digits may be missing before or after the point, or altogether, which reads as zero. Leading
    // spaces are allowed, and a value too small for the format becomes 0.
    struct { const char* text; long double value; } cases[] = {
        {"1.5", 1.5L}, {" 1.5", 1.5L}, {"   +1.5e0", 1.5L}, {"5.", 5}, {".5", 0.5L}, {".", 0},
        {"E5", 0}, {"-0", 0}, {"1e-7", 1e-7L}, {"12E+2", 1200}, {"-2.25", -2.25L}, {"0.1", 0.1L},
        {"1e-5000", 0},
    };
    for (const auto& c : cases) {
        auto v = parseNumber(c.text);
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_EQ(*v, c.value) << c.text;
    }
    // Correctly rounded in extended, not through double.
    EXPECT_EQ(*parseNumber("0.1"), 0.1L);
    // This holds only where long double is wider than double.
    EXPECT_NE(*parseNumber("0.1"), static_cast<long double>(0.1));
    // Negative zero equals zero, so only the sign bit can show that the minus was kept.
    EXPECT_TRUE(std::signbit(*parseNumber("-.")));
}

TEST(ParseNumber, RefusedTexts)
{
    // An exponent needs digits although the mantissa does not. Trailing spaces, a comma not yet
    // normalised and values too large in either direction are refused.
    for (const char* t : {"", " ", "+", "-", "1.5 ", "1,5", "1.5.0", "e", "1e", "1e+", "1 000", "0x10",
                          "\t1", "1.5\n", "inf", "nan", "--1", "1e5000", "-1e99999"})
        EXPECT_FALSE(parseNumber(t).has_value()) << '"' << t << '"';
}
