// SPDX-License-Identifier: GPL-3.0-or-later
// One run of the engine, from its inputs to its close. The window and the
// runner both go through it: the runner holds one for the length of
// Engine::runAnalysis, the window from Start until the run's end has reached
// its thread.
#pragma once

#include "engine/analysis.h"

namespace bexorel {

class RunSession {
public:
    // Checks the inputs; when they are accepted the run has begun (running
    // set, the results cleared, the mode and its sort key taken).
    RunSession(Engine& engine, const InputDocument& inputs, StakingMode mode);
    // Closes a run that has begun, however it went: running cleared,
    // resultsReady set when the table holds a variant.
    ~RunSession();
    RunSession(const RunSession&) = delete;
    RunSession& operator=(const RunSession&) = delete;

    const InputCheck& check() const { return check_; }
    bool begun() const { return check_.outcome == CheckOutcome::Accepted; }

    // The enumeration of a run that has begun, on any one thread; threads
    // is the run's thread policy (1 sequential, 0 one thread per processor
    // the process may run on). An exception that ends the run goes on to
    // the caller; the session still closes the run.
    void enumerate(const ProgressFn& progress, unsigned threads);

private:
    Engine& engine_;
    InputCheck check_;
};

}  // namespace bexorel
