// SPDX-License-Identifier: GPL-3.0-or-later
// The blocks of paths that a window runs, shared out among its threads.
// Each thread owns a stretch of block numbers and takes its own blocks
// first, the ones it ran in the window before, so that their paths' states
// stay in its caches rather than move between cores each window; once its
// own are taken it helps the others, so that no thread waits while blocks
// are left. Who runs a block changes no figure: a path is a pure function of
// the seed and its number.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace bexorel {

class BlockShares {
public:
    explicit BlockShares(unsigned maxThreads) : shares_(new Share[std::max(1u, maxThreads)]), max_(std::max(1u, maxThreads)) {}

    // Shares out live[0 .. count - 1] (block numbers, ascending, below
    // blocks) among `threads` threads by stretches of block numbers. Called
    // while no thread takes blocks.
    void share(const std::vector<std::uint64_t>& live, std::size_t count, std::uint64_t blocks, unsigned threads)
    {
        live_ = live.data();
        threads_ = std::clamp(threads, 1u, max_);
        const auto first = live.begin();
        const auto last = live.begin() + static_cast<std::ptrdiff_t>(count);
        std::size_t begin = 0;
        for (unsigned t = 0; t < threads_; ++t) {
            const std::uint64_t bound = blocks * (t + 1) / threads_;
            const std::size_t end = t + 1 == threads_ ? count : static_cast<std::size_t>(std::lower_bound(first, last, bound) - first);
            shares_[t].next.store(begin, std::memory_order_relaxed);
            shares_[t].end = end;
            begin = end;
        }
    }

    // The next block for thread t: its own first, then the others' in turn.
    // `helping` is the thread's place in that turn, 0 at the start of a
    // window. False when every block has been taken.
    bool next(unsigned t, unsigned& helping, std::uint64_t& block)
    {
        while (helping < threads_) {
            Share& s = shares_[(t + helping) % threads_];
            // Cheap test before the atomic step, so that a thread which
            // helps does not keep writing a finished share's line.
            if (s.next.load(std::memory_order_relaxed) < s.end) {
                const std::size_t k = s.next.fetch_add(1, std::memory_order_relaxed);
                if (k < s.end) {
                    block = live_[k];
                    return true;
                }
            }
            ++helping;
        }
        return false;
    }

private:
    struct alignas(64) Share {
        std::atomic<std::size_t> next{0};
        std::size_t end = 0;
    };
    std::unique_ptr<Share[]> shares_;
    unsigned max_;
    unsigned threads_ = 1;
    const std::uint64_t* live_ = nullptr;
};

}  // namespace bexorel
