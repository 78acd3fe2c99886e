// SPDX-License-Identifier: GPL-3.0-or-later
// How many threads a run uses when none is asked for.
#pragma once

namespace bexorel {

// The processors this process may run on (its affinity mask, as `taskset`
// sets it), not the machine's; at least 1.
unsigned availableProcessors();

}  // namespace bexorel
