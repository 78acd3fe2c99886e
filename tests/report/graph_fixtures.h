// SPDX-License-Identifier: GPL-3.0-or-later
// Plot inputs built for a wanted stake limit and all-win portion, and a
// results row to print.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "report/graph_types.h"

namespace bexorel::test {

// Stores a label in the plotted record, as the table stores it.
inline void setLabel(PlotInput& in, const std::string& label)
{
    std::memset(in.record.label, 0, sizeof in.record.label);
    std::strncpy(in.record.label, label.c_str(), kLabelMax);
}

// lineSum 0.8 and minLineProb 0.4; minStakeRatio and logTargetRatio are
// solved so that maxAsidePortion and allWinPortion come out as asked.
inline PlotInput plotInputFor(long double maxAside, long double allWin, float winProb = 0.6f,
                              float rounds = 10)
{
    PlotInput in;
    VariantRecord& rec = in.record;
    rec.winProb = winProb;
    rec.lineSum = 0.8f;
    rec.minLineProb = 0.4f;
    rec.reliableRounds = rounds;
    rec.asidePortion = 0.25f;
    in.params.confidence = 0.95L;
    const long double ls = rec.lineSum;
    in.params.minStakeRatio = (1 - maxAside) * rec.minLineProb / ls;
    in.params.logTargetRatio = rounds * logl((1 - allWin * (1 - ls)) / ls);
    return in;
}

// ABCE of the demo file in Regular mode: 9299 rounds at p 0.029, where the
// plain reach probability is not a number at small portions and at the end.
inline PlotInput demoAbceInput()
{
    PlotInput in;
    VariantRecord& rec = in.record;
    rec.winProb = 0.0285823718f;
    rec.lineSum = 0.020613797f;
    rec.minLineProb = 0.020613797f;
    rec.reliableRounds = 9298.73145f;
    rec.asidePortion = 0.99000001f;
    in.params.confidence = 0.95L;
    in.params.minStakeRatio = 0.01L;
    in.params.logTargetRatio = logl(10.0L);
    return in;
}

// A row of three groups as a grid with a decimal comma shows it.
inline GraphPrintData threeGroupRow()
{
    GraphPrintData data;
    data.plottable = true;
    data.plot = plotInputFor(0.3055L, 0.5055L);
    data.plot.record.asidePortion = 0.4567f;
    data.groupCount = 3;
    data.cells = {" A+B+CD", "0,688", "12", "20,5", "1,25", "1,063", "1,25", "20,00",
                  "50,00", "30,00", "10,00", "", ""};
    data.aside = 20;
    data.stakes = {50, 30, 10};
    data.fileBoxText = "DEMO.BXR";
    data.confText = "0,95";
    data.fundText = "100";
    data.minStakeText = "1";
    data.targetText = "1000";
    return data;
}

// A row of n groups of one event each, over the events A, B, ...: the
// stake on group j is j + 0.25 (its cell "j,25"), event e at Line odds
// 1.5 + e / 4.
inline GraphPrintData singleGroupsRow(int n)
{
    GraphPrintData data = threeGroupRow();
    std::string label;
    data.cells.resize(static_cast<std::size_t>(std::max(13, 8 + n)));
    data.stakes.clear();
    for (int j = 1; j <= n; ++j) {
        label += (j > 1 ? "+" : "") + std::string(1, static_cast<char>('A' + j - 1));
        data.cells[static_cast<std::size_t>(7 + j)] = std::to_string(j) + ",25";
        data.stakes.push_back(j + 0.25L);
        data.eventLineProb.push_back(1 / (1.5L + (j - 1) / 4.0L));
    }
    setLabel(data.plot, label);
    data.cells[0] = " " + label;
    data.groupCount = n;
    return data;
}

// The row of a label's groups over the events A, B, ... (event e at Line
// odds 1.5 + e / 4, the stake on group j j + 0.25), each event named with
// 60 characters that end in "(A)", "(B)", ...: the longest names a file
// holds. The names of the events in `unbroken` have no blank to break at.
inline GraphPrintData longNamesRow(const std::string& label, const std::string& unbroken = "")
{
    int events = 0;
    for (const char c : label)
        if (c != '+') events = std::max(events, c - 'A' + 1);
    GraphPrintData data = singleGroupsRow(events);
    setLabel(data.plot, label);
    int groups = 1;
    for (const char c : label) groups += c == '+';
    data.groupCount = groups;
    data.stakes.resize(static_cast<std::size_t>(groups));
    data.cells.resize(static_cast<std::size_t>(std::max(13, 8 + groups)));
    data.cells[0] = " " + label;
    for (std::size_t c = 8; c < data.cells.size(); ++c)
        data.cells[c] = static_cast<int>(c) - 7 <= groups ? std::to_string(c - 7) + ",25" : "";
    for (int e = 0; e < events; ++e) {
        const char letter = static_cast<char>('A' + e);
        const std::string name = unbroken.find(letter) != std::string::npos
                                     ? "Borussia-Monchengladbach-v-Eintracht-Frankfurt-Bundesliga"
                                     : "Sporting Clube de Portugal v Olympique Lyonnais, 2nd leg ";
        data.eventNames.push_back(name + "(" + letter + ")");
    }
    return data;
}

}  // namespace bexorel::test
