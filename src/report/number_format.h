// SPDX-License-Identifier: GPL-3.0-or-later
// Turning figures into text: the two formats behind every number on screen
// and on paper.
#pragma once

#include <string>
#include <string_view>

namespace bexorel {

// Rounded to P significant digits, half away from zero, from the value's
// 18-digit decimal expansion; trailing zeros dropped; E-form outside
// 0.0001 <= |v| < 10^P.
std::string formatGeneral(long double value, int precision, std::string_view separator = ".");

// Keeps no more than P significant digits and no more than D decimals and
// prints exactly D decimals; E-form once the whole part alone has more
// than P digits.
std::string formatFixed(long double value, int precision, int decimals,
                        std::string_view separator = ".");

}  // namespace bexorel
