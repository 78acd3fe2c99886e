// SPDX-License-Identifier: GPL-3.0-or-later
// The canonical enumeration of staking variants.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

#include "engine/engine_state.h"
#include "engine/variant_table.h"

namespace bexorel {

// Advances positions c[1] < ... < c[k], each in 1..n, to the next combination
// in lexicographic order; false when there is none.
inline bool nextCombination(int* c, int k, int n)
{
    for (int i = k; i >= 1; --i) {
        ++c[i];
        for (int j = i + 1; j <= k; ++j) c[j] = c[j - 1] + 1;
        if (c[i] <= n - k + i) return true;
    }
    return false;
}

// A variant handed to the evaluation: the record's label (with its leading
// '+') and its three enumeration fields, already rounded to single.
struct VariantCandidate {
    char label[kLabelMax + 1];
    float winProb;
    float lineSum;
    float minLineProb;
};

// Walks every variant once in canonical order and hands each one that is to
// be stored (line sum below the win probability) to sink(candidate). The walk
// depends on the line sums only, never on the evaluation, so the sink may
// evaluate and commit elsewhere. Stops early once `running` is cleared.
//
// Split, the walk is cut into tasks that follow each other in canonical
// order: each first group's own variant, and the whole subtree below each
// pair of a first and a second group. Every walk numbers the tasks alike
// and walks only those that sink.claims(t) takes; the sink hears
// sink.beginTask(t) and sink.endTask(t) around each of them, and
// sink.poll() at every step of the walk.
template <class Sink, bool Split = false>
class VariantEnumerator {
public:
    VariantEnumerator(const EventTable& events, char lastEventLetter, const std::atomic<bool>& running, Sink& sink)
        : events_(events), last_(eventNumber(lastEventLetter)), running_(running), sink_(sink)
    {
        if (last_ < 0) last_ = 0;
        if (last_ > kMaxEvents) last_ = kMaxEvents;
    }

    void run() { enumerateVariants(0, nullptr, 0, 0, 1, 1, 0); }

    // The number of tasks numbered so far (all of them once run() returns).
    std::uint64_t tasks() const { return task_; }

private:
    // One step of the recursion. The label so far is label_[0, soFar); the
    // previous group's letters (event numbers, in alphabetical order) are
    // prev[0, m); `used` has a bit for every event of the current label.
    // With at most twelve events the current label never exceeds 24
    // characters, so no cut is ever needed.
    void enumerateVariants(int soFar, const int* prev, int m, long double lineSum, long double smallestLine,
                           long double lossProduct, unsigned used)
    {
        if (lineSum >= 1) return;
        if (!running_.load(std::memory_order_relaxed)) return;
        if constexpr (Split) sink_.poll();

        for (int i = 0; i < m; ++i) label_[soFar + i] = eventLetter(prev[i]);
        const int curLen = soFar + m;
        label_[curLen] = '\0';

        bool emit = curLen > 0 && lineSum < 1 - lossProduct;
        std::uint64_t ownTask = 0;
        bool own = false;
        if constexpr (Split) {
            // A first group's own variant is a task of its own.
            if (soFar == 1) {
                ownTask = task_++;
                own = sink_.claims(ownTask);
                if (own)
                    sink_.beginTask(ownTask);
                else
                    emit = false;
            }
        }
        if (emit) {
            VariantCandidate cand;
            std::memcpy(cand.label, label_, static_cast<std::size_t>(curLen) + 1);
            cand.winProb = static_cast<float>(1 - lossProduct);
            cand.lineSum = static_cast<float>(lineSum);
            cand.minLineProb = static_cast<float>(smallestLine);
            sink_(cand);
        }
        if constexpr (Split) {
            if (own) sink_.endTask(ownTask);
        }

        // The candidate letters: every event not in the current label.
        int letters[kMaxEvents + 1];
        int n = 0;
        for (int e = 1; e <= last_; ++e)
            if (!(used & (1u << e))) letters[++n] = e;
        if (m > n) return;
        if (m == n && !greater(letters + 1, prev, m)) return;

        label_[curLen] = '+';
        const int childSoFar = curLen + 1;

        int c[kMaxEvents + 1];
        int group[kMaxEvents];
        for (int k = m > 1 ? m : 1; k <= n; ++k) {
            for (int i = 1; i <= k; ++i) c[i] = i;
            do {
                for (int i = 1; i <= k; ++i) group[i - 1] = letters[c[i]];
                if (k == m && !greater(group, prev, m)) continue;
                [[maybe_unused]] std::uint64_t task = 0;
                if constexpr (Split) {
                    // Below a first group, each second group's subtree is a
                    // task; numbered before its products, so that a task
                    // another thread takes costs little to pass over.
                    if (soFar == 1) {
                        task = task_++;
                        if (!sink_.claims(task)) continue;
                    }
                }
                long double fair = 1;
                long double line = 1;
                unsigned mask = used;
                for (int i = 0; i < k; ++i) {
                    fair = fair * events_.fairProb[group[i]];
                    line = line * events_.lineProb[group[i]];
                    mask |= 1u << group[i];
                }
                if constexpr (Split) {
                    if (soFar == 1) {
                        sink_.beginTask(task);
                        enumerateVariants(childSoFar, group, k, lineSum + line,
                                          line < smallestLine ? line : smallestLine, lossProduct * (1 - fair), mask);
                        sink_.endTask(task);
                        continue;
                    }
                }
                enumerateVariants(childSoFar, group, k, lineSum + line, line < smallestLine ? line : smallestLine,
                                  lossProduct * (1 - fair), mask);
            } while (nextCombination(c, k, n));
        }
    }

    // Text order of two groups of the same length.
    static bool greater(const int* a, const int* b, int len)
    {
        for (int i = 0; i < len; ++i)
            if (a[i] != b[i]) return a[i] > b[i];
        return false;
    }

    const EventTable& events_;
    int last_;
    const std::atomic<bool>& running_;
    Sink& sink_;
    std::uint64_t task_ = 0;
    char label_[2 * kLabelMax + 2] = {};
};

}  // namespace bexorel
