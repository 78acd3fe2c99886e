// SPDX-License-Identifier: GPL-3.0-or-later
// The fan of a simulation: for every round, the 5, 25, 50, 75 and 95 %
// points of the fund over all paths, read from a histogram of the fund with
// 128 bins to each doubling (a bin is 0.4 to 0.8 % wide), on a straight line
// within a bin. The rounds are taken in windows of kWindowRounds: each
// thread counts its paths of a window in histograms of its own, and the
// threads then merge them round by round. Every count is a whole number, so
// the points do not depend on which thread counted which path.
#pragma once

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "check/check_types.h"

namespace bexorel {

constexpr int kWindowRounds = 256;
constexpr int kBinShift = 52 - 7;  // 2^7 bins to each doubling of a double

// The fan's bins: 0 below the low edge, then one for each value of the top
// bits of the fund as a double, the last one from the high edge up.
struct FanBins {
    std::uint64_t keyLow = 0;
    int count = 2;

    FanBins() = default;
    FanBins(long double low, long double high)
    {
        keyLow = std::bit_cast<std::uint64_t>(static_cast<double>(low)) >> kBinShift;
        const std::uint64_t keyHigh = std::bit_cast<std::uint64_t>(static_cast<double>(high)) >> kBinShift;
        count = static_cast<int>(keyHigh - keyLow) + 3;
    }
    int bin(double fund) const
    {
        if (!(fund > 0)) return 0;
        const std::uint64_t key = std::bit_cast<std::uint64_t>(fund) >> kBinShift;
        if (key < keyLow) return 0;
        const std::uint64_t b = key - keyLow + 1;
        return b >= static_cast<std::uint64_t>(count - 1) ? count - 1 : static_cast<int>(b);
    }
    long double lower(int b) const
    {
        if (b <= 0) return 0;
        return std::bit_cast<double>((keyLow + static_cast<std::uint64_t>(b) - 1) << kBinShift);
    }
};

// A path that keeps its fund's bin from round `from` on.
struct Frozen {
    int from = 0;
    int bin = 0;
};

// A thread's histograms of one window: counts[i] of round from + 1 + i, the
// paths that ended in it and the bins they keep. Each on lines of its own:
// a thread writes its bounds and list as it runs while its neighbour reads
// its own histograms' address.
struct alignas(128) FanWindow {
    // Zeroed by the system, so that only the pages of the bins counted in
    // are ever touched, and first by the thread that counts in them.
    std::unique_ptr<std::int32_t[], decltype(&std::free)> counts{nullptr, &std::free};
    std::size_t bins = 0;
    std::vector<Frozen> frozen;
    std::vector<std::int64_t> roundCounts;  // one round of all threads, as merged
    // While merging: the paths of the others' lists that ended by the round
    // merged (the lists in the order of rounds), and the bins they keep.
    std::vector<std::size_t> taken;
    std::vector<std::int64_t> kept;
    // The bins counted in since the last clear, in every round of the
    // window; all others hold 0.
    int lo = std::numeric_limits<int>::max(), hi = -1;
    bool failed = false;  // memory ran out for the list of paths that ended
    void reset(std::size_t binCount)
    {
        bins = binCount;
        counts.reset(static_cast<std::int32_t*>(std::calloc(static_cast<std::size_t>(kWindowRounds) * bins, sizeof(std::int32_t))));
        if (!counts) throw std::bad_alloc();
        lo = std::numeric_limits<int>::max();
        hi = -1;
    }
    void cover(int binLo, int binHi)
    {
        lo = std::min(lo, binLo);
        hi = std::max(hi, binHi);
    }
    void clear()
    {
        if (lo <= hi)
            for (std::size_t r = 0; r < static_cast<std::size_t>(kWindowRounds); ++r)
                std::fill_n(counts.get() + r * bins + static_cast<std::size_t>(lo), hi - lo + 1, 0);
        lo = std::numeric_limits<int>::max();
        hi = -1;
        frozen.clear();
    }
    // The paths that ended in the window, in the order of the rounds from
    // which they keep their bins.
    void sortFrozen()
    {
        std::sort(frozen.begin(), frozen.end(), [](const Frozen& a, const Frozen& b) { return a.from < b.from; });
    }
    void freeze(int from, int bin)
    {
        try {
            frozen.push_back({from, bin});
        } catch (const std::bad_alloc&) {
            failed = true;
        }
    }
};

// One round's histogram of all paths: counts[b] for the bins lo .. hi,
// ended[b] (the paths that ended before) for every other bin; before[b] is
// the sum of ended below b, b = 0 .. the bins. lo > hi: ended alone.
struct RoundHistogram {
    const std::int64_t* counts = nullptr;
    int lo = 0, hi = -1;
    const std::vector<std::int64_t>& ended;
    const std::vector<std::int64_t>& before;
};

// The 5, 25, 50, 75 and 95 % points of one round's histogram.
FanPoint fanPoint(int round, const RoundHistogram& h, const FanBins& bins, std::uint64_t paths);

// fanPoint of a round whose histogram is `ended` and the bins `few` of a
// few more paths (ascending, repeats kept).
FanPoint fanPointOfFew(int round, const std::vector<std::int64_t>& ended, const std::vector<std::int64_t>& before,
                       const std::vector<int>& few, const FanBins& bins, std::uint64_t paths);

// before[b]: the sum of ended[0 .. b - 1], for b = 0 .. ended.size().
void sumsBelow(const std::vector<std::int64_t>& ended, std::vector<std::int64_t>& before);

// Adds a path that ended to the counts that keep it, and to their sums below.
void keepEnded(int bin, std::vector<std::int64_t>& ended, std::vector<std::int64_t>& before);

// The fan of all paths: a window of histograms for each thread, the paths
// that ended before the window by the bin they keep, and the points of
// rounds 0 .. horizon.
class FanHistograms {
public:
    // frozenPaths: the paths each thread's list of ended paths holds at first.
    FanHistograms(const FanBins& bins, unsigned threads, std::uint64_t paths, std::size_t frozenPaths, int horizon,
                  long double fund);

    FanWindow& window(unsigned t) { return windows_[t]; }
    bool failed() const;

    // Once the first `active` threads have run a window from round `from`,
    // on one thread: the bins whose counts can differ from the paths that
    // ended before it.
    void prepare(unsigned active, int from);
    // Run by each of the `active` threads at once: the window's rounds,
    // from + 1 .. to, taken one by one in their order.
    void mergeRounds(unsigned t, unsigned active, int from, int to);
    // After the merge, on one thread: the paths that ended in the window
    // join those that ended before; returns how many they are.
    std::uint64_t keepEndedIn(unsigned active);
    // Every path has ended by round from: the later rounds keep the last
    // histogram.
    void keepLast(int from);

    std::uint64_t paths() const { return paths_; }
    std::vector<std::int64_t>& ended() { return ended_; }
    std::vector<std::int64_t>& endedBelow() { return endedBelow_; }
    std::vector<FanPoint>& points() { return points_; }

private:
    FanBins bins_;
    std::uint64_t paths_;
    int horizon_;
    std::vector<FanWindow> windows_;
    std::vector<std::int64_t> ended_;       // the paths that ended before the window, by the bin they keep
    std::vector<std::int64_t> endedBelow_;  // their sums below each bin
    std::vector<FanPoint> points_;
    // The merge of a window: only the bins some thread counted in, or that
    // a path which ended in the window keeps, differ from the paths that
    // ended before it. The rounds go to the threads one by one.
    int mergeLo_ = 0, mergeHi_ = -1;
    std::atomic<int> nextRound_{0};
};

}  // namespace bexorel
