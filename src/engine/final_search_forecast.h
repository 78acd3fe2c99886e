// SPDX-License-Identifier: GPL-3.0-or-later
// Kelly mode: what the rounds searches a run leaves for its end will cost,
// foreseen before the walk is over. The records the table holds at the end
// follow from the order of the kept variants, the growth each one stores (in
// closed form) and the overflow rule; a sample of them is evaluated and its
// searches timed. Nothing of it touches the run.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/evaluation.h"

namespace bexorel {

// A variant the walk expects kept, with the growth it sorts by.
struct KeptCandidate {
    float averageGrowth;
    float winProb;
    float lineSum;
    float minLineProb;
};

// The average growth a kept variant stores, from its fields alone.
float kellyAverageGrowth(float winProb, float lineSum, float minLineProb, long double minStakeRatio);

// The entries of `growth` (the kept variants in the walk's order) that the
// table holds at the walk's end, in the table's order: whenever it fills,
// the kOverflowKeep of largest growth stay, largest first, and the next ones
// follow in the walk's order. Among equal growths the order is the table's
// only by chance.
std::vector<std::uint32_t> tableSurvivors(const std::vector<float>& growth);

struct FinalSearchForecast {
    std::uint32_t records = 0;  // the table's records at the walk's end
    double seconds = 0;         // their searches left for later, on one thread
    // The records whose searches were timed for it, and the seconds each
    // took: the run times some of them again on its own thread, to correct
    // `seconds` for the speed of the thread that searches at the end.
    std::vector<KeptCandidate> timed;
    std::vector<double> timedSeconds;
    // The table's records cut into equal spans in its order (the order the
    // final searches take them in), each with the seconds of the one of it
    // that was timed (0: not left for later); empty unless every span was.
    std::vector<double> spanSeconds;

    // The share of the final searches' time spent once `doneShare` of the
    // records are searched; `doneShare` itself without spans.
    double timeShareAt(double doneShare) const;
};

// The seconds of the search left for later of a kept variant, timed; 0 when
// its search is not left for later. The floating-point flags stay as they
// were.
double timeFinalSearch(const KeptCandidate& kept, const EvaluationParams& params);

// The forecast from the kept variants in the walk's order, timing the
// searches of at most `samples` of the records that stay, spread over them
// (fewer once `budgetSeconds` of searching is spent or `going` is cleared).
FinalSearchForecast forecastFinalSearches(const std::vector<KeptCandidate>& kept, const EvaluationParams& params,
                                          const std::atomic<bool>& going, int samples = 256,
                                          double budgetSeconds = 0.2);

}  // namespace bexorel
