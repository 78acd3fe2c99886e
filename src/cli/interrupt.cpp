// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/interrupt.h"

#include <csignal>

namespace bexorel {

namespace {

Engine* g_engine = nullptr;
volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void onInterrupt(int)
{
    // Only async-signal-safe work: a flag and a lock-free atomic store.
    g_interrupted = 1;
    if (g_engine) g_engine->stop();
}

void setHandler(void (*handler)(int), int flags)
{
    struct sigaction sa {};
    sa.sa_handler = handler;
    sa.sa_flags = flags;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
}

}  // namespace

void watchInterrupts(Engine& engine)
{
    static_assert(std::atomic<bool>::is_always_lock_free);
    g_engine = &engine;
    g_interrupted = 0;
    // SA_RESETHAND: the handler runs once, a second SIGINT takes the
    // default action and ends the program.
    setHandler(onInterrupt, SA_RESETHAND | SA_RESTART);
}

bool interrupted() { return g_interrupted != 0; }

void stopWatchingInterrupts()
{
    setHandler(SIG_DFL, 0);
    g_engine = nullptr;
}

}  // namespace bexorel
