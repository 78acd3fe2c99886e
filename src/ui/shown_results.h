// SPDX-License-Identifier: GPL-3.0-or-later
// A display of the results that the run hands to the window: taken on the
// run's thread at a progress point, shown by the results grid.
#pragma once

#include <string_view>
#include <vector>

#include "engine/analysis.h"
#include "report/result_rows.h"
#include "report/run_record.h"

namespace bexorel {

// One display of the results as plain data: the texts and a copy of the
// records shown, so that the window never reads the table during a run.
struct ShownResults {
    ResultsDisplay display;
    std::vector<VariantRecord> records;  // record r at index r - 1
    // The events and the fund that the amounts of the rows come from.
    EventTable events;
    long double fund = 0;
};

// The engine's table shown in the order it is in (the caller sorts it
// first, with Engine::sortResults), with the records of the rows copied;
// the amounts from the engine's events and fund (those of the run going).
ShownResults takeResults(const Engine& engine, std::string_view separator);
// The same with the amounts from the events and fund of the run given.
ShownResults takeResults(const Engine& engine, std::string_view separator, const RunRecord& run);

}  // namespace bexorel
