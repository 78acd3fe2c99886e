// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/shown_results.h"

namespace bexorel {

namespace {

ShownResults takeResults(const Engine& engine, std::string_view separator, const EventTable& events,
                         long double fund)
{
    ShownResults out;
    out.display = showResults(engine, events, fund, separator);
    out.events = events;
    out.fund = fund;
    if (out.display.shown) {
        const VariantTable& table = engine.table();
        for (std::size_t r = 1; r <= out.display.rows.size(); ++r) out.records.push_back(table[r]);
    }
    return out;
}

}  // namespace

ShownResults takeResults(const Engine& engine, std::string_view separator)
{
    return takeResults(engine, separator, engine.events(), engine.params().fund);
}

ShownResults takeResults(const Engine& engine, std::string_view separator, const RunRecord& run)
{
    return takeResults(engine, separator, run.events, run.fund());
}

}  // namespace bexorel
