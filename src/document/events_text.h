// SPDX-License-Identifier: GPL-3.0-or-later
// Events as a block of text, one event a line, as a spreadsheet copies cells
// or a CSV file holds them: "Fair, Line" or "Name, Fair, Line". Read for the
// window's paste and Import Events... and for the runner's .csv input;
// written for Copy Events.
//
// Reading rules:
// - The separator is that of the whole text, found outside quotes: a tab if
//   any line has one, else a semicolon if any line has one, else a comma.
//   With tabs or semicolons a decimal comma is the number's own ("2,5;1,9");
//   with commas a number takes a point, or is quoted ("2,5").
// - Fields may be quoted as RFC 4180 quotes them: "Leeds, home" and "" for
//   a quote inside; a quoted field may hold a line end.
// - Lines end with LF, CR LF or CR; a UTF-8 byte-order mark at the start is
//   passed over; lines that are blank or hold only separators are skipped;
//   blanks around a field that is not quoted are dropped. Empty fields at
//   the end of a line are dropped only beyond the width of the file's lines
//   (the most fields up to a last one that is not empty, at most three, or
//   the header's): inside it an empty field is an empty cell, so that in a
//   file with names "2,2.5," is a name and a Fair odds with an empty Line.
// - The first line is a header, and skipped, when each of its fields is a
//   word a header holds, in any case: "Name", "Event", "Match", "Fair",
//   "Fair odds", "True odds", "Line", "Line odds", "Odds", "Price", ...
//   (an empty field stands over the names). A header places the columns by
//   its words, in any order ("Name,Line,Fair"); a header without a Fair or
//   a Line column, or with one named twice, is refused with its line. Any
//   other first line is an event.
// - Every other line is an event: two fields (Fair, Line) or three (name,
//   Fair, Line), or the fields of a header in another order, each odds text
//   a number by the run's number rules (normaliseNumberText, parseNumber)
//   above 1, a name of at most kMaxNameChars characters. Odds in a
//   bookmaker's form ("5/2", "evens", "+150", "40%" for Fair) become
//   decimal texts with the given decimal separator, as a cell shows them
//   when it is left; every other text is kept as it stands.
// - Anything else is refused with the number of its line (counted from 1,
//   blank lines included), and so is a thirteenth event.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "report/input_model.h"

namespace bexorel {

struct EventsTextError {
    int line = 0;        // counted from 1
    std::string reason;  // what is wrong with it, a clause: "its Fair odds \"x\" are not ..."
    bool operator==(const EventsTextError&) const = default;
};

// The events of the text (none for a text without any), or the first fault.
std::variant<std::vector<EventTexts>, EventsTextError> readEventsText(std::string_view text,
                                                                      std::string_view decimalSeparator = ".");

// The fault as a clause that names the line: "line 3 is not an event: its
// Fair odds \"x\" are not a number above 1".
std::string eventsErrorText(const EventsTextError& error);

// A text that is one value for one cell, as a spreadsheet copies a single
// cell: one line (its line end dropped) with no tab, semicolon or quote, and
// a comma only as a decimal comma ("2,5"). Nothing for anything else.
std::optional<std::string> singleValue(std::string_view text);

// Whether a text is odds that a run takes: a number above 1 by the number
// rules of the run.
bool isOddsText(std::string_view text);

// The events as tab-separated lines under the header "Name\tFair\tLine",
// each line ended by LF; a field that holds a tab, a quote or a line end, or
// that begins or ends with a blank, is quoted. readEventsText reads it back.
std::string writeEventsText(const std::vector<EventTexts>& events);

}  // namespace bexorel
