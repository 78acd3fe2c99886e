// SPDX-License-Identifier: GPL-3.0-or-later
#include "check/fan_histograms.h"

#include <cmath>

namespace bexorel {
namespace {

// The shares of the paths at the fan's five points.
constexpr long double kFanShares[5] = {0.05L, 0.25L, 0.5L, 0.75L, 0.95L};

// The point of share k of N paths in bin b, with `below` paths in the bins
// under b and c in b: on a straight line within the bin, the last bin's
// lower edge.
long double pointInBin(const FanBins& bins, int k, long double N, int b, std::int64_t below, std::int64_t c)
{
    if (b == bins.count - 1) return bins.lower(b);
    const long double frac = c > 0 ? (kFanShares[k] * N - static_cast<long double>(below)) / static_cast<long double>(c) : 0;
    return bins.lower(b) + frac * (bins.lower(b + 1) - bins.lower(b));
}

}  // namespace

// The 5, 25, 50, 75 and 95 % points of one round's histogram. A point lies
// in the first bin b where the count up to b reaches its share; the bins
// outside lo .. hi are found by bisection over the sums of ended, those
// within by a walk, so that the work follows the bins counted in.
FanPoint fanPoint(int round, const RoundHistogram& h, const FanBins& bins, std::uint64_t paths)
{
    long double points[5] = {};
    const long double N = static_cast<long double>(paths);
    // A whole count reaches a share of N exactly when it reaches the share
    // rounded up: the tests below are the same in integers.
    std::int64_t needed[5];
    for (int i = 0; i < 5; ++i) needed[i] = static_cast<std::int64_t>(ceill(kFanShares[i] * N));
    int k = 0;
    // Point k in bin b, with `below` paths in the bins under b and c in b.
    const auto place = [&](int b, std::int64_t below, std::int64_t c) {
        points[k] = pointInBin(bins, k, N, b, below, c);
        ++k;
    };
    const int lo = h.lo <= h.hi ? h.lo : bins.count;
    const int hi = h.lo <= h.hi ? h.hi : bins.count - 1;
    const auto first = h.before.begin();
    // Below lo: the count up to b is before[b + 1].
    while (k < 5 && needed[k] <= h.before[static_cast<std::size_t>(lo)]) {
        const int b = static_cast<int>(std::lower_bound(first + 1, first + lo + 1, needed[k]) - first) - 1;
        place(b, h.before[static_cast<std::size_t>(b)], h.ended[static_cast<std::size_t>(b)]);
    }
    std::int64_t upTo = h.before[static_cast<std::size_t>(lo)];
    for (int b = lo; b <= hi && k < 5; ++b) {
        const std::int64_t c = h.counts[static_cast<std::size_t>(b)];
        while (k < 5 && upTo + c >= needed[k]) place(b, upTo, c);
        upTo += c;
    }
    // Above hi: the count up to b is before[b + 1] and what lo .. hi holds
    // beyond ended there.
    const std::int64_t extra = upTo - h.before[static_cast<std::size_t>(hi) + 1];
    while (k < 5) {
        const auto at = std::lower_bound(first + hi + 2, h.before.end(), needed[k] - extra);
        if (at == h.before.end()) break;
        const int b = static_cast<int>(at - first) - 1;
        place(b, h.before[static_cast<std::size_t>(b)] + extra, h.ended[static_cast<std::size_t>(b)]);
    }
    return {round, points[0], points[1], points[2], points[3], points[4]};
}

// before[b]: the sum of ended[0 .. b - 1], for b = 0 .. ended.size().
void sumsBelow(const std::vector<std::int64_t>& ended, std::vector<std::int64_t>& before)
{
    before.resize(ended.size() + 1);
    before[0] = 0;
    for (std::size_t b = 0; b < ended.size(); ++b) before[b + 1] = before[b] + ended[b];
}

// Adds a path that ended to the counts that keep it, and to their sums below.
void keepEnded(int bin, std::vector<std::int64_t>& ended, std::vector<std::int64_t>& before)
{
    ++ended[static_cast<std::size_t>(bin)];
    for (std::size_t b = static_cast<std::size_t>(bin) + 1; b < before.size(); ++b) ++before[b];
}

// fanPoint of a round whose histogram is `ended` and the bins `few` of a
// few more paths (ascending, repeats kept): the same points, from the same
// counts, found by bisection over the count up to a bin, so that the work
// does not follow the bins between the few.
FanPoint fanPointOfFew(int round, const std::vector<std::int64_t>& ended, const std::vector<std::int64_t>& before,
                       const std::vector<int>& few, const FanBins& bins, std::uint64_t paths)
{
    long double points[5] = {};
    const long double N = static_cast<long double>(paths);
    // The paths in bins 0 .. b.
    const auto upTo = [&](int b) {
        const auto inFew = std::upper_bound(few.begin(), few.end(), b) - few.begin();
        return before[static_cast<std::size_t>(b) + 1] + static_cast<std::int64_t>(inFew);
    };
    for (int k = 0; k < 5; ++k) {
        const auto needed = static_cast<std::int64_t>(ceill(kFanShares[k] * N));
        int lo = 0, hi = bins.count - 1;
        if (upTo(hi) < needed) break;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (upTo(mid) >= needed) {
                hi = mid;
            } else {
                lo = mid + 1;
            }
        }
        const int b = lo;
        const std::int64_t below = b > 0 ? upTo(b - 1) : 0;
        const auto same = std::equal_range(few.begin(), few.end(), b);
        const std::int64_t c = ended[static_cast<std::size_t>(b)] + static_cast<std::int64_t>(same.second - same.first);
        points[k] = pointInBin(bins, k, N, b, below, c);
    }
    return {round, points[0], points[1], points[2], points[3], points[4]};
}

FanHistograms::FanHistograms(const FanBins& bins, unsigned threads, std::uint64_t paths, std::size_t frozenPaths,
                             int horizon, long double fund)
    : bins_(bins), paths_(paths), horizon_(horizon), windows_(threads)
{
    const auto count = static_cast<std::size_t>(bins_.count);
    for (FanWindow& w : windows_) {
        w.reset(count);
        w.roundCounts.assign(count, 0);
        w.kept.assign(count, 0);
        w.taken.assign(threads, 0);
        w.frozen.reserve(frozenPaths);
    }
    ended_.assign(count, 0);
    endedBelow_.assign(count + 1, 0);
    points_.resize(static_cast<std::size_t>(horizon) + 1);
    points_[0] = {0, fund, fund, fund, fund, fund};
}

bool FanHistograms::failed() const
{
    for (const FanWindow& w : windows_)
        if (w.failed) return true;
    return false;
}

void FanHistograms::prepare(unsigned active, int from)
{
    int lo = std::numeric_limits<int>::max(), hi = -1;
    for (std::size_t t = 0; t < std::min<std::size_t>(active, windows_.size()); ++t) {
        lo = std::min(lo, windows_[t].lo);
        hi = std::max(hi, windows_[t].hi);
        for (const Frozen& f : windows_[t].frozen) {
            lo = std::min(lo, f.bin);
            hi = std::max(hi, f.bin);
        }
    }
    mergeLo_ = lo;
    mergeHi_ = hi;
    sumsBelow(ended_, endedBelow_);
    nextRound_.store(from + 1);
}

void FanHistograms::mergeRounds(unsigned t, unsigned active, int from, int to)
{
    FanWindow* w = &windows_[t];
    const std::size_t nb = static_cast<std::size_t>(bins_.count);
    const RoundHistogram h{w->roundCounts.data(), mergeLo_, mergeHi_, ended_, endedBelow_};
    std::fill_n(w->taken.begin(), active, 0);
    // A thread merges its rounds in their order: a path that ended in the
    // window is added once, from the round on which it keeps its bin; those
    // bins lie within mergeLo_ .. mergeHi_.
    for (int n = nextRound_.fetch_add(1); n <= to; n = nextRound_.fetch_add(1)) {
        for (unsigned o = 0; o < active; ++o) {
            const std::vector<Frozen>& f = windows_[o].frozen;
            std::size_t& k = w->taken[o];
            for (; k < f.size() && f[k].from <= n; ++k) ++w->kept[static_cast<std::size_t>(f[k].bin)];
        }
        const std::size_t row = static_cast<std::size_t>(n - from - 1) * nb;
        for (int b = mergeLo_; b <= mergeHi_; ++b) {
            const auto i = static_cast<std::size_t>(b);
            std::int64_t c = ended_[i] + w->kept[i];
            for (unsigned o = 0; o < active; ++o) c += windows_[o].counts[row + i];
            w->roundCounts[i] = c;
        }
        points_[static_cast<std::size_t>(n)] = fanPoint(n, h, bins_, paths_);
    }
    for (unsigned o = 0; o < active; ++o)
        for (std::size_t k = 0; k < w->taken[o]; ++k) w->kept[static_cast<std::size_t>(windows_[o].frozen[k].bin)] = 0;
}

std::uint64_t FanHistograms::keepEndedIn(unsigned active)
{
    std::uint64_t count = 0;
    for (std::size_t t = 0; t < std::min<std::size_t>(active, windows_.size()); ++t) {
        for (const Frozen& f : windows_[t].frozen) ++ended_[static_cast<std::size_t>(f.bin)];
        count += windows_[t].frozen.size();
    }
    return count;
}

void FanHistograms::keepLast(int from)
{
    sumsBelow(ended_, endedBelow_);
    const FanPoint last = fanPoint(from + 1, RoundHistogram{nullptr, 0, -1, ended_, endedBelow_}, bins_, paths_);
    for (int n = from + 1; n <= horizon_; ++n) {
        points_[static_cast<std::size_t>(n)] = last;
        points_[static_cast<std::size_t>(n)].round = n;
    }
}

}  // namespace bexorel
