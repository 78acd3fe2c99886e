// SPDX-License-Identifier: GPL-3.0-or-later
// The inputs of the engine's benchmarks.
#pragma once

#include "engine/analysis.h"

namespace bexorel {

// The texts of `events` events with the odds given (Fair, Line) and the four fields.
inline InputDocument oddsInputs(const char* const (*odds)[2], int events, const char* fund, const char* minStake,
                             const char* target)
{
    InputDocument t;
    for (int i = 0; i < events; ++i) t.events.push_back({odds[i][0], odds[i][1], {}});
    t.confidence = "0.95";
    t.fund = fund;
    t.minStake = minStake;
    t.target = target;
    return t;
}

inline InputDocument benchInputs(int events)
{
    static const char* const odds[12][2] = {{"2.2", "2.4"}, {"1.9", "2.05"}, {"3.1", "3.4"}, {"1.6", "1.7"},
                                            {"2.7", "2.9"}, {"4.0", "4.4"}, {"1.45", "1.5"}, {"2.05", "2.2"},
                                            {"5.5", "6.0"}, {"1.3", "1.36"}, {"2.5", "2.6"}, {"3.5", "3.8"}};
    return oddsInputs(odds, events, "100", "1", "1000");
}

// Twelve events of another mix of odds (those of the runner's test file
// twelve.bxr).
inline InputDocument mixedTwelveInputs()
{
    static const char* const odds[12][2] = {{"2.2", "2.4"}, {"1.9", "2.05"}, {"3.1", "3.4"}, {"1.6", "1.7"},
                                            {"2.7", "2.9"}, {"4", "4.4"},    {"1.45", "1.5"}, {"2.05", "2.2"},
                                            {"2.5", "2.7"}, {"1.8", "1.95"}, {"3.5", "3.8"}, {"1.3", "1.35"}};
    return oddsInputs(odds, 12, "100", "1", "1000");
}

// Eight events with steep odds in Regular mode: 87 variants raise an
// overflow deep in their searches and are left out.
inline InputDocument steepInputs()
{
    static const char* const odds[8][2] = {{"8", "12"},  {"9", "13"},  {"10", "15"}, {"11", "16"},
                                           {"12", "18"}, {"13", "19"}, {"14", "21"}, {"15", "22"}};
    return oddsInputs(odds, 8, "1000", "0.01", "2000");
}

}  // namespace bexorel
