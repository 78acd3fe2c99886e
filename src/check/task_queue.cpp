// SPDX-License-Identifier: GPL-3.0-or-later
#include "check/task_queue.h"

#include <system_error>

namespace bexorel {

void TaskQueue::work() noexcept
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

EarlyWorkers::EarlyWorkers(TaskQueue& queue, unsigned count)
{
    for (unsigned i = 0; i < count; ++i) {
        try {
            threads_.emplace_back([&queue] { queue.work(); });
        } catch (const std::system_error&) {
            break;
        }
    }
}

void EarlyWorkers::join()
{
    for (std::thread& t : threads_) t.join();
    threads_.clear();
}

}  // namespace bexorel
