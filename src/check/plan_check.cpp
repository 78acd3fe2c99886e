// SPDX-License-Identifier: GPL-3.0-or-later
#include "check/plan_check.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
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

// Tasks that the threads which call work() take one by one, in their
// order, each once. The first error of a task (memory) is kept for the
// caller; the others go on.
class TaskQueue {
public:
    void add(std::function<void()> task) { tasks_.push_back(std::move(task)); }

    void work() noexcept
    {
        for (std::size_t i = next_.fetch_add(1); i < tasks_.size(); i = next_.fetch_add(1)) {
            try {
                tasks_[i]();
            } catch (...) {
                const std::lock_guard<std::mutex> lock(failedMutex_);
                if (!failed_) failed_ = std::current_exception();
            }
        }
    }

    void rethrow() const
    {
        if (failed_) std::rethrow_exception(failed_);
    }

private:
    std::vector<std::function<void()>> tasks_;
    std::atomic<std::size_t> next_{0};
    std::mutex failedMutex_;
    std::exception_ptr failed_;
};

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

namespace {

CheckResults checkOnThreads(const CheckInput& input, const CheckSettings& settings, const CheckProgress& progress,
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
    std::mutex doneMutex;
    const auto done = [&](std::uint64_t units) {
        const std::lock_guard<std::mutex> lock(doneMutex);
        doneSoFar += units;
        if (progress) progress(doneSoFar, total);
    };

    const RealPlan plan = realPlan(input.variant);
    r.realLogGrowth = realLogGrowth(plan);
    r.breakEvenFactor = breakEvenFactor(input.variant);

    r.sensitivity.resize(factors.size());
    const std::size_t rows = factors.size();
    std::vector<ModelRound> rounds;
    for (std::size_t i = 0; i < rows; ++i) {
        SensitivityRow& row = r.sensitivity[i];
        row.factor = factors[i];
        // As typed, the model's own stored success probability.
        row.winProb = i == 0 ? static_cast<long double>(input.variant.winProb) : modelWinProb(input.variant, row.factor);
        row.realLogGrowth = realLogGrowth(realPlan(input.variant, row.factor));
        rounds.push_back(modelRound(input, row.winProb));
    }

    // The work beside the main simulation, taken by its threads as the last
    // paths leave them idle (with one thread, after it): the exact passages
    // of every row (without a level, to the minimum-stake level, to half the
    // fund), the longest first (without a level, at the lowest factors),
    // then the rows' simulations in pieces of paths. Every value is computed
    // by one task alone.
    TaskQueue beside;
    std::vector<Passage> free(rows);
    std::vector<long double> beforeMinimum(rows), beforeHalf(rows);
    const long double noLevel = -std::numeric_limits<long double>::infinity();
    std::vector<std::size_t> longestFirst(rows);
    for (std::size_t i = 0; i < rows; ++i) longestFirst[i] = i;
    std::stable_sort(longestFirst.begin(), longestFirst.end(),
                     [&factors](std::size_t a, std::size_t b) { return factors[a] < factors[b]; });
    for (const std::size_t i : longestFirst) beside.add([&, i] { free[i] = firstPassage(rounds[i], horizon, noLevel); });
    for (const std::size_t i : longestFirst) {
        if (logLevel != noLevel)
            beside.add([&, i] { beforeMinimum[i] = firstPassage(rounds[i], horizon, logLevel).reachedBy.back(); });
        beside.add([&, i] { beforeHalf[i] = firstPassage(rounds[i], horizon, logl(0.5L)).reachedBy.back(); });
    }
    const std::size_t others = other.paths > 0 ? rows - 1 : 0;
    std::vector<PathPieces> pieces;
    pieces.reserve(others);
    // A row is incomplete when a stop left one of its pieces out; the task
    // that ends a row's last piece takes its figures.
    std::unique_ptr<std::atomic<bool>[]> incomplete(new std::atomic<bool>[others + 1]);
    std::unique_ptr<std::atomic<std::size_t>[]> piecesLeft(new std::atomic<std::size_t>[others + 1]);
    std::vector<SimulationFigures> rowFigures(others);
    for (std::size_t i = 0; i < others; ++i) {
        incomplete[i] = false;
        pieces.emplace_back(realPlan(input.variant, factors[i + 1]), input.run, other);
        piecesLeft[i] = pieces[i].count();
        for (std::size_t k = 0; k < pieces[i].count(); ++k) {
            beside.add([&, i, k] {
                if (stop && stop->load()) {
                    incomplete[i] = true;
                } else {
                    done(pieces[i].run(k));
                }
                if (piecesLeft[i].fetch_sub(1) == 1) rowFigures[i] = pieces[i].figures();
            });
        }
    }
    main.whenLeft = [&beside] { beside.work(); };
    // The longest passages would end last if they waited for the main
    // simulation's last paths: on many threads, one in six starts with the
    // work beside, which holds more than enough to keep it busy meanwhile.
    std::vector<std::thread> early;
    struct Joiner {
        std::vector<std::thread>& threads;
        ~Joiner()
        {
            for (std::thread& t : threads) t.join();
        }
    } joiner{early};
    for (unsigned i = 0; i < r.settings.threads / 6; ++i) {
        try {
            early.emplace_back([&beside] { beside.work(); });
        } catch (const std::system_error&) {
            break;
        }
    }
    main.threads = r.settings.threads - static_cast<unsigned>(early.size());

    SimulationOutput sim = simulatePaths(plan, input.run, main, done, stop);
    for (std::thread& t : early) t.join();
    early.clear();
    beside.rethrow();
    for (std::size_t i = 0; i < rows; ++i)
        r.sensitivity[i].exact = exactFiguresOf(free[i], c, logLevel == noLevel ? free[i].reachedBy.back() : beforeMinimum[i],
                                                beforeHalf[i]);
    r.exact = r.sensitivity[0].exact;
    // A stopped simulation leaves no figures: its paths still under way
    // would count as paths that never reach the target. The exact passages
    // always run to their end.
    if (sim.completed) {
        r.simulation = sim.figures;
        r.fan = std::move(sim.fan);
    }
    r.sensitivity[0].simulation = r.simulation;
    bool completed = sim.completed;
    // As when the rows ran one after the other, after the main simulation:
    // none after a stopped one, nor the stopped one itself.
    for (std::size_t i = 0; i < others && completed; ++i) {
        completed = !incomplete[i];
        if (completed) r.sensitivity[i + 1].simulation = std::move(rowFigures[i]);
    }
    r.completed = completed;
    return r;
}

}  // namespace

CheckResults runPlanCheck(const CheckInput& input, const CheckSettings& settings, const CheckProgress& progress,
                          const std::atomic<bool>* stop)
{
    const unsigned threads = settings.threads > 0 ? settings.threads : availableProcessors();
    if (threads <= 1) return checkOnThreads(input, settings, progress, stop);
    // The work done never goes back, also when the check starts again.
    std::uint64_t shown = 0;
    CheckProgress counted;
    if (progress)
        counted = [&](std::uint64_t done, std::uint64_t total) {
            shown = std::max(shown, done);
            progress(shown, total);
        };
    try {
        return checkOnThreads(input, settings, counted, stop);
    } catch (const std::bad_alloc&) {
        // Memory ran out for the threads' work side by side (their stacks,
        // histograms and lists): the check again on one thread, as the run
        // goes on fewer threads. Its figures are the same.
    }
    CheckSettings one = settings;
    one.threads = 1;
    return checkOnThreads(input, one, counted, stop);
}

}  // namespace bexorel
