// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/run_messages.h"

namespace bexorel {

// Joins the warning from the count, the reason and, when some variants remain, a sentence about
// those. Two tests choose the wording: whether one variant was left out, and whether that was all
// of them. So 1 of 20 reads "1 of the 20 variants computed was left out", and 20 of 20 reads "All
// 20 variants computed were left out".
std::string leftOutMessage(std::uint64_t leftOut, std::uint64_t computed)
{
    const std::string n = std::to_string(leftOut);
    const std::string of = std::to_string(computed);
    const bool one = leftOut == 1;
    std::string text;
    if (leftOut == computed)
        text = one ? "The one variant computed was left out"
                   : "All " + of + " variants computed were left out";
    else
        text = n + " of the " + of + " variants computed " + (one ? "was" : "were") + " left out";
    text += std::string(" of the results, because ") + (one ? "its" : "their") +
            " figures exceed the range of the computer's arithmetic: they are too large or too "
            "small to be computed.";
    if (leftOut != computed) text += " Every variant shown is computed in full.";
    return text;
}

}  // namespace bexorel
