// SPDX-License-Identifier: GPL-3.0-or-later
#include "check/path_simulation.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>

#include "check/fan_histograms.h"
#include "check/path_estimates.h"
#include "check/path_rounds.h"
#include "check/path_scheduler.h"
#include "check/path_state.h"

namespace bexorel {

std::uint64_t simulationWork(const SimulationSetup& setup)
{
    return setup.paths * static_cast<std::uint64_t>(std::max(setup.horizon, 1));
}

SimulationOutput simulatePaths(const RealPlan& plan, const CheckRun& run, const SimulationSetup& setup,
                               const std::function<void(std::uint64_t)>& done, const std::atomic<bool>* stop)
{
    const Stepper st = makeStepper(plan, run, setup);
    std::vector<PathState> states = startingStates(run, setup.paths);
    std::optional<FanHistograms> fan;
    if (setup.fan) {
        const unsigned threads = simulationThreads(setup);
        fan.emplace(st.bins, threads, setup.paths, setup.paths / threads + kBlockPaths, setup.horizon, run.fund);
    }
    SimulationOutput out;
    // The figures are taken on the caller's thread as soon as the paths have
    // ended, while the other threads go on.
    std::exception_ptr figuresFailed;
    runPaths(st, states, setup, fan ? &*fan : nullptr, done, stop, [&](bool completed) {
        try {
            out.completed = completed;
            out.figures = figuresOf(states, setup.horizon, setup.confidence);
        } catch (...) {
            figuresFailed = std::current_exception();
        }
    });
    if (figuresFailed) std::rethrow_exception(figuresFailed);
    if (fan) out.fan = std::move(fan->points());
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
            data_->stepper.lessThresholds = winThresholds(*setup.lessLikely);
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
