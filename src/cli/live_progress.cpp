// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/live_progress.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <system_error>

#include "cli/progress_line.h"
#include "engine/thread_count.h"

namespace bexorel {

LiveProgress::LiveProgress(bool asked) : terminal_(::isatty(STDERR_FILENO) != 0), shown_(asked || terminal_) {}

void LiveProgress::begin(const Engine& engine, unsigned threads)
{
    if (!shown_) return;
    engine_ = &engine;
    progress_.begin(engine, threads == 0 ? availableProcessors() : threads);
    try {
        ticker_ = std::thread([this] { tick(); });
    } catch (const std::system_error&) {
        // No line then; the run goes on.
    }
}

void LiveProgress::clear()
{
    if (ticker_.joinable()) {
        {
            std::lock_guard lock(m_);
            over_ = true;
        }
        changed_.notify_all();
        ticker_.join();
    }
    progress_.end();
    engine_ = nullptr;
    if (written_ == 0) return;
    std::fputs(terminal_ ? "\r\033[K" : "\n", stderr);
    written_ = 0;
}

void LiveProgress::tick()
{
    // The first line at once, so that even a run shorter than a tick shows one.
    std::unique_lock lock(m_);
    do {
        const std::string line = progressLine(progress_.tried(), progress_.read());
        const int length = static_cast<int>(line.size());
        // Blanks over the rest of a longer line before.
        std::fprintf(stderr, "\r%s%*s", line.c_str(), written_ > length ? written_ - length : 0, "");
        std::fflush(stderr);
        if (length > written_) written_ = length;
    } while (!changed_.wait_for(lock, std::chrono::milliseconds(250), [this] { return over_; }));
}

}  // namespace bexorel
