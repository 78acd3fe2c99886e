// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/run_threads.h"

#include <new>
#include <system_error>

namespace bexorel {

ThreadCrew::ThreadCrew(std::size_t capacity, std::function<void()> release) : release_(std::move(release))
{
    // Reserved beforehand: a started thread is never lost to a failed append.
    threads_.reserve(capacity);
}

bool ThreadCrew::start(const ThreadStart& starter, std::function<void()> work)
{
    if (threads_.size() == threads_.capacity()) return false;
    try {
        std::thread t = starter ? starter(std::move(work)) : std::thread(std::move(work));
        if (!t.joinable()) return false;
        threads_.push_back(std::move(t));
        return true;
    } catch (const std::system_error&) {
        return false;  // no thread for now: out of processes, memory or address space
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void ThreadCrew::joinAll() noexcept
{
    if (threads_.empty()) return;
    if (release_) release_();
    for (std::thread& t : threads_) t.join();
    threads_.clear();
}

}  // namespace bexorel
