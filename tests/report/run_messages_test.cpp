// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/run_messages.h"

#include <gtest/gtest.h>

namespace bexorel {
namespace {

// Compares whole messages, letter for letter, for variants left out of the results. Two numbers
// choose the wording: how many were left out and how many were computed. Any change to the text
// has to be made here as well.
TEST(RunMessagesTest, LeftOutVariantsAreCountedExplainedAndTheRestVouchedFor)
{
    struct Case {
        std::uint64_t leftOut, computed;
        const char* text;
    };
    // One left out takes the singular "was" and "its". When the two numbers are equal nothing is
    // shown, so the closing sentence about the variants shown is dropped.
    const Case cases[] = {
        {12, 81,
         "12 of the 81 variants computed were left out of the results, because their figures "
         "exceed the range of the computer's arithmetic: they are too large or too small to be "
         "computed. Every variant shown is computed in full."},
        {1, 3009145,
         "1 of the 3009145 variants computed was left out of the results, because its figures "
         "exceed the range of the computer's arithmetic: they are too large or too small to be "
         "computed. Every variant shown is computed in full."},
        {63, 63,
         "All 63 variants computed were left out of the results, because their figures exceed "
         "the range of the computer's arithmetic: they are too large or too small to be "
         "computed."},
        {1, 1,
         "The one variant computed was left out of the results, because its figures exceed the "
         "range of the computer's arithmetic: they are too large or too small to be computed."},
    };
    for (const Case& c : cases) EXPECT_EQ(leftOutMessage(c.leftOut, c.computed), c.text);
}

}  // namespace
}  // namespace bexorel
