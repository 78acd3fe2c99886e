// SPDX-License-Identifier: GPL-3.0-or-later
// The input file: four parameter lines and one line per event, CR LF ended.
#pragma once

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/regular_file.h"
#include "engine/engine_state.h"
#include "report/input_model.h"

namespace bexorel {

// The file's bytes: every value after normaliseNumberText, lines ended by CR LF.
// The events are written up to the first whose line would not read back as
// its own two values (firstUnwritable): an empty Line text, or a text of
// blanks only, would leave a line of one value, and the reader would take
// the next event's Fair as its Line and move every event behind it. An
// event's name (cleanEventName) follows its Line value as ` "name"`, so
// that a reader that knows no names reads the same numbers; an event
// without a name is its two values alone.
// `events` should hold only the unbroken run of filled Fair cells (savedPart).
std::string writeInputFile(const InputDocument& doc);

// Why an event's line would not read back as its Fair and Line texts: the
// first of its two cells (Fair, then Line) that is not one value, and what
// is wrong with it. A text is one value when, after normaliseNumberText, it
// holds exactly one run of bytes above 32, of at most 64 bytes, and no line
// end or code 26 (blanks around it are crossed by the reader), and not a
// signed text that Start refuses (the file would give its decimal value).
struct UnwritableCell {
    const char* cell = "";   // "Fair" or "Line"
    const char* state = "";  // "is empty", "holds only blanks", ...
};
std::optional<UnwritableCell> unwritableCell(const EventTexts& event);

// The index of the first event whose line would not read back
// (unwritableCell), or the number of events when every one would: the
// number of events writeInputFile writes.
std::size_t firstUnwritable(const InputDocument& doc);

// The first of the four fields whose line would not read back as its own
// value but move every value behind it up one line: a text that is empty,
// holds only blanks, or holds a line end or code 26. `index` 0 to 3 is
// confidence, fund, minimum stake, target. A save with such a field is
// refused: writeInputFile would write it as it stands.
struct UnwritableField {
    int index = 0;
    const char* state = "";  // "is empty", "holds only blanks", ...
};
std::optional<UnwritableField> unwritableField(const InputDocument& doc);

// Whether writeInputFile writes the event's name: it has one, and its line
// is written.
bool nameIsWritten(const EventTexts& event);

// The values read from a file, each held as a 32-bit float.
struct InputValues {
    float confidence = 0, fund = 0, minStake = 0, target = 0;
    std::vector<std::pair<float, float>> events;  // at most 12
    // The events' names, one for each event, empty for none.
    std::vector<std::string> names;
};

// Reads by the reading rules: a UTF-8 byte-order mark at the very start is
// passed over, blanks and control characters crossed, code 26 ends the data,
// tokens of at most 64 characters, a short file reads as zeros, a token that
// is not a number reads as 0, one beyond the float range as the largest
// float of its sign, a bare LF also ends a line, and only the first
// kMaxEvents events are taken. An event's name is the rest of its own line
// after the two values (no line end crossed to reach them), blanks trimmed:
// the text between its quotes when it is quoted, the text as it stands when
// it is not (a name written by hand), and none when it is one number (a
// third value, ignored).
InputValues readInputValues(std::string_view data);

// The texts after loading: formatGeneral with precision 6 for the fields and
// 4 for the cells, in the given decimal separator.
InputDocument loadedTexts(const InputValues& values, std::string_view separator);

// Reads a file by the same rules. The file is opened as RegularFile opens
// it, so a FIFO or a device never makes the reader wait: anything but a
// regular file reads as an empty file. False when the file cannot be opened
// or read, or holds more than kMaxInputBytes (kInputTooLarge).
// `reason` (when given) says why the file was not read, empty when it was;
// `identity` is that of the file read.
bool readInputFile(const std::string& path, InputValues& values, std::string* reason = nullptr,
                   FileIdentity* identity = nullptr);

// Reads an open stream (standard input, a pipe) by the same rules, up to the
// end of the data; the caller checks ferror.
InputValues readInputStream(std::FILE* f);


}  // namespace bexorel
