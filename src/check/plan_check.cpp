// SPDX-License-Identifier: GPL-3.0-or-later
#include "check/plan_check.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <mutex>
#include <functional>
#include <optional>
#include <system_error>
#include <thread>

#include "check/first_passage.h"
#include "check/path_simulation.h"
#include "check/real_round.h"
#include "engine/thread_count.h"
#include "report/result_rows.h"
#include "report/results_export.h"

namespace bexorel {
namespace {

// The factors of the sensitivity rows before the user's own.
constexpr long double kFactors[] = {1, 0.98L, 0.95L, 0.9L};

ModelRound modelRound(const CheckInput& input, long double winProb)
{
    return {winProb, input.variant.asidePortion, input.variant.lineSum, logl(input.run.target / input.run.fund)};
}

// ln(level / fund) of the level below which the plan's smallest stake is
// under the minimum stake, in the model's terms: (1 - x) F minLineProb /
// lineSum < minStake.
long double logMinimumLevel(const CheckInput& input)
{
    const CheckVariant& v = input.variant;
    if (!(input.run.minStake > 0)) return -std::numeric_limits<long double>::infinity();
    const long double level = input.run.minStake * static_cast<long double>(v.lineSum) /
                              ((1 - static_cast<long double>(v.asidePortion)) * v.minLineProb);
    return logl(level / input.run.fund);
}

SimulationSetup setupFor(const CheckInput& input, const CheckSettings& s, int horizon, unsigned threads)
{
    SimulationSetup setup;
    setup.paths = s.paths;
    setup.seed = s.seed;
    setup.stakeUnit = s.stakeUnit;
    setup.atMinimum = s.atMinimum;
    setup.horizon = horizon;
    setup.threads = threads;
    setup.confidence = input.run.confidence;
    return setup;
}

// Runs the tasks on up to `threads` threads, each task once; a thread the
// system refuses is done without.
void runTasks(const std::vector<std::function<void()>>& tasks, unsigned threads)
{
    std::atomic<std::size_t> next{0};
    std::mutex failedMutex;
    std::exception_ptr failed;
    auto work = [&] {
        for (std::size_t i = next.fetch_add(1); i < tasks.size(); i = next.fetch_add(1)) {
            try {
                tasks[i]();
            } catch (...) {
                const std::lock_guard<std::mutex> lock(failedMutex);
                if (!failed) failed = std::current_exception();
            }
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads && t < tasks.size(); ++t) {
        try {
            pool.emplace_back(work);
        } catch (const std::system_error&) {
            break;
        }
    }
    work();
    for (std::thread& th : pool) th.join();
    if (failed) std::rethrow_exception(failed);
}

}  // namespace

CheckInput checkInputFor(const VariantRecord& record, const EventTable& events, const CheckRun& run)
{
    CheckInput in;
    in.run = run;
    CheckVariant& v = in.variant;
    v.label = record.label;
    v.winProb = record.winProb;
    v.lineSum = record.lineSum;
    v.minLineProb = record.minLineProb;
    v.reliableRounds = record.reliableRounds;
    v.averageRounds = record.averageRounds;
    v.asidePortion = record.asidePortion;
    for (const std::string& letters : labelGroups(record.label)) {
        CheckGroup g;
        g.letters = letters;
        for (const char letter : letters) {
            const int e = eventNumber(letter);
            if (isEventNumber(e)) g.events.push_back({letter, events.fairProb[e], events.lineProb[e]});
        }
        v.groups.push_back(g);
    }
    return in;
}

void nameCheckGroups(CheckInput& input, const InputDocument& inputs)
{
    for (CheckGroup& g : input.variant.groups) g.names = groupNames(g.letters, inputs);
    input.variant.names = namedGroupsText(input.variant.label, inputs);
}

std::optional<std::string> checkSettingsProblem(const CheckInput& input, const CheckSettings& s)
{
    if (s.paths == 0) return "The number of paths must be at least 1.";
    if (s.paths > kMaxCheckPaths) return "The number of paths must be at most " + std::to_string(kMaxCheckPaths) + ".";
    if (!(s.stakeUnit > 0)) return "The stake unit must be greater than 0.";
    if (s.stakeUnit > input.run.fund) return "The stake unit must not be greater than the fund.";
    if (!(input.run.target / s.stakeUnit < 1e15L)) return "The stake unit is too small for the target.";
    if (!(s.factor > 0 && s.factor <= 1)) return "The factor of the Fair probabilities must be greater than 0 and at most 1.";
    if (s.horizon < 0 || s.horizon > kMaxCheckHorizon)
        return "The horizon must be from 1 to " + std::to_string(kMaxCheckHorizon) + " rounds.";
    if (s.sensitivityPaths > kMaxCheckPaths)
        return "The paths of a sensitivity row must be at most " + std::to_string(kMaxCheckPaths) + ".";
    if (input.variant.groups.empty()) return "The variant has no groups.";
    return std::nullopt;
}

int checkHorizon(const CheckInput& input, const CheckSettings& settings)
{
    if (settings.horizon > 0) return settings.horizon;
    const long double r = ceill(4 * static_cast<long double>(input.variant.reliableRounds));
    if (!(r >= 100)) return 100;
    return r > kMaxCheckHorizon ? kMaxCheckHorizon : static_cast<int>(r);
}

CheckResults runPlanCheck(const CheckInput& input, const CheckSettings& settings, const CheckProgress& progress,
                          const std::atomic<bool>* stop)
{
    CheckResults r;
    r.settings = settings;
    r.settings.horizon = checkHorizon(input, settings);
    r.settings.threads = settings.threads > 0 ? settings.threads : availableProcessors();
    const int horizon = r.settings.horizon;
    const long double c = input.run.confidence;
    const long double logLevel = logMinimumLevel(input);
    r.minimumLevel = logLevel == -std::numeric_limits<long double>::infinity() ? 0 : input.run.fund * expl(logLevel);

    // The factors of the rows: the defaults, then the user's.
    std::vector<long double> factors(std::begin(kFactors), std::end(kFactors));
    factors.push_back(settings.factor);

    SimulationSetup main = setupFor(input, r.settings, horizon, r.settings.threads);
    main.fan = true;
    SimulationSetup other = main;
    other.fan = false;
    other.paths = std::min(settings.sensitivityPaths, settings.paths);
    std::uint64_t total = simulationWork(main);
    if (other.paths > 0) total += (factors.size() - 1) * simulationWork(other);
    std::uint64_t doneSoFar = 0;
    const auto done = [&](std::uint64_t units) {
        doneSoFar += units;
        if (progress) progress(doneSoFar, total);
    };

    const RealPlan plan = realPlan(input.variant);
    r.realLogGrowth = realLogGrowth(plan);
    r.breakEvenFactor = breakEvenFactor(input.variant);

    // The exact passages of every row (without a level, to the minimum-stake
    // level, to half the fund) as tasks of their own, computed beside the
    // main simulation.
    r.sensitivity.resize(factors.size());
    const std::size_t rows = factors.size();
    std::vector<Passage> free(rows);
    std::vector<long double> beforeMinimum(rows), beforeHalf(rows);
    std::vector<ModelRound> rounds;
    std::vector<std::function<void()>> exactTasks;
    for (std::size_t i = 0; i < rows; ++i) {
        SensitivityRow& row = r.sensitivity[i];
        row.factor = factors[i];
        // As typed, the model's own stored success probability.
        row.winProb = i == 0 ? static_cast<long double>(input.variant.winProb) : modelWinProb(input.variant, row.factor);
        row.realLogGrowth = realLogGrowth(realPlan(input.variant, row.factor));
        rounds.push_back(modelRound(input, row.winProb));
    }
    const long double noLevel = -std::numeric_limits<long double>::infinity();
    for (std::size_t i = 0; i < rows; ++i) {
        exactTasks.push_back([&, i] { free[i] = firstPassage(rounds[i], horizon, noLevel); });
        if (logLevel != noLevel)
            exactTasks.push_back(
                [&, i] { beforeMinimum[i] = firstPassage(rounds[i], horizon, logLevel).reachedBy.back(); });
        exactTasks.push_back([&, i] { beforeHalf[i] = firstPassage(rounds[i], horizon, logl(0.5L)).reachedBy.back(); });
    }
    // An error of the exact tasks (memory) goes on to the caller.
    std::exception_ptr exactFailed;
    std::optional<std::thread> exactRun;
    const auto startExact = [&] {
        exactRun.emplace([&] {
            try {
                runTasks(exactTasks, r.settings.threads);
            } catch (...) {
                exactFailed = std::current_exception();
            }
        });
    };
    if (r.settings.threads == 1) {
        runTasks(exactTasks, 1);
    } else {
        try {
            startExact();
        } catch (const std::system_error&) {
            runTasks(exactTasks, 1);
        }
    }
    struct Joiner {
        std::optional<std::thread>& t;
        ~Joiner()
        {
            if (t && t->joinable()) t->join();
        }
    } joiner{exactRun};

    SimulationOutput sim = simulatePaths(plan, input.run, main, done, stop);
    if (exactRun) exactRun->join();
    if (exactFailed) std::rethrow_exception(exactFailed);
    for (std::size_t i = 0; i < rows; ++i)
        r.sensitivity[i].exact = exactFiguresOf(free[i], c, logLevel == noLevel ? free[i].reachedBy.back() : beforeMinimum[i],
                                                beforeHalf[i]);
    r.exact = r.sensitivity[0].exact;
    r.simulation = sim.figures;
    r.sensitivity[0].simulation = r.simulation;
    r.fan = std::move(sim.fan);
    bool completed = sim.completed;
    if (other.paths > 0 && completed) {
        // The rows' simulations side by side, the threads shared out among
        // them; a row's figures do not depend on its threads.
        const std::size_t others = rows - 1;
        const unsigned threads = r.settings.threads;
        std::vector<SimulationOutput> outs(others);
        std::mutex doneMutex;
        const auto doneOne = [&](std::uint64_t units) {
            const std::lock_guard<std::mutex> lock(doneMutex);
            done(units);
        };
        std::vector<std::function<void()>> tasks;
        for (std::size_t i = 0; i < others; ++i) {
            SimulationSetup setup = other;
            const std::size_t share = threads * (i + 1) / others - threads * i / others;
            setup.threads = static_cast<unsigned>(std::max<std::size_t>(1, share));
            tasks.push_back([&, i, setup] {
                outs[i] = simulatePaths(realPlan(input.variant, factors[i + 1]), input.run, setup, doneOne, stop);
            });
        }
        runTasks(tasks, static_cast<unsigned>(std::min<std::size_t>(threads, others)));
        // As when the rows ran one after the other: none after a stopped one.
        for (std::size_t i = 0; i < others && completed; ++i) {
            r.sensitivity[i + 1].simulation = outs[i].figures;
            completed = outs[i].completed;
        }
    }
    r.completed = completed;
    return r;
}

}  // namespace bexorel
