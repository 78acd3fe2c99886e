// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/json_output.h"

#include "engine/number_text.h"
#include "report/json_text.h"

namespace bexorel {

namespace {

// Cells stay strings even where they show numbers; an empty row gives "[]".
std::string jsonArray(const ResultRow& row)
{
    std::string out = "[";
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (i) out += ", ";
        out += jsonString(row[i]);
    }
    return out + "]";
}

// An input as the run reads it: the loaded text parsed, rounded to double.
std::string inputNumber(const std::string& text)
{
    const auto v = numberOf(text);
    return v ? jsonNumber(static_cast<double>(*v)) : "null";
}

// Nothing is escaped here: the name must be a plain literal and the value finished JSON text, so
// strings go through jsonString first.
std::string field(const char* name, const std::string& value)
{
    return std::string("\"") + name + "\": " + value;
}

// A group's or an event's names, only where there are any: a file without
// names gives neither field.
std::string namesField(const char* name, const std::string& names)
{
    // The separator is part of the result, so callers append this directly after another field,
    // and it cannot come first in an object.
    return names.empty() ? std::string() : ", " + field(name, jsonString(names));
}

std::string rowObject(const VariantRecord& rec, const ResultRow& cells, const RunRecord& run)
{
    const long double fund = run.fund();
    const InputDocument& inputs = run.inputs;
    std::string groups = "[";
    for (const GroupStake& g : groupStakes(rec, run.events, fund)) {
        if (groups.size() > 1) groups += ", ";
        groups += "{" + field("letters", jsonString(g.letters)) + ", " +
                  field("stake", jsonNumber(static_cast<double>(g.stake))) +
                  namesField("names", groupNames(g.letters, inputs)) + "}";
    }
    groups += "]";
    const double lineOdds = static_cast<double>(1 / static_cast<long double>(rec.lineSum));
    return "{" + field("label", jsonString(rec.label)) + ", " +
           field("winProb", jsonNumber(rec.winProb)) + ", " +
           field("reliableRounds", jsonNumber(rec.reliableRounds)) + ", " +
           field("averageRounds", jsonNumber(rec.averageRounds)) + ", " +
           field("successGrowth", jsonNumber(rec.successGrowth)) + ", " +
           field("averageGrowth", jsonNumber(rec.averageGrowth)) + ", " +
           field("lineSum", jsonNumber(rec.lineSum)) + ", " + field("lineOdds", jsonNumber(lineOdds)) +
           ", " + field("asidePortion", jsonNumber(rec.asidePortion)) + ", " +
           field("aside", jsonNumber(static_cast<double>(asideAmount(rec, fund)))) + ", " +
           field("groups", groups) + ", " + field("cells", jsonArray(cells)) + "}";
}

std::string inputsObject(const InputDocument& in)
{
    std::string events = "[";
    for (std::size_t i = 0; i < in.events.size(); ++i) {
        if (i) events += ", ";
        // Events are indexed from 0 but their letters are counted from 1.
        events += "{" + field("event", jsonString(std::string(1, eventLetter(static_cast<int>(i) + 1)))) + ", " +
                  field("fair", inputNumber(in.events[i].fair)) + ", " +
                  field("line", inputNumber(in.events[i].line)) +
                  namesField("name", cleanEventName(in.events[i].name)) + "}";
    }
    events += "]";
    return "{" + field("confidence", inputNumber(in.confidence)) + ", " +
           field("fund", inputNumber(in.fund)) + ", " + field("minStake", inputNumber(in.minStake)) +
           ", " + field("target", inputNumber(in.target)) + ", " + field("events", events) + "}";
}

}  // namespace


std::string writeJsonResults(const RunRecord& run, const RunStats& counts, const std::vector<ResultRow>& rows,
                             const VariantTable& table)
{
    std::string out = "{\n";
    out += "  " + field("file", jsonString(run.inputFile)) + ",\n";
    out += "  " + field("inputs", inputsObject(run.inputs)) + ",\n";
    out += "  " + field("mode", run.mode() == StakingMode::Kelly ? "\"kelly\"" : "\"regular\"") + ",\n";
    out += "  " + field("sortKey", std::to_string(run.sortKey)) + ",\n";
    out += "  " + field("completed", run.stopped() ? "false" : "true") + ",\n";
    out += "  " + field("counts", "{" + field("tried", std::to_string(counts.variantsTried)) + ", " +
                                      field("stored", std::to_string(counts.variantsStored)) + ", " +
                                      field("skipped", std::to_string(counts.variantsSkipped)) + "}") +
           ",\n";
    out += "  " + field("header", jsonArray(resultsHeader(run.reliableRoundsHeader))) + ",\n";
    out += "  \"rows\": [";
    for (std::size_t r = 0; r < rows.size(); ++r)
        out += (r ? ",\n    " : "\n    ") + rowObject(table[static_cast<std::uint32_t>(r + 1)], rows[r], run);
    out += rows.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

}  // namespace bexorel
