// SPDX-License-Identifier: GPL-3.0-or-later
// Ctrl-C (SIGINT), SIGTERM and SIGHUP during a run: the first stops the run
// as the Stop button does, a second one ends the program at once. A signal
// that was ignored when the program started (a background job of a script)
// stays ignored.
#pragma once

#include <atomic>

#include "engine/analysis.h"

namespace bexorel {

// From here on SIGINT, SIGTERM and SIGHUP stop `engine`'s run; the first of
// them gives all three back their default action, so that the next ends the
// program.
void watchInterrupts(Engine& engine);

// Set by the first of the signals, for work that has a stop flag of its own
// (the plan check or the comparison after the run, as its Stop button is in
// the window); cleared by watchInterrupts.
const std::atomic<bool>& interruptFlag();

// The first of the signals that came since watchInterrupts; 0 when none did.
int interruptSignal();
bool interrupted();

// The signals take their action from before watchInterrupts again (the
// run and its output are over).
void stopWatchingInterrupts();

// How messages name the signal: "Ctrl-C" for SIGINT, else "SIGTERM", "SIGHUP".
const char* interruptName(int signal);

}  // namespace bexorel
