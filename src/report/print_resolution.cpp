// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/print_resolution.h"

#include <cstdlib>

namespace bexorel {

// One pass keeps the best candidate so far; an empty or wholly rejected list gives the usual
// resolution.
int printResolution(const std::vector<int>& reported)
{
    int chosen = 0;
    for (const int dpi : reported) {
        if (dpi < 150) continue;
        const int distance = std::abs(dpi - kUsualPrintResolution);
        const int best = std::abs(chosen - kUsualPrintResolution);
        // Without the test for 0, a lone 1200 (900 away) would lose to the starting 0 (300 away).
        if (chosen == 0 || distance < best || (distance == best && dpi > chosen)) chosen = dpi;
    }
    return chosen ? chosen : kUsualPrintResolution;
}

}  // namespace bexorel
