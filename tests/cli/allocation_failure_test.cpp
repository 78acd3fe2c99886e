// SPDX-License-Identifier: GPL-3.0-or-later
// The runner when memory runs out: every allocation from a chosen one on
// fails, as when the address space is used up, wherever that falls (the
// results table before the run, the run, the output built after it). The
// run ends with its output, or with status 4 and the message; it never
// aborts. The allocator of this test program is replaced to that end.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/cli_run.h"
#include "cli/command_line.h"

namespace {

std::atomic<long long> g_allocations{0};
std::atomic<long long> g_failFrom{-1};  // the first allocation that fails; -1: none

void* allocate(std::size_t size, std::size_t alignment) noexcept
{
    const long long n = g_allocations.fetch_add(1, std::memory_order_relaxed);
    const long long from = g_failFrom.load(std::memory_order_relaxed);
    if (from >= 0 && n >= from) return nullptr;
    if (size == 0) size = 1;
    if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
    void* p = nullptr;
    return ::posix_memalign(&p, alignment, size) == 0 ? p : nullptr;
}

void* allocateOrThrow(std::size_t size, std::size_t alignment)
{
    if (void* p = allocate(size, alignment)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t n) { return allocateOrThrow(n, 0); }
void* operator new[](std::size_t n) { return allocateOrThrow(n, 0); }
void* operator new(std::size_t n, std::align_val_t a) { return allocateOrThrow(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return allocateOrThrow(n, static_cast<std::size_t>(a)); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n, 0); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n, 0); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocate(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocate(n, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

using namespace bexorel;

namespace {

struct Outcome {
    CliResult result;
    bool signalled = false;
    int signal = 0;
    long long allocations = 0;  // made by the run, failed ones included
};

// runCommandLine in a child whose allocations fail from `failFrom` on.
Outcome runFailingFrom(const std::vector<std::string>& args, long long failFrom)
{
    const std::string out = scratchPath("memory.out"), err = scratchPath("memory.err");
    int count[2];
    if (::pipe(count) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(count[0]);
        ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
        ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
        g_allocations.store(0);
        g_failFrom.store(failFrom);
        const int status = runCommandLine(args);
        const long long made = g_allocations.load();
        (void)!::write(count[1], &made, sizeof made);
        ::_exit(status);
    }
    ::close(count[1]);
    Outcome o;
    if (::read(count[0], &o.allocations, sizeof o.allocations) != sizeof o.allocations) o.allocations = -1;
    ::close(count[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    o.signalled = WIFSIGNALED(status);
    o.signal = o.signalled ? WTERMSIG(status) : 0;
    o.result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    o.result.out = readFile(out);
    o.result.err = readFile(err);
    std::remove(out.c_str());
    std::remove(err.c_str());
    return o;
}

}  // namespace

TEST(CliMemory, EveryAllocationThatFailsEndsTheRunWithStatus4)
{
    const std::vector<std::vector<std::string>> runs = {
        {"--threads", "1", "--format", "csv", "--all", fixture("six-groups.bxr")},
        {"--threads", "1", "--kelly", "--format", "json", "--top", "300", fixture("errors.bxr")},
        {"--threads", "3", "--format", "table", fixture("errors.bxr")},
    };
    // The --all text names the run's start: a fixed one, so that runs compare.
    ::setenv("SOURCE_DATE_EPOCH", "1767225600", 1);
    for (const auto& args : runs) {
        SCOPED_TRACE(args[2] + " " + args[3] + " " + args[4]);
        const Outcome whole = runFailingFrom(args, -1);
        ASSERT_EQ(whole.result.status, kExitDone) << whole.result.err;
        ASSERT_GT(whole.allocations, 10);
        // Every allocation of the first few hundred (options, input, table,
        // the run's start), then a spread over the rest up to the output.
        std::vector<long long> points;
        for (long long n = 0; n < std::min(whole.allocations, 60LL); ++n) points.push_back(n);
        for (long long k = 1; k <= 60; ++k) points.push_back(whole.allocations * k / 61);
        for (long long n = std::max(0LL, whole.allocations - 20); n <= whole.allocations; ++n) points.push_back(n);
        int failed = 0;
        for (long long n : points) {
            const Outcome o = runFailingFrom(args, n);
            ASSERT_FALSE(o.signalled) << "allocation " << n << " of " << whole.allocations << ": signal "
                                      << o.signal << "\n" << o.result.err;
            if (o.result.status == kExitDone) {
                ASSERT_EQ(o.result.out, whole.result.out) << "allocation " << n;
                continue;
            }
            ++failed;
            ASSERT_EQ(o.result.status, kExitRunFailed) << "allocation " << n << "\n" << o.result.err;
            ASSERT_EQ(o.result.err, "bexorel-cli: out of memory\n") << "allocation " << n;
            ASSERT_EQ(o.result.out, "") << "allocation " << n;
        }
        EXPECT_GT(failed, 100);
    }
}
