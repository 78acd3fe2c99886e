// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/deferred_rounds.h"

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <stdexcept>
#include <vector>

#include "engine/probability.h"
#include "engine/run_threads.h"

namespace bexorel {

void completePendingRounds(VariantTable& table, std::uint32_t count, const EvaluationParams& params,
                           unsigned threads, SearchCount* counted, const std::atomic<bool>* running,
                           unsigned stoppedThreads)
{
    std::vector<std::uint32_t> pending;
    for (std::uint32_t i = 1; i <= count; ++i)
        if (roundsPending(table[i])) pending.push_back(i);
    if (pending.empty()) return;
    if (counted) {
        counted->done.store(0, std::memory_order_relaxed);
        counted->total.store(static_cast<std::uint32_t>(pending.size()), std::memory_order_relaxed);
    }

    std::atomic<std::size_t> next{0};
    std::atomic<bool> raised{false};
    // No run flag: a search left for later is finished even after a Stop,
    // since its record stays in the table. `between` runs after each search.
    const auto search = [&](const auto& between) {
        for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < pending.size();) {
            completeRounds(table[pending[i]], params);
            if (counted) counted->done.fetch_add(1, std::memory_order_relaxed);
            if (errorPending()) {
                raised.store(true, std::memory_order_relaxed);
                std::feclearexcept(kArithmeticErrors);
            }
            between();
        }
    };
    auto work = [&] {
        std::feclearexcept(kArithmeticErrors);  // a new thread may start with its creator's flags
        search([] {});
    };
    const std::size_t wanted = deferredSearchThreads(threads, pending.size());
    const std::size_t stoppedWanted =
        running ? std::max<std::size_t>(deferredSearchThreads(stoppedThreads, pending.size()), wanted) : wanted;
    {
        ThreadCrew helpers(stoppedWanted - 1, {});
        const auto startHelpers = [&](std::size_t upTo) {
            while (helpers.size() + 1 < upTo)
                if (!helpers.start({}, work)) break;
        };
        startHelpers(running && !running->load() ? stoppedWanted : wanted);
        // The calling thread may be amid a run (a display asked for at a
        // progress point): its run flag and its flags are set aside.
        std::fenv_t env;
        std::feholdexcept(&env);
        const std::atomic<bool>* const runFlag = tl_runFlag;
        tl_runFlag = nullptr;
        // It looks at the run flag between its searches and calls in more
        // threads once the flag is cleared.
        bool hurried = helpers.size() + 1 >= stoppedWanted;
        search([&] {
            if (hurried || running->load()) return;
            hurried = true;
            startHelpers(stoppedWanted);
        });
        tl_runFlag = runFlag;
        std::fesetenv(&env);
    }  // joined here
    if (raised.load()) throw std::logic_error("a rounds search left for later raised an arithmetic error");
}

}  // namespace bexorel
