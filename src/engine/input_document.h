// SPDX-License-Identifier: GPL-3.0-or-later
// The inputs as the user typed them: the four fields and the events' Fair
// and Line texts with their names. Plain data: what a run reads
// (Engine::checkInputs), what the window shows and an input file holds; the
// functions on it are in report/input_model.h.
#pragma once

#include <string>
#include <vector>

namespace bexorel {

// One event as typed: its Fair and Line texts and its name.
struct EventTexts {
    std::string fair;
    std::string line;
    std::string name;
    bool operator==(const EventTexts&) const = default;
};

struct InputDocument {
    std::string confidence;  // ConfEd
    std::string fund;        // FundEd
    std::string minStake;    // MinStakeEd
    std::string target;      // TargetEd
    // The events from A on (event A is events[0]), up to the last column
    // with a text; at most kMaxEvents. A run reads a column past the last
    // as empty.
    std::vector<EventTexts> events;
    bool operator==(const InputDocument&) const = default;
};

}  // namespace bexorel
