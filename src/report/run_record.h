// SPDX-License-Identifier: GPL-3.0-or-later
// What reads the record of a run beside the engine: whether the inputs
// typed now differ from the run's, and a number text as the run read it.
// Plain C++.
#pragma once

#include <string>

#include "engine/run_record.h"
#include "report/input_model.h"

namespace bexorel {

// Said on the screen and on paper where the results shown are not those of
// the inputs typed now.
inline constexpr const char* kInputsChangedNote = "The inputs have changed since this run.";


// Whether a Start with these inputs and this mode would run on other inputs
// than the run did: another value (or a text that does not read as one) in
// an event the run reads or in a field, another set of events, another
// mode, or another name of an event the run reads (the figures do not
// move, but what the results name does). Texts that read as the same values
// ("2,2" and "2.2") and names that clean to the same name are the same.
bool inputsDifferFrom(const RunRecord& run, const InputDocument& inputs, StakingMode mode);

// A number text as the run read it: normalised, without its leading blanks.
std::string readText(const std::string& text);

}  // namespace bexorel
