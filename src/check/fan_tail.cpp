// SPDX-License-Identifier: GPL-3.0-or-later
#include "check/fan_tail.h"

#include <algorithm>
#include <utility>

namespace bexorel {
namespace {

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

bool runRoundByRound(const Stepper& st, std::vector<PathState>& states, std::vector<std::uint64_t> alive, int from,
                     FanHistograms& fan, const std::atomic<bool>* stop,
                     const std::function<void(std::uint64_t)>& units)
{
    sumsBelow(fan.ended(), fan.endedBelow());
    Tail tail{st, states, fan.paths(), fan.ended(), fan.endedBelow(), fan.points()};
    return tail.run(std::move(alive), from, stop, units);
}

}  // namespace bexorel
