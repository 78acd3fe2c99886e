// SPDX-License-Identifier: GPL-3.0-or-later
// The two number formats.
#include <gtest/gtest.h>

#include "report/number_format.h"

using namespace bexorel;

TEST(FormatGeneral, Table)
{
    // The precision counts significant digits, and the E form is chosen after rounding: 9999.6
    // becomes 10000, which needs five digits, and so prints as 1E4. A negative zero loses its
    // sign. The float entries carry their binary error into v, which six digits must hide.
    struct { long double v; int p; const char* text; } cases[] = {
        {17, 4, "17"},           {12.3456L, 4, "12.35"},   {1.0625L, 4, "1.063"},
        {1234.5L, 4, "1235"},    {12345, 4, "1.235E4"},    {9999.6L, 4, "1E4"},
        {0.0001234L, 4, "0.0001234"}, {0.00001234L, 4, "1.234E-5"}, {0, 4, "0"},
        {-0.0L, 4, "0"},         {-12.3456L, 4, "-12.35"}, {10, 6, "10"},
        {2.5f, 6, "2.5"},        {1.83333f, 4, "1.833"},   {1000000, 6, "1E6"},
        {0.00005f, 6, "5E-5"},   {0.95f, 6, "0.95"},       {1e-4940L, 4, "1E-4940"},
        {-0.00001L, 4, "-1E-5"}, {100, 4, "100"},          {99995, 4, "1E5"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatGeneral(c.v, c.p), c.text) << (double)c.v;
}

TEST(FormatFixed, Table)
{
    // The value is first rounded to p significant digits, then filled up to d decimals: 1234.567
    // with 5 digits is 1234.6 and prints as 1234.60. A negative value that rounds to zero prints
    // without its sign.
    struct { long double v; int p, d; const char* text; } cases[] = {
        {0.6875L, 3, 3, "0.688"},  {0.05L, 3, 3, "0.050"},      {0.9996L, 3, 3, "1.000"},
        {3.456L, 5, 2, "3.46"},    {1234.567L, 5, 2, "1234.60"}, {12345.67L, 5, 2, "12346.00"},
        {123456.7L, 5, 2, "1.2346E5"}, {0.004L, 5, 2, "0.00"},  {0.125L, 4, 2, "0.13"},
        {12345.67L, 4, 2, "1.235E4"},  {0.005L, 5, 2, "0.01"},  {-0.004L, 5, 2, "0.00"},
        {-3.456L, 5, 2, "-3.46"},  {0, 4, 2, "0.00"},           {99999.7L, 5, 2, "1E5"},
        {0.0004L, 5, 2, "0.00"},   {20, 5, 2, "20.00"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatFixed(c.v, c.p, c.d), c.text) << (double)c.v;
}

TEST(Formats, DecimalSeparatorIsAParameter)
{
    EXPECT_EQ(formatGeneral(12.3456L, 4, ","), "12,35");
    EXPECT_EQ(formatGeneral(12345, 4, ","), "1,235E4");
    // The separator changes nothing else: rounding and the leading zero stay.
    EXPECT_EQ(formatFixed(0.0556L, 3, 3, ","), "0,056");
}

TEST(Formats, RoundFromTheEighteenDigitExpansion)
{
    // Rounding starts from the 18-digit expansion: a value whose expansion
    // reads 0.125000000000000000 rounds away from zero although it lies
    // below the half; one whose expansion stays below it rounds down.
    EXPECT_EQ(formatFixed(0.1249999999999999999L, 4, 2), "0.13");
    // With 17 decimals the 18-digit expansion still ends in 90, below the half.
    EXPECT_EQ(formatFixed(0.12499999999999999L, 4, 2), "0.12");
    EXPECT_EQ(formatGeneral(2.00049999999999999999L, 4), "2.001");
}
