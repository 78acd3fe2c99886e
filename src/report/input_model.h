// SPDX-License-Identifier: GPL-3.0-or-later
// What is made of the inputs as the user typed them (engine/input_document.h):
// the part a save writes and the events' names. The window shows the inputs
// and reads them, the runner reads them from its input file (the file's
// bytes are converted in document/input_file.h), and the engine's check
// reads them as they are.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/analysis.h"
#include "engine/input_document.h"

namespace bexorel {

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
