// SPDX-License-Identifier: GPL-3.0-or-later
// The results written for other programs: rows of the table copied as
// tab-separated text and as an HTML table, and every stored variant as CSV.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "report/date_text.h"
#include "report/result_rows.h"
#include "report/run_record.h"

namespace bexorel {

// Rows as they are copied from the table: every cell without the blanks that
// align it in the grid, the header's stake columns continued (x6, x7, ...)
// up to the widest row, and every row as wide as the header.
struct CopiedRows {
    ResultRow header;
    std::vector<ResultRow> rows;
};
CopiedRows copiedRows(const ResultRow& tableHeader, const std::vector<ResultRow>& rows);

// One line per row, cells separated by tabs, each line ended by "\n".
std::string tabSeparated(const CopiedRows& copied);
// A whole HTML document holding one table: a header row of <th> cells.
std::string htmlTable(const CopiedRows& copied);

// Every stored variant, records 1 to variantCount in the table's order, as
// CSV (RFC 4180: CR LF line ends, fields quoted where they need it) with a
// header row. Per variant: the label; p, R, R ave, Z suc, Z ave and L as
// the single values, in the shortest text that reads back to the same float
// (R ave empty when it is undefined, L the single nearest 1 / lineSum, as
// the header says: "L (1/line sum)"); the amount aside to the cent; then per
// group its letters, its combined Line odds (the product of its events'
// Line odds, as a single: "Line odds 1 (product)") and its stake to the
// cent. Rows with fewer groups end in empty fields. For a variant of one
// group the two odds differ in the last digits (3.4850001 and 3.485).
// When the run's inputs name an event, every group's fields end in its
// events' names ("Names 1": groupNames), for every row.
std::string storedVariantsCsv(const VariantTable& table, const EventTable& events,
                              long double fund, std::string_view reliableRoundsHeader,
                              const InputDocument* inputs = nullptr);

// What the export says of its run, before the header row: four lines that
// begin with "# " (the input file; the mode, start, end, counts and order of
// the rows; the four inputs; the events' Fair and Line odds), each one CSV
// field, quoted only where the file's name holds a comma or a quote, so
// that a reader can skip them as comments or as the first four records. An
// event with a name has it in brackets behind its odds.
std::string runCommentLines(const RunRecord& run, const RunStats& counts, const ZonedTime& startedAt);

// The export: the run's comment lines, then storedVariantsCsv of the table
// with the run's events, fund and R header.
std::string exportCsv(const VariantTable& table, const RunRecord& run, const RunStats& counts,
                      const ZonedTime& startedAt);
inline constexpr int kCsvCommentLines = 4;

// The groups of a label with their events' names, those without a name
// left out: "x1 AB: Leeds v Everton & Porto v Braga; x2 C: Lyon v Nice";
// empty when no event of the label has a name.
std::string namedGroupsText(std::string_view label, const InputDocument& inputs);

// A last column "Names" of namedGroupsText, when the inputs name an event.
void addNamesColumn(CopiedRows& copied, const InputDocument& inputs);

// A CSV field (RFC 4180): quoted, its quotes doubled, when it holds a comma,
// a quote or a line end.
std::string csvField(const std::string& field);

// The shortest text that reads back to the same float, with a point.
std::string roundTripText(float value);

}  // namespace bexorel
