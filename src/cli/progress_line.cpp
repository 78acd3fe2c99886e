// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/progress_line.h"

#include <algorithm>
#include <cmath>

namespace bexorel {

// Builds one line from the count and the estimate: a negative share stops it after the count, a
// negative secondsLeft leaves out the time. Both casts truncate, so a share of 0.999 shows 19 of
// 20 marks and 99 %.
std::string progressLine(std::uint32_t tried, const ProgressEstimate& estimate)
{
    std::string line = "Computed variants: " + std::to_string(tried);
    if (estimate.share < 0) return line;
    constexpr int kWidth = 20;
    const double share = std::clamp(estimate.share, 0.0, 1.0);
    const int filled = static_cast<int>(share * kWidth);
    const int percent = static_cast<int>(share * 100);
    line += "  [" + std::string(filled, '#') + std::string(kWidth - filled, '.') + "] " +
            std::to_string(percent) + " %";
    if (estimate.secondsLeft >= 0) line += ", " + timeLeftText(estimate.secondsLeft);
    return line;
}

}  // namespace bexorel
