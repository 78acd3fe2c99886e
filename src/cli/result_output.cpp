// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/result_output.h"

#include <algorithm>

#include "report/results_export.h"

namespace bexorel {
namespace {

// Turns a header and rows of cells into one string in which each line ends with LF. Tsv and csv
// lines are built cell by cell here, where a null quote means that cells go in as they stand. The
// aligned table needs two passes, since the widths must be known from the header and all rows
// before the first line can be padded.
std::string joined(const ResultRow& row, char sep, std::string (*quote)(const std::string&))
{
    std::string out;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (i) out += sep;
        out += quote ? quote(row[i]) : row[i];
    }
    out += '\n';
    return out;
}

// UTF-8 aware width of a cell.
std::size_t width(const std::string& s)
{
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): "é" is two bytes and
    // counts as 1.
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string aligned(const ResultRow& header, const std::vector<ResultRow>& rows)
{
    // Rows may be longer than the header; taking the longest keeps w[i] in range below.
    std::size_t columns = header.size();
    for (const auto& r : rows) columns = std::max(columns, r.size());
    std::vector<std::size_t> w(columns, 0);
    auto measure = [&](const ResultRow& r) {
        for (std::size_t i = 0; i < r.size(); ++i) w[i] = std::max(w[i], width(r[i]));
    };
    measure(header);
    for (const auto& r : rows) measure(r);
    auto line = [&](const ResultRow& r) {
        std::string out;
        for (std::size_t i = 0; i < columns; ++i) {
            const std::string cell = i < r.size() ? r[i] : std::string();
            // Cannot wrap below zero: measure saw this same cell, so w[i] is at least its width.
            const std::size_t pad = w[i] - width(cell);
            if (i == 0) out += cell + std::string(pad, ' ');
            else out += "  " + std::string(pad, ' ') + cell;
        }
        while (!out.empty() && out.back() == ' ') out.pop_back();
        return out + '\n';
    };
    std::string out = line(header);
    for (const auto& r : rows) out += line(r);
    return out;
}

}  // namespace

std::string writeResults(OutputFormat format, const ResultRow& header, const std::vector<ResultRow>& rows)
{
    std::string out;
    switch (format) {
    case OutputFormat::Table: return aligned(header, rows);
    case OutputFormat::Tsv:
        out = joined(header, '\t', nullptr);
        for (const auto& r : rows) out += joined(r, '\t', nullptr);
        return out;
    case OutputFormat::Csv:
        out = joined(header, ',', csvField);
        for (const auto& r : rows) out += joined(r, ',', csvField);
        return out;
    // Json leaves the switch and returns an empty string.
    case OutputFormat::Json: break;  // writeJsonResults: it needs the records
    }
    return out;
}

}  // namespace bexorel
