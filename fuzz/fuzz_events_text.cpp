// SPDX-License-Identifier: GPL-3.0-or-later
// The reader of events as text on any bytes: no crash or sanitizer report;
// what it accepts is at most 12 events of odds texts a run takes and names
// within their bounds, and written out again it reads back the same; what
// it refuses names a line of the text.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "document/events_text.h"
#include "engine/number_text.h"

using namespace bexorel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)singleValue(text);
    const auto read = readEventsText(text);
    if (const auto* error = std::get_if<EventsTextError>(&read)) {
        const auto lines = std::count(text.begin(), text.end(), '\n') + std::count(text.begin(), text.end(), '\r') + 1;
        if (error->line < 1 || error->line > lines || error->reason.empty()) std::abort();
        return 0;
    }
    const auto& events = std::get<std::vector<EventTexts>>(read);
    if (events.size() > 12) std::abort();
    for (const EventTexts& e : events) {
        if (!isOddsText(e.fair) || !isOddsText(e.line)) std::abort();
        if (e.name.find_first_of("\r\n") != std::string::npos) std::abort();
        if (firstCharacters(e.name, kMaxNameChars).size() != e.name.size()) std::abort();
    }
    const auto back = readEventsText(writeEventsText(events));
    if (!std::holds_alternative<std::vector<EventTexts>>(back) || std::get<std::vector<EventTexts>>(back) != events)
        std::abort();
    return 0;
}
