// SPDX-License-Identifier: GPL-3.0-or-later
#include "check/task_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

namespace bexorel {
namespace {

// Every task runs exactly once, however many threads take them, and a
// task's error comes back to the caller once the others have run.
TEST(TaskQueue, EachTaskRunsOnceAndAnErrorComesBackAfterTheRest)
{
    for (const unsigned early : {0u, 1u, 5u}) {
        constexpr int kTasks = 1000;
        std::vector<std::atomic<int>> runs(kTasks);
        TaskQueue queue;
        for (int i = 0; i < kTasks; ++i)
            queue.add([&runs, i] {
                ++runs[static_cast<std::size_t>(i)];
                if (i == 0) throw std::runtime_error("first");
            });
        {
            EarlyWorkers workers(queue, early);
            EXPECT_LE(workers.count(), early);
            queue.work();
        }
        for (int i = 0; i < kTasks; ++i) EXPECT_EQ(runs[static_cast<std::size_t>(i)].load(), 1) << "task " << i;
        try {
            queue.rethrow();
            ADD_FAILURE() << "no error given back with " << early << " early workers";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "first");
        }
    }
}

}  // namespace
}  // namespace bexorel
