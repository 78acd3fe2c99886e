// SPDX-License-Identifier: GPL-3.0-or-later
// The seven orders of the results. Each one has its radio button in the
// "Sort" frame and its twin in the Sort menu; listed as the buttons stand,
// left to right.
#pragma once

#include "engine/variant_table.h"

namespace bexorel {

struct SortChoice {
    const char* button;   // radio button name
    const char* hint;
    const char* item;     // Sort menu item name
    const char* caption;
    SortKey key;
    int x;                // the button's left edge in the window
};

inline constexpr SortChoice kSortChoices[7] = {
    {"ProbSort", "Probability of success in a single round", "MenuProbability",
     "&Probability of success in a single round", kSortWinProb, 167},
    {"RoundSort", "Reliable number of rounds", "MenuReliableR", "&Reliable number of Rounds",
     kSortReliableRounds, 211},
    {"AvRoundSort", "Average number of rounds", "MenuAverageR", "&Average &number of Rounds",
     kSortAverageGrowth, 256},
    {"GrowthSort", "Successful round growth", "MenuSucGrowth", "&Successful round Growth",
     kSortSuccessGrowth, 301},
    {"AvGrowthSort", "Average round growth", "MenuAveGrowth", "Average round &Growth",
     kSortAverageGrowth, 346},
    {"LineSort", "Reduced line odds", "MenuLineCoef", "Reduced &Line odds", kSortLineSum, 391},
    {"StaticSort", "Aside fund", "MenuAsideFund", "&Aside fund", kSortAsidePortion, 436},
};

enum SortChoiceIndex { kProbSort, kRoundSort, kAvRoundSort, kGrowthSort, kAvGrowthSort, kLineSort, kStaticSort };

// The choice that Start checks for a mode, whose key orders the run's results.
inline constexpr SortChoiceIndex modeSortChoice(bool regular) { return regular ? kRoundSort : kAvGrowthSort; }

}  // namespace bexorel
