// SPDX-License-Identifier: GPL-3.0-or-later
// The time left of a run from the share of its work done, and its text.
#pragma once

#include <string>

namespace bexorel {

// The share done and the seconds left; negative: not known yet.
struct ProgressEstimate {
    double share = -1;
    double secondsLeft = -1;
};

// The estimates of one stage of a run, reading after reading: the share
// as given, and the time left at the plain rate since the first reading
// whose share was above 0 (the start of a parallel run has work in flight
// that is not counted yet). The end of the stage follows the newest
// estimate with a time constant of a tenth of the run so far (at most 2 s),
// however often it is read; while the share stands still the end stays.
class SmoothedEstimate {
public:
    // `elapsed`: seconds since the run began; `share`: of the stage, done
    // (negative: not known yet).
    ProgressEstimate next(double elapsed, double share);

private:
    double from_ = -1;  // seconds; the share then
    double shareFrom_ = 0;
    double end_ = -1;        // seconds from the start, smoothed
    double lastAt_ = 0;      // the previous reading
    double lastShare_ = -1;  // the share then
};

// The text of the time left: "about 40 s left", "about 3 min left".
std::string timeLeftText(double seconds);

}  // namespace bexorel
