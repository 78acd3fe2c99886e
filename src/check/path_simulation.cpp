// SPDX-License-Identifier: GPL-3.0-or-later
#include "check/path_simulation.h"

#include <algorithm>
#include <array>
#include <barrier>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

#include "check/block_shares.h"
#include "check/path_draws.h"
#include "check/path_estimates.h"
#include "check/path_state.h"

namespace bexorel {
namespace {

constexpr int kWindowRounds = 256;
constexpr std::uint64_t kBlocksReported = 8;
constexpr std::uint64_t kTailPaths = 256;  // paths alive for each thread that keeps simulating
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

// What a path of one plan tells of the same path under the other rule and
// with lower probabilities (PathPieces with bothRules and lessLikely).
struct PathSide {
    PathState stopped;      // as stop ends it; Alive while it has not met the minimum
    PathState diverged;     // at the start of round divergedFrom + 1
    int divergedFrom = -1;  // -1: no round where the lower probabilities part from it
};

// The plan prepared for the loop over rounds.
struct Stepper {
    std::vector<std::uint64_t> thresholds;  // a group wins when its word is below
    std::vector<std::uint64_t> lessThresholds;  // those of the lower probabilities, when followed
    RoundStakes stakes;
    double target = 0, half = 0;
    std::uint64_t seed = 0;
    int horizon = 0;
    std::size_t groups = 0;
    FanBins bins;

    // The draws of a path from round from + 1 on.
    PathDraws drawsFrom(std::uint64_t path, int from) const
    {
        return PathDraws(seed, path, static_cast<std::uint64_t>(from) * groups);
    }

    // Rounds from + 1 .. to of a path that is alive after round from.
    // With a side given (and raise), the path's state as it would end under
    // stop is copied there when a stake first falls below the minimum: up to
    // that round both rules run the same path. With lessThresholds too, its
    // state at the start of the first round in which a group wins that would
    // lose with the lower probabilities: up to that round the path with them
    // is the same path.
    void advance(PathState& s, std::uint64_t path, int from, int to, FanWindow* window,
                 PathSide* side = nullptr) const
    {
        PathDraws draws = drawsFrom(path, from);
        advance(s, draws, from, to, window, side);
    }

    // The same with the path's draws as they stand after round from.
    void advance(PathState& s, PathDraws& draws, int from, int to, FanWindow* window,
                 PathSide* side = nullptr) const
    {
        switch (groups) {
        case 1:
            return advanceFor<1>(s, draws, from, to, window, side);
        case 2:
            return advanceFor<2>(s, draws, from, to, window, side);
        case 3:
            return advanceFor<3>(s, draws, from, to, window, side);
        default:
            return advanceFor<0>(s, draws, from, to, window, side);
        }
    }

    // G: the number of groups known when the code is built, 0 for any.
    template <std::size_t G>
    void advanceFor(PathState& s, PathDraws& draws, int from, int to, FanWindow* window, PathSide* side) const
    {
        const std::size_t groups = G > 0 ? G : this->groups;
        double fund = s.fund;
        // The bins this path counts in, kept here so that they stay in
        // registers beside the stores of the counts.
        int binLo = std::numeric_limits<int>::max(), binHi = -1;
        // The histograms' address, read once rather than from the window at
        // every round.
        std::int32_t* const counts = window ? window->counts.get() : nullptr;
        // Whether the round where the lower probabilities part is still to
        // be found, held here rather than read through side every group.
        bool watch = side && side->divergedFrom < 0 && !lessThresholds.empty();
        const std::uint64_t* const less = lessThresholds.data();
        for (int n = from + 1; n <= to; ++n) {
            // The round's outcomes, and whether a group wins that would lose
            // with the lower probabilities.
            std::uint32_t wins = 0;
            bool parts = false;
            for (std::size_t g = 0; g < groups; ++g) {
                const std::uint64_t word = draws.next();
                const bool win = word < thresholds[g];
                wins |= static_cast<std::uint32_t>(win) << g;
                parts = parts || (watch && win && word >= less[g]);
            }
            const RealStep step = realStep(stakes, fund, wins, groups);
            if (step.belowMinimum) {
                if (side && !s.metMinimum) {
                    side->stopped = s;
                    side->stopped.fund = fund;
                    side->stopped.metMinimum = true;
                    end(side->stopped, n - 1, PathEnd::Minimum);
                }
                s.metMinimum = true;
                if (step.stopped) {
                    s.fund = fund;
                    end(s, n - 1, PathEnd::Minimum);
                    if (window) {
                        window->freeze(n, bins.bin(fund));
                        window->cover(binLo, binHi);
                    }
                    return;
                }
            }
            if (parts) {
                side->diverged = s;
                side->diverged.fund = fund;
                side->divergedFrom = n - 1;
                watch = false;
            }
            fund = step.fund;
            if (fund > s.peak) {
                s.peak = fund;
                s.fallLevel = fund * (1 - static_cast<double>(s.largestFall));
            } else if (fund < s.fallLevel) {
                s.largestFall = static_cast<float>(1 - fund / s.peak);
                s.fallLevel = s.peak * (1 - static_cast<double>(s.largestFall));
            }
            if (fund < half) s.fellBelowHalf = true;
            if (window) {
                const int b = bins.bin(fund);
                ++counts[index(from, n) + static_cast<std::size_t>(b)];
                binLo = std::min(binLo, b);
                binHi = std::max(binHi, b);
            }
            if (fund >= target) {
                s.fund = fund;
                end(s, n, PathEnd::Target);
                if (window) {
                    window->freeze(n + 1, bins.bin(fund));
                    window->cover(binLo, binHi);
                }
                return;
            }
        }
        s.fund = fund;
        if (window) window->cover(binLo, binHi);
        if (to == horizon) end(s, horizon, PathEnd::Horizon);
    }

    std::size_t index(int from, int n) const
    {
        return static_cast<std::size_t>(n - from - 1) * static_cast<std::size_t>(bins.count);
    }

    static void end(PathState& s, int round, PathEnd how)
    {
        s.end = how;
        s.endRound = round;
    }
};

Stepper makeStepper(const RealPlan& plan, const CheckRun& run, const SimulationSetup& setup)
{
    Stepper st;
    st.stakes = roundStakes(plan, run.minStake, setup.stakeUnit, setup.atMinimum);
    st.target = static_cast<double>(run.target);
    st.half = static_cast<double>(run.fund / 2);
    st.seed = setup.seed;
    st.horizon = setup.horizon;
    st.groups = plan.groups.size();
    long double bestOdds = 1;
    for (const RealGroup& g : plan.groups) {
        st.thresholds.push_back(static_cast<std::uint64_t>(ldexpl(g.winProb, 64)));
        bestOdds = std::max(bestOdds, g.odds);
    }
    if (setup.fan) {
        const long double high = run.target * std::max(bestOdds, static_cast<long double>(st.groups) + 1);
        st.bins = FanBins(std::min(setup.stakeUnit, run.fund), high);
    }
    return st;
}

// One round's histogram of all paths: counts[b] for the bins lo .. hi,
// ended[b] (the paths that ended before) for every other bin; before[b] is
// the sum of ended below b, b = 0 .. the bins. lo > hi: ended alone.
struct RoundHistogram {
    const std::int64_t* counts = nullptr;
    int lo = 0, hi = -1;
    const std::vector<std::int64_t>& ended;
    const std::vector<std::int64_t>& before;
};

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

// The last few paths, run by one thread one round at a time: a round's
// points come from the paths that ended and the few alive ones, so that the
// work of a round follows the paths left rather than the bins that a window
// of rounds would cover. The paths draw and step exactly as in a window,
// and a round's histogram is the same, so the points are too.
struct Tail {
    const Stepper& st;
    std::vector<PathState>& states;
    std::uint64_t paths;
    std::vector<std::int64_t>& ended;   // the paths that ended before, by the bin they keep
    std::vector<std::int64_t>& before;  // their sums below each bin
    std::vector<FanPoint>& fan;

    // Rounds from + 1 .. horizon of the paths `alive`, which are alive after
    // round from; units(work) after each stretch, with the work done since
    // the last (simulationWork). False when stopped.
    bool run(std::vector<std::uint64_t> alive, int from, const std::atomic<bool>* stop,
             const std::function<void(std::uint64_t)>& units)
    {
        const int horizon = st.horizon;
        std::vector<PathDraws> draws;
        draws.reserve(alive.size());
        for (const std::uint64_t i : alive) draws.push_back(st.drawsFrom(i, from));
        std::vector<int> few, reached;
        int n = from;
        int reported = from;
        std::uint64_t work = 0;
        while (n < horizon && !alive.empty()) {
            if (stop && stop->load()) return false;
            ++n;
            few.clear();
            std::size_t kept = 0;
            for (std::size_t j = 0; j < alive.size(); ++j) {
                PathState& s = states[alive[j]];
                st.advance(s, draws[j], n - 1, n, nullptr);
                work += s.end == PathEnd::Alive ? 1 : static_cast<std::uint64_t>(horizon - n + 1);
                const int b = st.bins.bin(s.fund);
                if (s.end == PathEnd::Minimum) {
                    // It stopped before the round and keeps its bin from it on.
                    keepEnded(b, ended, before);
                    continue;
                }
                few.push_back(b);
                if (s.end == PathEnd::Target) {
                    // Counted in this round, kept from the next on.
                    reached.push_back(b);
                    continue;
                }
                alive[kept] = alive[j];
                draws[kept] = draws[j];
                ++kept;
            }
            alive.resize(kept);
            draws.erase(draws.begin() + static_cast<std::ptrdiff_t>(kept), draws.end());
            std::sort(few.begin(), few.end());
            fan[static_cast<std::size_t>(n)] = fanPointOfFew(n, ended, before, few, st.bins, paths);
            for (const int b : reached) keepEnded(b, ended, before);
            reached.clear();
            if (n - reported >= kWindowRounds) {
                reported = n;
                units(work);
                work = 0;
            }
        }
        if (n < horizon) {
            // Every path has ended: the later rounds keep the last histogram.
            const FanPoint last = fanPointOfFew(n + 1, ended, before, {}, st.bins, paths);
            for (int r = n + 1; r <= horizon; ++r) {
                fan[static_cast<std::size_t>(r)] = last;
                fan[static_cast<std::size_t>(r)].round = r;
            }
        }
        units(work);
        return true;
    }
};

}  // namespace

std::uint64_t simulationWork(const SimulationSetup& setup)
{
    return setup.paths * static_cast<std::uint64_t>(std::max(setup.horizon, 1));
}

SimulationOutput simulatePaths(const RealPlan& plan, const CheckRun& run, const SimulationSetup& setup,
                               const std::function<void(std::uint64_t)>& done, const std::atomic<bool>* stop)
{
    const Stepper st = makeStepper(plan, run, setup);
    const std::uint64_t paths = setup.paths;
    const std::uint64_t blocks = (paths + kBlockPaths - 1) / kBlockPaths;
    const int horizon = setup.horizon;
    const int window = setup.fan ? kWindowRounds : std::max(horizon, 1);
    const unsigned threads = static_cast<unsigned>(std::max<std::uint64_t>(1, std::min<std::uint64_t>(setup.threads, blocks)));

    std::vector<PathState> states = startingStates(run, paths);
    std::vector<FanWindow> windows(setup.fan ? threads : 0);
    for (FanWindow& w : windows) {
        w.reset(static_cast<std::size_t>(st.bins.count));
        w.roundCounts.assign(static_cast<std::size_t>(st.bins.count), 0);
        w.kept.assign(static_cast<std::size_t>(st.bins.count), 0);
        w.taken.assign(threads, 0);
        w.frozen.reserve(paths / threads + kBlockPaths);
    }
    std::vector<std::int64_t> ended(setup.fan ? static_cast<std::size_t>(st.bins.count) : 0, 0);
    std::vector<std::int64_t> endedBelow(ended.size() + 1, 0);

    SimulationOutput out;
    if (setup.fan) {
        out.fan.resize(static_cast<std::size_t>(horizon) + 1);
        out.fan[0] = {0, run.fund, run.fund, run.fund, run.fund, run.fund};
    }

    // The blocks that still hold a path alive, in their order; a window
    // runs only those.
    std::vector<std::uint64_t> live(blocks);
    for (std::uint64_t b = 0; b < blocks; ++b) live[b] = b;
    std::vector<std::uint8_t> blockAlive(blocks, 1);
    std::size_t liveCount = live.size();
    BlockShares shares(threads);
    std::atomic<std::uint64_t> pending{0};  // units done and not yet reported
    // stopped is written only between windows, when every thread waits.
    bool stopped = false;
    std::mutex doneMutex;
    int from = 0;
    unsigned active = 1;
    std::uint64_t alive = paths;
    // The merge of a window: only the bins some thread counted in, or that a
    // path which ended in the window keeps, differ from the paths that ended
    // before it. The rounds go to the threads one by one.
    int mergeLo = 0, mergeHi = -1;
    std::atomic<int> nextRound{0};
    auto beforeMerge = [&]() noexcept {
        int lo = std::numeric_limits<int>::max(), hi = -1;
        for (std::size_t t = 0; t < std::min<std::size_t>(active, windows.size()); ++t) {
            lo = std::min(lo, windows[t].lo);
            hi = std::max(hi, windows[t].hi);
            for (const Frozen& f : windows[t].frozen) {
                lo = std::min(lo, f.bin);
                hi = std::max(hi, f.bin);
            }
        }
        mergeLo = lo;
        mergeHi = hi;
        sumsBelow(ended, endedBelow);
        nextRound.store(from + 1);
    };
    auto afterMerge = [&]() noexcept {
        for (std::size_t t = 0; t < std::min<std::size_t>(active, windows.size()); ++t) {
            for (const Frozen& f : windows[t].frozen) ++ended[static_cast<std::size_t>(f.bin)];
            alive -= windows[t].frozen.size();
        }
        from += window;
        // The last windows hold few paths: fewer threads wait for each other
        // and fewer histograms are merged; the counts stay the same.
        active = static_cast<unsigned>(std::min<std::uint64_t>(active, std::max<std::uint64_t>(1, alive / kTailPaths)));
        if (setup.fan && alive == 0 && from < horizon) {
            // Every path has ended: the later rounds keep the last histogram.
            sumsBelow(ended, endedBelow);
            const FanPoint last = fanPoint(from + 1, RoundHistogram{nullptr, 0, -1, ended, endedBelow}, st.bins, paths);
            for (int n = from + 1; n <= horizon; ++n) {
                out.fan[static_cast<std::size_t>(n)] = last;
                out.fan[static_cast<std::size_t>(n)].round = n;
            }
            from = horizon;
        }
        liveCount = static_cast<std::size_t>(
            std::remove_if(live.begin(), live.begin() + static_cast<std::ptrdiff_t>(liveCount),
                           [&blockAlive](std::uint64_t b) { return blockAlive[b] == 0; }) -
            live.begin());
        shares.share(live, liveCount, blocks, active);
        if (stop && stop->load()) stopped = true;
        for (const FanWindow& w : windows)
            if (w.failed) stopped = true;
    };
    // Units done; they wait for whichever thread finds the report free.
    const auto report = [&](std::uint64_t units) {
        if (!done || units == 0) return;
        pending.fetch_add(units);
        std::unique_lock<std::mutex> lock(doneMutex, std::try_to_lock);
        if (lock.owns_lock()) {
            const std::uint64_t u = pending.exchange(0);
            if (u > 0) done(u);
        }
    };
    bool tailStopped = false;
    // The last paths alive, on the caller's thread alone.
    auto runTail = [&]() {
        std::vector<std::uint64_t> last;
        for (std::size_t k = 0; k < liveCount; ++k) {
            const std::uint64_t b = live[k];
            for (std::uint64_t i = b * kBlockPaths; i < std::min(paths, (b + 1) * kBlockPaths); ++i)
                if (states[i].end == PathEnd::Alive) last.push_back(i);
        }
        Tail tail{st, states, paths, ended, endedBelow, out.fan};
        sumsBelow(ended, endedBelow);
        return tail.run(std::move(last), from, stop, report);
    };
    std::optional<std::barrier<decltype(beforeMerge)>> simulated;
    std::optional<std::barrier<decltype(afterMerge)>> merged;
    std::atomic<int> go{0};
    std::exception_ptr figuresFailed;

    auto work = [&](unsigned t) {
        go.wait(0);
        FanWindow* w = setup.fan ? &windows[t] : nullptr;
        while (from < horizon && !stopped) {
            if (t >= active) {
                // Left out from now on: the histograms count nothing.
                if (w) w->clear();
                simulated->arrive_and_drop();
                merged->arrive_and_drop();
                break;
            }
            if (w && t == 0 && active == 1 && alive <= setup.roundByRoundPaths) {
                // The others have left or leave now; they read no more than
                // from, stopped and active, which the tail leaves as they are.
                tailStopped = !runTail();
                break;
            }
            const int to = std::min(from + window, horizon);
            if (w) w->clear();
            unsigned helping = 0;
            std::uint64_t blocksRun = 0;
            // The work of a path is its rounds to the horizon: those it ran,
            // and, once it has ended, those it will not run.
            std::uint64_t work = 0;
            for (;;) {
                std::uint64_t b = 0;
                if ((stop && stop->load()) || (w && w->failed) || !shares.next(t, helping, b)) break;
                const std::uint64_t last = std::min(paths, (b + 1) * kBlockPaths);
                bool any = false;
                for (std::uint64_t i = b * kBlockPaths; i < last; ++i) {
                    if (states[i].end != PathEnd::Alive) continue;
                    st.advance(states[i], i, from, to, w);
                    const bool alive = states[i].end == PathEnd::Alive;
                    any = any || alive;
                    work += static_cast<std::uint64_t>((alive ? to : horizon) - from);
                }
                blockAlive[b] = any ? 1 : 0;
                // Reported a few blocks at a time, so that the threads do not
                // meet on the count after every block.
                if (++blocksRun == kBlocksReported) {
                    report(work);
                    blocksRun = 0;
                    work = 0;
                }
            }
            report(work);
            if (w) w->sortFrozen();
            simulated->arrive_and_wait();
            if (setup.fan) {
                const std::size_t nb = static_cast<std::size_t>(st.bins.count);
                const RoundHistogram h{w->roundCounts.data(), mergeLo, mergeHi, ended, endedBelow};
                std::fill_n(w->taken.begin(), active, 0);
                // A thread merges its rounds in their order: a path that
                // ended in the window is added once, from the round on which
                // it keeps its bin; those bins lie within mergeLo .. mergeHi.
                for (int n = nextRound.fetch_add(1); n <= to; n = nextRound.fetch_add(1)) {
                    for (unsigned o = 0; o < active; ++o) {
                        const std::vector<Frozen>& f = windows[o].frozen;
                        std::size_t& k = w->taken[o];
                        for (; k < f.size() && f[k].from <= n; ++k) ++w->kept[static_cast<std::size_t>(f[k].bin)];
                    }
                    const std::size_t row = static_cast<std::size_t>(n - from - 1) * nb;
                    for (int b = mergeLo; b <= mergeHi; ++b) {
                        const auto i = static_cast<std::size_t>(b);
                        std::int64_t c = ended[i] + w->kept[i];
                        for (unsigned o = 0; o < active; ++o) c += windows[o].counts[row + i];
                        w->roundCounts[i] = c;
                    }
                    out.fan[static_cast<std::size_t>(n)] = fanPoint(n, h, st.bins, paths);
                }
                for (unsigned o = 0; o < active; ++o)
                    for (std::size_t k = 0; k < w->taken[o]; ++k) w->kept[static_cast<std::size_t>(windows[o].frozen[k].bin)] = 0;
            }
            merged->arrive_and_wait();
        }
        // No thread reads the histograms of one that has left.
        if (w) w->counts.reset();
        if (t == 0) {
            // The caller's thread runs every window: the paths have ended,
            // and the figures are taken while the others go on.
            try {
                out.completed = !stopped && !tailStopped;
                out.figures = figuresOf(states, horizon, setup.confidence);
            } catch (...) {
                figuresFailed = std::current_exception();
            }
        }
        if (setup.whenLeft) setup.whenLeft();
    };

    // Threads the system refuses are done without; the figures stay the same.
    std::vector<std::thread> pool;
    pool.reserve(threads);
    for (unsigned t = 1; t < threads; ++t) {
        try {
            pool.emplace_back(work, t);
        } catch (const std::system_error&) {
            break;
        } catch (const std::bad_alloc&) {
            break;
        }
    }
    active = static_cast<unsigned>(pool.size()) + 1;
    // The histograms of threads that did not start count nothing.
    for (std::size_t t = active; t < windows.size(); ++t) windows[t].clear();
    shares.share(live, liveCount, blocks, active);
    simulated.emplace(static_cast<std::ptrdiff_t>(active), beforeMerge);
    merged.emplace(static_cast<std::ptrdiff_t>(active), afterMerge);
    go.store(1);
    go.notify_all();
    work(0);
    for (std::thread& th : pool) th.join();
    for (const FanWindow& w : windows)
        if (w.failed) throw std::bad_alloc();
    if (done && pending.load() > 0) done(pending.exchange(0));
    if (figuresFailed) std::rethrow_exception(figuresFailed);
    return out;
}

struct PathPieces::Data {
    Stepper stepper;
    std::vector<PathState> states;
    std::vector<PathState> stopped;  // with both rules: the paths as stop ends them, where it does
    // With the lower probabilities: their stepper under their rule, and the
    // first paths as they end with them.
    std::optional<Stepper> less;
    std::vector<PathState> lessStates;
    int horizon = 0;
    long double confidence = 0;
};

PathPieces::PathPieces(const RealPlan& plan, const CheckRun& run, const SimulationSetup& setup)
    : data_(std::make_unique<Data>())
{
    SimulationSetup noFan = setup;
    noFan.fan = false;
    data_->stepper = makeStepper(plan, run, noFan);
    data_->states = startingStates(run, setup.paths);
    if (setup.bothRules && setup.atMinimum == AtMinimum::Raise) {
        data_->stopped.assign(setup.paths, PathState{});
        if (setup.lessLikely && setup.lessLikelyPaths > 0) {
            SimulationSetup less = noFan;
            less.atMinimum = setup.lessLikelyRule;
            data_->less = makeStepper(*setup.lessLikely, run, less);
            for (const RealGroup& g : setup.lessLikely->groups)
                data_->stepper.lessThresholds.push_back(static_cast<std::uint64_t>(ldexpl(g.winProb, 64)));
            data_->lessStates = startingStates(run, std::min(setup.lessLikelyPaths, setup.paths));
        }
    }
    data_->horizon = setup.horizon;
    data_->confidence = setup.confidence;
}

PathPieces::~PathPieces() = default;
PathPieces::PathPieces(PathPieces&&) noexcept = default;
PathPieces& PathPieces::operator=(PathPieces&&) noexcept = default;

std::size_t PathPieces::count() const
{
    return static_cast<std::size_t>((data_->states.size() + kBlockPaths - 1) / kBlockPaths);
}

std::uint64_t PathPieces::run(std::size_t piece)
{
    const std::uint64_t first = static_cast<std::uint64_t>(piece) * kBlockPaths;
    const std::uint64_t last = std::min<std::uint64_t>(data_->states.size(), first + kBlockPaths);
    Data& d = *data_;
    const std::uint64_t work = (last - first) * static_cast<std::uint64_t>(std::max(d.horizon, 1));
    if (d.stopped.empty()) {
        for (std::uint64_t i = first; i < last; ++i) d.stepper.advance(d.states[i], i, 0, d.horizon, nullptr);
        return work;
    }
    for (std::uint64_t i = first; i < last; ++i) {
        PathSide side;
        d.stepper.advance(d.states[i], i, 0, d.horizon, nullptr, &side);
        d.stopped[i] = side.stopped;
        if (i >= d.lessStates.size()) continue;
        // The path with the lower probabilities: the same one up to the
        // round where they part (a stop at the minimum before it is the same
        // stop), then run from that round's start with them.
        const bool stop = d.less->stakes.raise == false;
        const bool stoppedFirst = stop && side.stopped.end != PathEnd::Alive &&
                                  (side.divergedFrom < 0 || side.stopped.endRound <= side.divergedFrom);
        if (stoppedFirst) {
            d.lessStates[i] = side.stopped;
        } else if (side.divergedFrom < 0) {
            d.lessStates[i] = d.states[i];
        } else {
            d.lessStates[i] = side.diverged;
            d.less->advance(d.lessStates[i], i, side.divergedFrom, d.horizon, nullptr);
        }
    }
    return work;
}

SimulationFigures PathPieces::lessLikelyFigures() const
{
    return figuresOf(data_->lessStates, data_->horizon, data_->confidence);
}

SimulationFigures PathPieces::stopFigures() const
{
    if (data_->stopped.empty()) return figures();
    // A path that never met the minimum ends as under raise.
    std::vector<PathState> states = data_->states;
    for (std::size_t i = 0; i < states.size(); ++i)
        if (data_->stopped[i].end != PathEnd::Alive) states[i] = data_->stopped[i];
    return figuresOf(states, data_->horizon, data_->confidence);
}

Estimate shareOf(std::uint64_t count, std::uint64_t paths) { return proportion(count, paths); }

SimulationFigures PathPieces::figures() const
{
    return figuresOf(data_->states, data_->horizon, data_->confidence);
}

}  // namespace bexorel
