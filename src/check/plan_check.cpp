// SPDX-License-Identifier: GPL-3.0-or-later
#include "check/plan_check.h"

#include <algorithm>
#include <charconv>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <optional>

#include "check/first_passage.h"
#include "check/path_simulation.h"
#include "check/real_round.h"
#include "check/task_queue.h"
#include "engine/number_text.h"
#include "engine/thread_count.h"
#include "report/result_rows.h"
#include "report/results_export.h"

namespace bexorel {
namespace {

// The factors of the sensitivity rows before the user's own.
constexpr long double kFactors[] = {1, 0.98L, 0.95L, 0.9L};

// A value of the run as a message shows it: up to 10 significant digits.
std::string plainNumber(long double v)
{
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 10);
    return std::string(buf, res.ptr);
}

// ln(level / fund) of the level below which the plan's smallest stake is
// under the minimum stake, in the model's terms: (1 - x) F minLineProb /
// lineSum < minStake.
long double logMinimumLevel(const CheckInput& input)
{
    const CheckVariant& v = input.variant;
    if (!(input.run.minStake > 0)) return -std::numeric_limits<long double>::infinity();
    const long double level = input.run.minStake * static_cast<long double>(v.record.lineSum) /
                              ((1 - static_cast<long double>(v.record.asidePortion)) * v.record.minLineProb);
    return logl(level / input.run.fund);
}

}  // namespace

ModelRound checkModelRound(const CheckInput& input, long double winProb)
{
    const VariantRecord& rec = input.variant.record;
    return {winProb, rec.asidePortion, rec.lineSum, logl(input.run.target / input.run.fund)};
}

SimulationSetup checkSimulationSetup(const CheckInput& input, const CheckSettings& s, int horizon, unsigned threads)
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

CheckRun checkRunOf(const RunRecord& r)
{
    CheckRun run;
    run.fund = r.fund();
    run.target = r.target;
    run.minStake = numberOf(r.inputs.minStake).value_or(0);
    run.confidence = r.params.confidence;
    run.mode = r.mode();
    return run;
}

CheckInput checkInputFor(const VariantRecord& record, const EventTable& events, const CheckRun& run)
{
    CheckInput in;
    in.run = run;
    CheckVariant& v = in.variant;
    v.label = record.label;
    v.record = record;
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
    if (const auto problem = checkRunProblem(input.run, s)) return problem;
    if (!(s.factor > 0 && s.factor <= 1)) return "The factor of the Fair probabilities must be greater than 0 and at most 1.";
    if (s.horizon < 0 || s.horizon > kMaxCheckHorizon)
        return "The horizon must be from 1 to " + std::to_string(kMaxCheckHorizon) + " rounds.";
    if (s.sensitivityPaths > kMaxCheckPaths)
        return "The paths of a sensitivity row must be at most " + std::to_string(kMaxCheckPaths) + ".";
    if (input.variant.groups.empty()) return "The variant has no groups.";
    return std::nullopt;
}

std::optional<std::string> checkRunProblem(const CheckRun& run, const CheckSettings& s)
{
    if (!(s.stakeUnit > 0)) return "The stake unit must be greater than 0, such as 0.01.";
    if (s.stakeUnit > run.fund)
        return "The stake unit must not be greater than the fund (" + plainNumber(run.fund) +
               "): give a unit of at most that, such as 0.01.";
    if (!(run.target / s.stakeUnit < 1e15L))
        return "The stake unit is too small for the target (" + plainNumber(run.target) +
               "): give a unit of at least " + plainNumber(run.target / 1e15L) + ".";
    return std::nullopt;
}

int checkHorizon(const CheckInput& input, const CheckSettings& settings)
{
    if (settings.horizon > 0) return settings.horizon;
    const long double r = ceill(4 * static_cast<long double>(input.variant.record.reliableRounds));
    if (!(r >= 100)) return 100;
    return r > kMaxCheckHorizon ? kMaxCheckHorizon : static_cast<int>(r);
}

namespace {

const long double kNoLevel = -std::numeric_limits<long double>::infinity();

// The work done and in all, reported as each piece of it ends.
class CheckCount {
public:
    CheckCount(std::uint64_t total, const CheckProgress& progress) : total_(total), progress_(progress) {}
    void add(std::uint64_t units)
    {
        const std::lock_guard<std::mutex> lock(m_);
        done_ += units;
        if (progress_) progress_(done_, total_);
    }

private:
    const std::uint64_t total_;
    const CheckProgress& progress_;
    std::uint64_t done_ = 0;
    std::mutex m_;
};

// The factors of the sensitivity rows, the model's round of each, and what
// every task beside the main simulation computes: each value by one task
// alone.
struct RowWork {
    std::vector<long double> factors;
    std::vector<ModelRound> rounds;
    std::vector<Passage> free;  // the passages without a level
    std::vector<long double> beforeMinimum, beforeHalf;
    // The rows' simulations but the first; a row is incomplete when a stop
    // left one of its pieces out.
    std::vector<PathPieces> pieces;
    std::unique_ptr<std::atomic<bool>[]> incomplete;
    std::unique_ptr<std::atomic<std::size_t>[]> piecesLeft;
    std::vector<SimulationFigures> figures;
};

// The rows' factors (the defaults, then the user's), success
// probabilities, real growths and model rounds.
RowWork sensitivityRows(const CheckInput& input, long double userFactor, std::vector<SensitivityRow>& rows)
{
    RowWork w;
    w.factors.assign(std::begin(kFactors), std::end(kFactors));
    w.factors.push_back(userFactor);
    rows.resize(w.factors.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SensitivityRow& row = rows[i];
        row.factor = w.factors[i];
        // As typed, the model's own stored success probability.
        row.winProb = i == 0 ? static_cast<long double>(input.variant.record.winProb)
                             : modelWinProb(input.variant, row.factor);
        row.realLogGrowth = realLogGrowth(realPlan(input.variant, row.factor));
        w.rounds.push_back(checkModelRound(input, row.winProb));
    }
    return w;
}

// The exact passages of every row, without a level, to the minimum-stake
// level and to half the fund, the longest first (without a level, at the
// lowest factors).
void addPassageTasks(TaskQueue& tasks, RowWork& w, int horizon, long double logLevel)
{
    const std::size_t rows = w.factors.size();
    w.free.resize(rows);
    w.beforeMinimum.resize(rows);
    w.beforeHalf.resize(rows);
    std::vector<std::size_t> longestFirst(rows);
    for (std::size_t i = 0; i < rows; ++i) longestFirst[i] = i;
    std::stable_sort(longestFirst.begin(), longestFirst.end(),
                     [&w](std::size_t a, std::size_t b) { return w.factors[a] < w.factors[b]; });
    for (const std::size_t i : longestFirst)
        tasks.add([&w, i, horizon] { w.free[i] = firstPassage(w.rounds[i], horizon, kNoLevel); });
    for (const std::size_t i : longestFirst) {
        if (logLevel != kNoLevel)
            tasks.add([&w, i, horizon, logLevel] {
                w.beforeMinimum[i] = firstPassage(w.rounds[i], horizon, logLevel).reachedBy.back();
            });
        tasks.add([&w, i, horizon] { w.beforeHalf[i] = firstPassage(w.rounds[i], horizon, logl(0.5L)).reachedBy.back(); });
    }
}

// The simulations of the rows after the first, in pieces of paths; the
// task that ends a row's last piece takes its figures.
void addRowSimulationTasks(TaskQueue& tasks, RowWork& w, const CheckInput& input, const SimulationSetup& setup,
                           CheckCount& count, const std::atomic<bool>* stop)
{
    const std::size_t others = setup.paths > 0 ? w.factors.size() - 1 : 0;
    w.pieces.reserve(others);
    w.incomplete.reset(new std::atomic<bool>[others + 1]);
    w.piecesLeft.reset(new std::atomic<std::size_t>[others + 1]);
    w.figures.resize(others);
    for (std::size_t i = 0; i < others; ++i) {
        w.incomplete[i] = false;
        w.pieces.emplace_back(realPlan(input.variant, w.factors[i + 1]), input.run, setup);
        w.piecesLeft[i] = w.pieces[i].count();
        for (std::size_t k = 0; k < w.pieces[i].count(); ++k) {
            tasks.add([&w, &count, stop, i, k] {
                if (stop && stop->load()) {
                    w.incomplete[i] = true;
                } else {
                    count.add(w.pieces[i].run(k));
                }
                if (w.piecesLeft[i].fetch_sub(1) == 1) w.figures[i] = w.pieces[i].figures();
            });
        }
    }
}

// The main simulation with the tasks beside it, taken by its threads as the
// last paths leave them idle (with one thread, after it). The longest
// passages would end last if they waited for the main simulation's last
// paths: on many threads, one in six starts with the work beside, which
// holds more than enough to keep it busy meanwhile.
SimulationOutput simulateWithTasks(const RealPlan& plan, const CheckRun& run, SimulationSetup main, TaskQueue& tasks,
                                   CheckCount& count, const std::atomic<bool>* stop)
{
    main.whenLeft = [&tasks] { tasks.work(); };
    EarlyWorkers early(tasks, main.threads / 6);
    main.threads -= early.count();
    SimulationOutput sim = simulatePaths(plan, run, main, [&count](std::uint64_t units) { count.add(units); }, stop);
    early.join();
    tasks.rethrow();
    return sim;
}

CheckResults checkOnThreads(const CheckInput& input, const CheckSettings& settings, const CheckProgress& progress,
                            const std::atomic<bool>* stop)
{
    CheckResults r;
    r.settings = settings;
    r.settings.horizon = checkHorizon(input, settings);
    r.settings.threads = settings.threads > 0 ? settings.threads : availableProcessors();
    const int horizon = r.settings.horizon;
    const long double logLevel = logMinimumLevel(input);
    r.minimumLevel = logLevel == kNoLevel ? 0 : input.run.fund * expl(logLevel);
    const RealPlan plan = realPlan(input.variant);
    r.realLogGrowth = realLogGrowth(plan);
    r.breakEvenFactor = breakEvenFactor(input.variant);
    RowWork w = sensitivityRows(input, settings.factor, r.sensitivity);

    SimulationSetup main = checkSimulationSetup(input, r.settings, horizon, r.settings.threads);
    main.fan = true;
    SimulationSetup other = main;
    other.fan = false;
    other.paths = std::min(settings.sensitivityPaths, settings.paths);
    std::uint64_t total = simulationWork(main);
    if (other.paths > 0) total += (w.factors.size() - 1) * simulationWork(other);
    CheckCount count(total, progress);

    TaskQueue beside;
    addPassageTasks(beside, w, horizon, logLevel);
    addRowSimulationTasks(beside, w, input, other, count, stop);
    SimulationOutput sim = simulateWithTasks(plan, input.run, main, beside, count, stop);

    for (std::size_t i = 0; i < w.factors.size(); ++i)
        r.sensitivity[i].exact = exactFiguresOf(w.free[i], input.run.confidence,
                                                logLevel == kNoLevel ? w.free[i].reachedBy.back() : w.beforeMinimum[i],
                                                w.beforeHalf[i]);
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
    for (std::size_t i = 0; i < w.figures.size() && completed; ++i) {
        completed = !w.incomplete[i];
        if (completed) r.sensitivity[i + 1].simulation = std::move(w.figures[i]);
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
