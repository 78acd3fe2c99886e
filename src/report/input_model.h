// SPDX-License-Identifier: GPL-3.0-or-later
// The inputs as the user typed them: the four fields and the events' Fair
// and Line texts. The window shows one and reads one, the runner reads one
// from its input file, and every conversion is here or, for the file's
// bytes, in document/input_file.h: to the run's texts, back from them, and
// the part a save writes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/analysis.h"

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
    // The events from A on, up to the last column with a text; at most
    // kMaxEvents.
    std::vector<EventTexts> events;
    bool operator==(const InputDocument&) const = default;
};

// The texts a run reads: event i + 1 from events[i], the columns past the
// last empty.
InputTexts runTexts(const InputDocument& doc);

// Back from a run's texts: the columns up to the last that holds a text.
InputDocument documentOf(const InputTexts& texts);

// What a save writes: the events up to the first empty Fair text.
InputDocument savedPart(InputDocument doc);

// The longest name of an event, in characters.
inline constexpr std::size_t kMaxNameChars = 60;

// A name as the file and every output hold it: valid UTF-8 (a byte that is
// not is taken as U+FFFD), every control character and line or paragraph
// separator a blank, byte-order marks dropped, blanks at both ends trimmed,
// cut to kMaxNameChars characters.
std::string cleanEventName(std::string_view name);

// The clean name of the event of a letter ("A" is events[0]), empty when it
// has none.
std::string eventName(const InputDocument& doc, char letter);

// The names of a group's events joined by " & " (a name may hold a comma),
// those without a name left out: "Leeds v Everton & Porto v Braga"; empty
// when none has a name.
std::string groupNames(std::string_view letters, const InputDocument& doc);

// Whether any event has a name.
bool hasEventNames(const InputDocument& doc);

}  // namespace bexorel
