// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/engine_state.h"

#include <cmath>

namespace bexorel {

long double computeLogSqrt2Pi()
{
    // The extended value nearest to pi, doubled exactly.
    const long double twoPi = 2 * 3.141592653589793238462643383279502884L;
    return logl(sqrtl(twoPi));
}

}  // namespace bexorel
