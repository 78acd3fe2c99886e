// SPDX-License-Identifier: GPL-3.0-or-later
// The rounds searches that a Kelly run leaves for the records that stay in
// the table: each is independent of the others, so they run as one plain
// parallel loop over the records. Why leaving them changes no figure, and
// what must not read a record's rounds before: docs/design.md, "Kelly mode:
// rounds searches left for the end".
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/evaluation.h"
#include "engine/variant_table.h"

namespace bexorel {

// How far the searches of one call have come, for a display of progress:
// `total` is set before the first search, `done` counts those finished.
struct SearchCount {
    std::atomic<std::uint32_t> total{0};
    std::atomic<std::uint32_t> done{0};
};

// The threads that complete `records` searches on up to `threads`: fewer
// records than kRecordsPerThread per thread are not worth a thread's start.
constexpr std::size_t kRecordsPerThread = 64;
inline unsigned deferredSearchThreads(unsigned threads, std::size_t records)
{
    const std::size_t wanted = records / kRecordsPerThread + 1;
    return static_cast<unsigned>(wanted < threads ? wanted : threads);
}

// Completes every record of [1, count] that holds kRoundsPending, on up to
// `threads` threads, the calling one among them (threads that cannot be
// started are done without). Throws std::logic_error when a search raises
// an arithmetic error, which the evaluation had ruled out before leaving it.
// `counted`, when given, follows the searches. Once `running` (when given)
// is cleared, the searches left go on `stoppedThreads` threads where that is
// more: a stopped run has no use for the thread policy of its work.
void completePendingRounds(VariantTable& table, std::uint32_t count, const EvaluationParams& params,
                           unsigned threads, SearchCount* counted = nullptr,
                           const std::atomic<bool>* running = nullptr, unsigned stoppedThreads = 0);

}  // namespace bexorel
