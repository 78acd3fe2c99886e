// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/results_export.h"

#include <algorithm>
#include <charconv>

#include "report/number_format.h"

namespace bexorel {
namespace {


// Writes results in two forms: the table's rows for pasting elsewhere, and a CSV of the stored
// variants with figures in full precision. For pasting, copiedRows cleans the cells and makes the
// rows equally wide, addNamesColumn may then add the event names, and tabSeparated or htmlTable
// turns the outcome into text. For the CSV, exportCsv puts the comment lines that describe the run
// before the table from storedVariantsCsv. Both sides share the label groups, so the number after
// an x means the same group in each.
std::string trimmed(std::string_view cell)
{
    const std::size_t first = cell.find_first_not_of(' ');
    // A cell of blanks alone has to stop here: substr would throw if it were given npos as its
    // start.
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
    // A single pass over the source characters, so the "&" of an entity just written is not
    // escaped again.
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
    // CSV records end in CR LF; a line end inside a field stays part of it because csvField puts
    // such a field in quotes.
    out += "\r\n";
}


}  // namespace

std::string csvField(const std::string& field)
{
    // A field without a comma, quote or line end goes out as it is. Otherwise it is wrapped in
    // quotes and each inner quote is doubled: a"b becomes "a""b".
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
    // The widest row decides the width, since a label with more than five groups gives a row
    // longer than the header.
    for (const ResultRow& r : rows) width = std::max(width, r.size());
    for (const std::string& h : tableHeader) out.header.push_back(pasteSafe(trimmed(h)));
    // Continues the numbering of the stake columns: column 13 becomes 13 - 8 + 1, that is x6,
    // right after the x5 that ends the usual header.
    for (std::size_t c = out.header.size(); c < width; ++c)
        out.header.push_back("x" + std::to_string(c - kFirstStakeColumn + 1));
    for (const ResultRow& r : rows) {
        ResultRow row;
        for (const std::string& cell : r) row.push_back(pasteSafe(trimmed(cell)));
        // Pads short rows with empty cells, so that a column added later lands in the same place
        // in each row.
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

// Every cell is escaped, header cells included; the tag names are the fixed "th" and "td" given
// below. The charset is declared so that names outside ASCII are read as UTF-8.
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
    // Without a format or precision, to_chars writes the shortest text that reads back as the same
    // float, with a point as decimal separator whatever the locale.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

std::string namedGroupsText(std::string_view label, const InputDocument& inputs)
{
    std::string out;
    const std::vector<std::string> groups = labelGroups(label);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const std::string names = groupNames(groups[g], inputs);
        // Groups without names are left out but still counted, so x3 keeps its number when x2 has
        // no names.
        if (names.empty()) continue;
        if (!out.empty()) out += "; ";
        out += "x" + std::to_string(g + 1) + " " + groups[g] + ": " + names;
    }
    return out;
}

// Call this once, after copiedRows: it relies on rows of equal width, and a second call would add
// a second column. The label is read from the first cell, already trimmed. When no event has a
// name, the rows stay as they are.
void addNamesColumn(CopiedRows& copied, const InputDocument& inputs)
{
    if (!hasEventNames(inputs)) return;
    copied.header.push_back("Names");
    for (ResultRow& row : copied.rows) row.push_back(namedGroupsText(row.empty() ? "" : row[0], inputs));
}

std::string storedVariantsCsv(const VariantTable& table, const EventTable& events,
                              long double fund, std::string_view reliableRoundsHeader,
                              const InputDocument* inputs)
{
    // The null test comes first; below, inputs is dereferenced only where named is true.
    const bool named = inputs && hasEventNames(*inputs);
    const std::uint32_t count = table.variantCount;
    // A first pass finds the largest number of groups, because the header is written before the
    // rows and must have room for the longest label.
    std::size_t groups = 0;
    for (std::uint32_t r = 1; r <= count; ++r)
        groups = std::max(groups, labelGroups(table[r].label).size());

    std::vector<std::string> header = {"Results", "p", trimmed(reliableRoundsHeader), "R ave",
                                       "Z suc", "Z ave", "L (1/line sum)", "x0"};
    // Each group takes three columns, or four with names. Six groups without names give 8 + 6 * 3
    // = 26 columns. The cells appended per group further down must keep this order and number, or
    // the values slip under the wrong headings.
    for (std::size_t g = 1; g <= groups; ++g) {
        const std::string n = std::to_string(g);
        header.insert(header.end(), {"Group " + n, "Line odds " + n + " (product)", "x" + n});
        if (named) header.push_back("Names " + n);
    }
    std::string out;
    appendCsvLine(out, header);

    // Takes all stored records, not just the hundred at most that the grid shows, in the table's
    // present order.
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
            centAmount(asideAmount(rec, fund)),
        };
        // The odds are the group's combined Line odds, narrowed to float for the shortest text;
        // the stake is written to the cent.
        for (const GroupStake& g : groupStakes(rec, events, fund)) {
            f.push_back(g.letters);
            f.push_back(roundTripText(static_cast<float>(combinedLineOdds(g.letters, events))));
            f.push_back(centAmount(g.stake));
            if (named) f.push_back(groupNames(g.letters, *inputs));
        }
        // Variants with fewer groups than the longest label are filled up with empty fields.
        f.resize(header.size());
        appendCsvLine(out, f);
    }
    return out;
}

namespace {

// The column that the order of the rows follows, which end comes first,
// and the runner's sort key for it; no comma, so that the line stays one
// CSV field.
std::string orderText(SortKey key, const std::string& reliableRoundsHeader)
{
    // The texts below leave their bracket open; the return statement adds the key and closes it,
    // as in "p (largest first; sort key ...)". A key without a text here gives just "sort key" and
    // its number.
    std::string column;
    switch (key) {
    case kSortWinProb: column = "p (largest first"; break;
    case kSortReliableRounds: column = trimmed(reliableRoundsHeader) + " (smallest first"; break;
    case kSortSuccessGrowth: column = "Z suc (largest first"; break;
    case kSortAverageGrowth: column = "Z ave (largest first"; break;
    case kSortLineSum: column = "L (largest first"; break;
    case kSortAsidePortion: column = "x0 (largest first"; break;
    default: break;
    }
    return column.empty() ? "sort key " + std::to_string(key) : column + "; sort key " + std::to_string(key) + ")";
}

std::string endText(RunEnd end)
{
    // There is no default case; a value outside the listed ones falls through to the empty text
    // after the switch.
    switch (end) {
    case RunEnd::Running: return "still running";
    case RunEnd::Completed: return "completed";
    case RunEnd::Stopped: return "stopped before its end: the variants stored until then";
    case RunEnd::Failed: return "ended by an error: the variants stored until then";
    }
    return {};
}

// A file's name on one line: control characters become "?".
std::string oneLine(std::string text)
{
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return text;
}

}  // namespace

std::string runCommentLines(const RunRecord& run, const RunStats& counts, const ZonedTime& startedAt)
{
    const InputDocument& t = run.inputs;
    std::string events;
    for (int c = 1; c <= run.events.eventCount; ++c) {
        if (c > 1) events += "; ";
        const auto i = static_cast<std::size_t>(c) - 1;
        const EventTexts e = i < t.events.size() ? t.events[i] : EventTexts{};
        events += std::string(1, eventLetter(c)) + " " + readText(e.fair) + " / " + readText(e.line);
        const std::string name = eventName(run.inputs, eventLetter(c));
        if (!name.empty()) events += " (" + name + ")";
    }
    std::string counted = std::to_string(counts.variantsTried) + " variants tried; " +
                          std::to_string(counts.variantsStored) + " stored";
    if (counts.variantsSkipped) counted += "; " + std::to_string(counts.variantsSkipped) + " left out after an arithmetic error";
    const std::vector<std::string> lines = {
        "# Bexorel 2 results of the input file " + oneLine(run.inputFile.empty() ? "(none)" : run.inputFile),
        "# Run: " + std::string(run.mode() == StakingMode::Kelly ? "Kelly" : "Regular") + " mode; started " +
            isoDateTime(startedAt) + "; " + endText(run.end) + "; " + counted + "; rows in the order of " +
            orderText(run.sortKey, run.reliableRoundsHeader),
        "# Inputs: confidence " + readText(t.confidence) + "; fund " + readText(t.fund) + "; minimum stake " +
            readText(t.minStake) + "; target " + readText(t.target),
        "# Events (Fair odds / Line odds): " + (events.empty() ? std::string("none") : events),
    };
    // As they are, never quoted: a comment line begins with "#" whatever it
    // holds, so that every reader that skips such lines skips it.
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
}

std::string exportCsv(const VariantTable& table, const RunRecord& run, const RunStats& counts,
                      const ZonedTime& startedAt)
{
    return runCommentLines(run, counts, startedAt) +
           storedVariantsCsv(table, run.events, run.fund(), run.reliableRoundsHeader, &run.inputs);
}

}  // namespace bexorel
