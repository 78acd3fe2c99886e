// SPDX-License-Identifier: GPL-3.0-or-later
// What the graph window plots and prints, handed over as plain data.
#pragma once

#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "engine/variant_table.h"

namespace bexorel {

// The variant to plot, as the table stores it, and the parameters of the run
// that made the table.
struct PlotInput {
    VariantRecord record;
    AnalysisParams params;
    // The groups' event names (namedGroupsText), empty when none is named.
    std::string names;
};

// The plot of a stored record with the run's parameters.
inline PlotInput plotInputFor(const VariantRecord& rec, const AnalysisParams& params)
{
    return {rec, params, {}};
}

// What the graph print-out reads at the moment of printing.
struct GraphPrintData {
    bool plottable = false;          // the current row designates a plottable variant
    PlotInput plot;
    int groupCount = 0;
    std::vector<std::string> cells;  // the cells of the current results row
    std::string fileBoxText, confText, fundText, minStakeText, targetText;
    // The run's line probabilities of the events A, B, ... and its mode.
    std::vector<long double> eventLineProb;
    // The run's names of the events A, B, ..., empty for an event without.
    std::vector<std::string> eventNames;
    StakingMode mode = StakingMode::Regular;
    // The amounts to bet, from the run's fund: the amount aside and the
    // stake on each group of the label (x1, x2, ...).
    long double aside = 0;
    std::vector<long double> stakes;
    // The run was stopped or ended by an error: its table is not complete.
    bool runStopped = false;
    // The fields or the events differ from the inputs of the run.
    bool inputsChanged = false;

    // A cell of the row, empty past its end.
    std::string cell(std::size_t column) const { return column < cells.size() ? cells[column] : std::string(); }
};

}  // namespace bexorel
