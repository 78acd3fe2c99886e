// SPDX-License-Identifier: GPL-3.0-or-later
// The runner's live progress line on standard error.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "engine/analysis.h"
#include "report/run_progress.h"

namespace bexorel {

// The count, a bar of the share done and the time left, rewritten in place
// at once and then four times a second by a thread of its own, on a terminal or when
// --progress asks for it.
class LiveProgress {
public:
    explicit LiveProgress(bool asked);
    ~LiveProgress() { clear(); }
    LiveProgress(const LiveProgress&) = delete;
    LiveProgress& operator=(const LiveProgress&) = delete;

    // Once the run has begun.
    void begin(const Engine& engine, unsigned threads);
    void show(std::uint32_t tried)
    {
        if (engine_) progress_.atProgressPoint(tried);
    }
    // Ends the line: cleared on a terminal, closed by a line end elsewhere.
    void clear();

private:
    void tick();

    const bool terminal_;
    const bool shown_;
    const Engine* engine_ = nullptr;
    RunProgress progress_;
    std::thread ticker_;
    std::mutex m_;
    std::condition_variable changed_;
    bool over_ = false;
    int written_ = 0;  // the longest line written
};

}  // namespace bexorel
