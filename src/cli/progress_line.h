// SPDX-License-Identifier: GPL-3.0-or-later
// The text of the runner's progress line.
#pragma once

#include <cstdint>
#include <string>

#include "report/time_left.h"

namespace bexorel {

// "Computed variants: N", then, once the share is known, a bar of 20
// characters, the share in percent and, once known, the time left.
std::string progressLine(std::uint32_t tried, const ProgressEstimate& estimate);

}  // namespace bexorel
