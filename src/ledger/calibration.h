// SPDX-License-Identifier: GPL-3.0-or-later
// How good the Fair odds have been: the settled events that are not void,
// their Fair probabilities (1 / Fair) against what happened.
#pragma once

#include <string>
#include <vector>

namespace bexorel {

// One settled event: its probabilities and whether it won.
struct SettledEvent {
    double fairProb = 0;  // 1 / Fair
    double lineProb = 0;  // 1 / Line, the bookmaker's implied probability
    bool won = false;
};

// Below this many settled events the calibration says nothing: the 95 %
// interval of the factor is then wider than ±0.35 even at even odds, and a
// plan's break-even factor lies some 0.03 to 0.10 below 1.
constexpr int kFewestEventsToTell = 30;

// Events of one bin of Fair probability, [low, high).
struct CalibrationBin {
    double low = 0, high = 0;
    int count = 0;
    double predicted = 0;  // mean Fair probability
    double observed = 0;   // share won
    double observedLow = 0, observedHigh = 0;  // Wilson's 95 % interval of the share
};

struct Calibration {
    int count = 0;
    int won = 0;
    double meanFair = 0;   // mean Fair probability
    double shareWon = 0;
    double brierFair = 0;  // mean (p - won)^2 of the Fair probabilities
    double brierLine = 0;  // the same of 1 / Line
    std::vector<CalibrationBin> bins;  // ten bins of width 0.1, those that hold events
    // The factor f that makes outcomes ~ Bernoulli(f p) most likely, f in
    // (0, 1 / max p], and its 95 % likelihood-ratio interval (the f whose
    // log-likelihood is within 3.8415 / 2 of the highest).
    double factor = 0, factorLow = 0, factorHigh = 0;
    bool enough = false;  // count >= kFewestEventsToTell
};

Calibration calibrate(const std::vector<SettledEvent>& events);

// Wilson's 95 % interval of a share of k in n.
void wilsonInterval(int k, int n, double& low, double& high);

// The sentence that sets the factor beside the plan's break-even factor
// (below 0: the plan does not grow or was not checked).
std::string calibrationSentence(const Calibration& c, double breakEvenFactor);

}  // namespace bexorel
