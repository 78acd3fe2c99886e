// SPDX-License-Identifier: GPL-3.0-or-later
// The results written for other programs: rows of the table copied as
// tab-separated text and as an HTML table, and every stored variant as CSV.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "report/result_rows.h"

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
// (R ave empty when it is undefined, L the single nearest 1 / lineSum); the
// amount aside with two decimals; then per group its letters, its combined
// Line odds (the product of its events' Line odds, as a single) and its
// stake with two decimals. Rows with fewer groups end in empty fields.
std::string storedVariantsCsv(const VariantTable& table, const EventTable& events,
                              long double fund, std::string_view reliableRoundsHeader);

// A CSV field (RFC 4180): quoted, its quotes doubled, when it holds a comma,
// a quote or a line end.
std::string csvField(const std::string& field);

// The shortest text that reads back to the same float, with a point.
std::string roundTripText(float value);

}  // namespace bexorel
