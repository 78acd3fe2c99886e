// SPDX-License-Identifier: GPL-3.0-or-later
// The threads of a parallel run: started through a replaceable function,
// joined on every way out of the run, and the first error of any of them
// kept for the thread that commits, which rethrows it.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace bexorel {

// Starts one thread running `work`; throws (std::system_error) when the
// system cannot create it.
using ThreadStart = std::function<std::thread(std::function<void()> work)>;

// Seams of the parallel run, for tests.
struct ParallelRunSeams {
    ThreadStart startThread;  // empty: a plain std::thread
    // Runs on a thread before it hands over a batch it walked (handingOver
    // true) and before it evaluates one (false); what it throws ends the run.
    std::function<void(bool handingOver)> atBatch;
};

// The first exception thrown on any thread of a run.
class FirstError {
public:
    void capture(std::exception_ptr e)
    {
        std::lock_guard lock(m_);
        if (!first_) first_ = std::move(e);
    }
    // On the committing thread, once every other thread has been joined.
    void rethrowIfAny() const
    {
        if (first_) std::rethrow_exception(first_);
    }

private:
    std::mutex m_;
    std::exception_ptr first_;
};

// Owns the started threads. Leaving its scope, by any way, first calls
// `release` (which must end every wait the threads may be in) and then
// joins them all.
class ThreadCrew {
public:
    ThreadCrew(std::size_t capacity, std::function<void()> release);
    ~ThreadCrew() { joinAll(); }
    ThreadCrew(const ThreadCrew&) = delete;
    ThreadCrew& operator=(const ThreadCrew&) = delete;

    // Starts one more thread; false when it could not be created, and the
    // run goes on with the threads already started. At most `capacity`.
    bool start(const ThreadStart& starter, std::function<void()> work);
    std::size_t size() const { return threads_.size(); }
    void joinAll() noexcept;

private:
    std::vector<std::thread> threads_;
    std::function<void()> release_;
};

}  // namespace bexorel
