// SPDX-License-Identifier: GPL-3.0-or-later
// The check's small scheduler: a list of tasks that any threads take one by
// one, and threads that take them from the start.
#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace bexorel {

// Tasks that the threads which call work() take one by one, in their
// order, each once. The first error of a task (memory) is kept for the
// caller; the others go on.
class TaskQueue {
public:
    void add(std::function<void()> task) { tasks_.push_back(std::move(task)); }
    void work() noexcept;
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

// Up to `count` threads that work a queue from the moment they start, as
// many as the system gives; joined by join() or when they go.
class EarlyWorkers {
public:
    EarlyWorkers(TaskQueue& queue, unsigned count);
    ~EarlyWorkers() { join(); }
    EarlyWorkers(const EarlyWorkers&) = delete;
    EarlyWorkers& operator=(const EarlyWorkers&) = delete;

    unsigned count() const { return static_cast<unsigned>(threads_.size()); }
    void join();

private:
    std::vector<std::thread> threads_;
};

}  // namespace bexorel
