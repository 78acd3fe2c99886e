// SPDX-License-Identifier: GPL-3.0-or-later
// The two number-to-text formats of every figure shown or printed.
#pragma once

#include <string>
#include <string_view>

namespace bexorel {

// Rounded to P significant digits, half away from zero, from the value's
// 18-digit decimal expansion; trailing zeros dropped; E-form outside
// 0.0001 <= |v| < 10^P.
std::string formatGeneral(long double value, int precision, std::string_view separator = ".");

// Rounded to at most P significant digits and D decimals, written with
// exactly D decimals; in E-form when more than P digits precede the point.
std::string formatFixed(long double value, int precision, int decimals,
                        std::string_view separator = ".");

}  // namespace bexorel
