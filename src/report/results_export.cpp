// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/results_export.h"

#include <algorithm>
#include <charconv>

#include "report/number_format.h"

namespace bexorel {
namespace {

// More digits than any amount has before its point: amounts are written in
// full, never in the E-form of the grid's narrow columns.
constexpr int kAllDigits = 99;

std::string trimmed(std::string_view cell)
{
    const std::size_t first = cell.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const std::size_t last = cell.find_last_not_of(' ');
    return std::string(cell.substr(first, last - first + 1));
}

// A tab or line end inside a cell would split it when pasted.
std::string pasteSafe(std::string cell)
{
    std::replace_if(cell.begin(), cell.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return cell;
}

std::string htmlEscaped(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

void appendCsvLine(std::string& out, const std::vector<std::string>& fields)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) out += ',';
        out += csvField(fields[i]);
    }
    out += "\r\n";
}

std::string amountText(long double amount) { return formatFixed(amount, kAllDigits, 2, "."); }

}  // namespace

std::string csvField(const std::string& field)
{
    if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
    std::string out = "\"";
    for (const char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

CopiedRows copiedRows(const ResultRow& tableHeader, const std::vector<ResultRow>& rows)
{
    CopiedRows out;
    std::size_t width = tableHeader.size();
    for (const ResultRow& r : rows) width = std::max(width, r.size());
    for (const std::string& h : tableHeader) out.header.push_back(pasteSafe(trimmed(h)));
    for (std::size_t c = out.header.size(); c < width; ++c)
        out.header.push_back("x" + std::to_string(c - kFirstStakeColumn + 1));
    for (const ResultRow& r : rows) {
        ResultRow row;
        for (const std::string& cell : r) row.push_back(pasteSafe(trimmed(cell)));
        row.resize(width);
        out.rows.push_back(std::move(row));
    }
    return out;
}

std::string tabSeparated(const CopiedRows& copied)
{
    std::string out;
    auto line = [&](const ResultRow& row) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c) out += '\t';
            out += row[c];
        }
        out += '\n';
    };
    line(copied.header);
    for (const ResultRow& r : copied.rows) line(r);
    return out;
}

std::string htmlTable(const CopiedRows& copied)
{
    std::string out = "<html><head><meta charset=\"utf-8\"></head><body><table>\n";
    auto line = [&](const ResultRow& row, const char* tag) {
        out += "<tr>";
        for (const std::string& cell : row)
            out += std::string("<") + tag + ">" + htmlEscaped(cell) + "</" + tag + ">";
        out += "</tr>\n";
    };
    line(copied.header, "th");
    for (const ResultRow& r : copied.rows) line(r, "td");
    return out + "</table></body></html>\n";
}

std::string roundTripText(float value)
{
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

std::string storedVariantsCsv(const VariantTable& table, const EventTable& events,
                              long double fund, std::string_view reliableRoundsHeader)
{
    const std::uint32_t count = table.variantCount;
    std::size_t groups = 0;
    for (std::uint32_t r = 1; r <= count; ++r)
        groups = std::max(groups, labelGroups(table[r].label).size());

    std::vector<std::string> header = {"Results", "p", trimmed(reliableRoundsHeader), "R ave",
                                       "Z suc", "Z ave", "L", "x0"};
    for (std::size_t g = 1; g <= groups; ++g) {
        const std::string n = std::to_string(g);
        header.insert(header.end(), {"Group " + n, "Line odds " + n, "x" + n});
    }
    std::string out;
    appendCsvLine(out, header);

    for (std::uint32_t r = 1; r <= count; ++r) {
        const VariantRecord& rec = table[r];
        std::vector<std::string> f = {
            rec.label,
            roundTripText(rec.winProb),
            roundTripText(rec.reliableRounds),
            rec.averageRounds < 0 ? std::string() : roundTripText(rec.averageRounds),
            roundTripText(rec.successGrowth),
            roundTripText(rec.averageGrowth),
            roundTripText(static_cast<float>(1 / static_cast<long double>(rec.lineSum))),
            amountText(asideAmount(rec, fund)),
        };
        for (const GroupStake& g : groupStakes(rec, events, fund)) {
            f.push_back(g.letters);
            f.push_back(roundTripText(static_cast<float>(combinedLineOdds(g.letters, events))));
            f.push_back(amountText(g.stake));
        }
        f.resize(header.size());
        appendCsvLine(out, f);
    }
    return out;
}

}  // namespace bexorel
