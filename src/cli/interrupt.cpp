// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/interrupt.h"

#include <csignal>

namespace bexorel {

namespace {

constexpr int kWatched[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kWatchedCount = sizeof kWatched / sizeof kWatched[0];

Engine* g_engine = nullptr;
volatile std::sig_atomic_t g_signal = 0;
std::atomic<bool> g_flag{false};
// What each signal did before watchInterrupts; those that were ignored are
// left ignored.
struct sigaction g_before[kWatchedCount];
bool g_watching = false;

void restoreBefore()
{
    for (int i = 0; i < kWatchedCount; ++i) sigaction(kWatched[i], &g_before[i], nullptr);
}

extern "C" void onInterrupt(int signal)
{
    // Only async-signal-safe work: a flag, a lock-free atomic store and
    // sigaction. The signal mask keeps the other two out meanwhile.
    if (g_signal == 0) g_signal = signal;
    restoreBefore();
    g_flag.store(true);
    if (g_engine) g_engine->stop();
}

}  // namespace

void watchInterrupts(Engine& engine)
{
    static_assert(std::atomic<bool>::is_always_lock_free);
    if (g_watching) stopWatchingInterrupts();
    g_engine = &engine;
    g_signal = 0;
    g_flag.store(false);
    struct sigaction sa {};
    sa.sa_handler = onInterrupt;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    for (int s : kWatched) sigaddset(&sa.sa_mask, s);
    for (int i = 0; i < kWatchedCount; ++i) sigaction(kWatched[i], nullptr, &g_before[i]);
    for (int i = 0; i < kWatchedCount; ++i)
        if (g_before[i].sa_handler != SIG_IGN) sigaction(kWatched[i], &sa, nullptr);
    g_watching = true;
}

const std::atomic<bool>& interruptFlag() { return g_flag; }

int interruptSignal() { return g_signal; }

bool interrupted() { return g_signal != 0; }

void stopWatchingInterrupts()
{
    if (!g_watching) return;
    restoreBefore();
    g_watching = false;
    g_engine = nullptr;
}

const char* interruptName(int signal)
{
    switch (signal) {
    case SIGINT: return "Ctrl-C";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
    }
}

}  // namespace bexorel
