// SPDX-License-Identifier: GPL-3.0-or-later
#include "check/plan_compare.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>

#include "check/first_passage.h"
#include "check/path_simulation.h"
#include "check/real_round.h"
#include "check/task_queue.h"
#include "engine/thread_count.h"

namespace bexorel {
namespace {

constexpr std::uint64_t kPiecePaths = 64;  // PathPieces' piece

std::uint64_t piecesOf(std::uint64_t paths) { return (paths + kPiecePaths - 1) / kPiecePaths; }

// The share of the paths that reached the target by round `by`.
Estimate reachedBy(const SimulationFigures& f, long double by)
{
    std::uint64_t k = 0;
    for (std::size_t n = 0; n < f.reachedAt.size() && static_cast<long double>(n) <= by; ++n) k += f.reachedAt[n];
    return shareOf(k, f.paths);
}

// One row while it runs: its simulations, made by the first task that
// needs them and dropped once the row's figures are taken.
struct RowWork {
    std::once_flag made;
    // Raise, and from the same paths stop and the less likely plan.
    std::optional<PathPieces> both;
    RealPlan lessPlan;
    Passage free;
    std::atomic<std::size_t> left{0};
    std::atomic<bool> incomplete{false};
    int horizon = 0;
};

// What one task does: the exact passage of a row, or one piece of its paths.
struct Task {
    std::size_t row = 0;
    enum Kind : std::uint8_t { Exact, Paths } kind = Exact;
    std::size_t piece = 0;
};

}  // namespace

std::optional<std::string> compareSettingsProblem(const std::vector<CheckInput>& rows, const CheckSettings& settings)
{
    for (const CheckInput& in : rows)
        if (const auto problem = checkSettingsProblem(in, settings)) return problem;
    return std::nullopt;
}

CompareResults runComparison(const std::vector<CheckInput>& inputs, const CheckSettings& settings,
                             const CompareRowDone& rowDone, const CheckProgress& progress,
                             const std::atomic<bool>* stop, const std::vector<std::size_t>& first)
{
    CompareResults out;
    out.settings = settings;
    out.settings.threads = settings.threads > 0 ? settings.threads : availableProcessors();
    const std::size_t count = inputs.size();
    out.rows.resize(count);
    out.done.assign(count, false);
    const std::uint64_t lessPaths = std::min(settings.sensitivityPaths, settings.paths);

    // The order of the rows: those asked for first, then the rest.
    std::vector<std::size_t> order;
    std::vector<bool> placed(count, false);
    for (const std::size_t r : first)
        if (r < count && !placed[r]) {
            order.push_back(r);
            placed[r] = true;
        }
    for (std::size_t r = 0; r < count; ++r)
        if (!placed[r]) order.push_back(r);

    std::vector<Task> tasks;
    std::unique_ptr<RowWork[]> work(new RowWork[count]);
    for (const std::size_t r : order) {
        work[r].horizon = checkHorizon(inputs[r], settings);
        out.rows[r].label = inputs[r].variant.label;
        out.rows[r].tableRounds = inputs[r].variant.record.reliableRounds;
        out.rows[r].horizon = work[r].horizon;
        const std::size_t before = tasks.size();
        tasks.push_back({r, Task::Exact, 0});
        for (std::uint64_t k = 0; k < piecesOf(settings.paths); ++k) tasks.push_back({r, Task::Paths, k});
        work[r].left = tasks.size() - before;
    }

    std::mutex reportMutex;
    std::uint64_t doneTasks = 0;

    const auto make = [&](std::size_t r) {
        RowWork& w = work[r];
        const CheckInput& in = inputs[r];
        SimulationSetup setup = checkSimulationSetup(in, settings, w.horizon, 1);
        setup.atMinimum = AtMinimum::Raise;
        setup.bothRules = true;
        w.lessPlan = realPlan(in.variant, kCompareFactor);
        setup.lessLikely = &w.lessPlan;
        setup.lessLikelyPaths = lessPaths;
        setup.lessLikelyRule = settings.atMinimum;
        w.both.emplace(realPlan(in.variant), in.run, setup);
    };
    // The row's figures, once its last task has run.
    const auto finish = [&](std::size_t r) {
        RowWork& w = work[r];
        const CheckInput& in = inputs[r];
        CompareRow row;
        row.label = in.variant.label;
        row.tableRounds = in.variant.record.reliableRounds;
        row.horizon = w.horizon;
        row.modelRounds = exactFiguresOf(w.free, in.run.confidence, 0, 0).roundsForConfidence;
        const SimulationFigures raise = w.both->figures();
        const SimulationFigures stopped = w.both->stopFigures();
        const SimulationFigures& chosen = settings.atMinimum == AtMinimum::Raise ? raise : stopped;
        row.paths = chosen.paths;
        row.reachRaise = raise.reachWithinHorizon;
        row.reachStop = stopped.reachWithinHorizon;
        row.reachWithinR = reachedBy(chosen, in.variant.record.reliableRounds);
        row.roundsForConfidence = chosen.roundsForConfidence;
        row.medianRounds = chosen.rounds50;
        row.stoppedAtMinimum = chosen.stoppedAtMinimum;
        row.largestFallMedian = chosen.largestFallMedian;
        row.breakEvenFactor = breakEvenFactor(in.variant);
        if (lessPaths > 0) {
            const SimulationFigures less = w.both->lessLikelyFigures();
            row.reachLessLikely = less.reachWithinHorizon;
            row.lessLikelyPaths = less.paths;
        }
        w.both.reset();
        w.free = Passage{};
        const std::lock_guard<std::mutex> lock(reportMutex);
        out.rows[r] = row;
        out.done[r] = true;
        if (rowDone) rowDone(r, out.rows[r]);
    };
    const auto report = [&] {
        if (!progress) return;
        const std::lock_guard<std::mutex> lock(reportMutex);
        progress(++doneTasks, tasks.size());
    };
    const auto runTask = [&](const Task& t) {
        RowWork& w = work[t.row];
        // A task skipped after a stop is not work done: the progress stays
        // where the stop left it.
        bool skipped = false;
        try {
            if (stop && stop->load()) {
                w.incomplete = true;
                skipped = true;
            } else {
                std::call_once(w.made, make, t.row);
                switch (t.kind) {
                case Task::Exact: {
                    const CheckInput& in = inputs[t.row];
                    w.free = firstPassage(checkModelRound(in, in.variant.record.winProb), w.horizon,
                                          -std::numeric_limits<long double>::infinity());
                    break;
                }
                case Task::Paths:
                    w.both->run(t.piece);
                    break;
                }
            }
            if (w.left.fetch_sub(1) == 1 && !w.incomplete) finish(t.row);
        } catch (...) {
            w.incomplete = true;
            report();
            throw;  // the queue keeps the first error for the caller
        }
        if (!skipped) report();
    };

    // On the calling thread and the others, as many as start: the same figures.
    TaskQueue queue;
    for (const Task& t : tasks) queue.add([&runTask, t] { runTask(t); });
    {
        EarlyWorkers pool(queue, out.settings.threads - 1);
        queue.work();
    }
    queue.rethrow();
    out.completed = std::all_of(out.done.begin(), out.done.end(), [](bool d) { return d; });
    return out;
}

}  // namespace bexorel
