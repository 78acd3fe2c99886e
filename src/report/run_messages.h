// SPDX-License-Identifier: GPL-3.0-or-later
// The texts that the window shows about the end of a run.
#pragma once

#include <cstdint>
#include <string>

namespace bexorel {

// The warning after a run that left variants out after an arithmetic error:
// how many of the computed variants, why, and that those shown are whole.
std::string leftOutMessage(std::uint64_t leftOut, std::uint64_t computed);

}  // namespace bexorel
