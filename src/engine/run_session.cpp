// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/run_session.h"

namespace bexorel {

RunSession::RunSession(Engine& engine, const InputDocument& inputs, StakingMode mode)
    : engine_(engine), check_(engine.checkInputs(inputs))
{
    if (begun()) engine_.beginRun(mode);
}

RunSession::~RunSession()
{
    if (begun()) engine_.finishRun();
}

void RunSession::enumerate(const ProgressFn& progress, unsigned threads)
{
    if (begun()) engine_.enumerate(progress, threads);
}

}  // namespace bexorel
