// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/time_left.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bexorel {

namespace {

// The smoothed end follows the newest one with a time constant of this
// share of the run's time so far, at most kSmoothingSeconds.
constexpr double kSmoothingShare = 0.1;
constexpr double kSmoothingSeconds = 2;

}  // namespace

ProgressEstimate SmoothedEstimate::next(double elapsed, double share)
{
    ProgressEstimate e;
    if (share < 0) return e;
    e.share = std::min(share, 1.0);
    if (from_ < 0) {
        if (share > 0) {
            from_ = elapsed;
            shareFrom_ = share;
        }
        lastShare_ = share;
        return e;
    }
    if (!(share > shareFrom_)) return e;
    double end = elapsed + (elapsed - from_) * std::max(1 - share, 0.0) / (share - shareFrom_);
    // While the share stands still (a long variant, or one that a parallel
    // run commits only with a long batch), nothing new is known of the
    // rate: the end stays where it was, until that time has passed.
    if (share == lastShare_ && share < 1 && end_ > elapsed) end = end_;
    lastShare_ = share;
    if (end_ < 0) {
        end_ = end;
    } else {
        const double tau = std::min(kSmoothingSeconds, kSmoothingShare * elapsed);
        end_ += (1 - std::exp(-(elapsed - lastAt_) / tau)) * (end - end_);
    }
    lastAt_ = elapsed;
    e.secondsLeft = std::max(end_, elapsed) - elapsed;
    return e;
}

std::string timeLeftText(double seconds)
{
    char text[64];
    if (std::lround(seconds) < 58) {
        // Whole seconds under ten, then steps of five.
        long s = std::lround(seconds);
        if (s >= 10) s = (s + 2) / 5 * 5;
        if (s < 1) s = 1;
        std::snprintf(text, sizeof text, "about %ld s left", s);
    } else {
        const long minutes = std::max(1L, std::lround(seconds / 60));
        std::snprintf(text, sizeof text, "about %ld min left", minutes);
    }
    return text;
}

}  // namespace bexorel
