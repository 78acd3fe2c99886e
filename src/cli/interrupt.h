// SPDX-License-Identifier: GPL-3.0-or-later
// Ctrl-C during a run: the first stops the run as the Stop button does, a
// second one ends the program at once.
#pragma once

#include "engine/analysis.h"

namespace bexorel {

// From here on SIGINT stops `engine`'s run; the handler then gives way to
// the default action, so the next SIGINT ends the program.
void watchInterrupts(Engine& engine);

// A SIGINT came since watchInterrupts.
bool interrupted();

// SIGINT ends the program again (the run is over).
void stopWatchingInterrupts();

}  // namespace bexorel
