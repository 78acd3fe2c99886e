// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/thread_count.h"

#include <sched.h>

#include <cerrno>
#include <thread>

namespace bexorel {

unsigned availableProcessors()
{
    // The mask may be wider than the fixed cpu_set_t on very large machines:
    // the call then fails with EINVAL and a wider set is tried.
    for (int cpus = CPU_SETSIZE; cpus <= (1 << 16); cpus *= 2) {
        cpu_set_t* set = CPU_ALLOC(cpus);
        if (!set) break;
        const std::size_t size = CPU_ALLOC_SIZE(cpus);
        CPU_ZERO_S(size, set);
        const int rc = sched_getaffinity(0, size, set);
        const int err = errno;
        const int count = rc == 0 ? CPU_COUNT_S(size, set) : 0;
        CPU_FREE(set);
        if (rc == 0) return count > 0 ? static_cast<unsigned>(count) : 1u;
        if (err != EINVAL) break;
    }
    const unsigned machine = std::thread::hardware_concurrency();
    return machine > 0 ? machine : 1u;
}

}  // namespace bexorel
