// The canonical enumeration of staking variants.
#pragma once

#include <atomic>
#include <cstring>

#include "engine_state.h"
#include "variant_table.h"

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
template <class Sink>
class VariantEnumerator {
public:
    VariantEnumerator(const EventTable& events, char lastEventLetter,
                      const std::atomic<bool>& running, Sink& sink)
        : events_(events), last_(lastEventLetter - 64), running_(running), sink_(sink)
    {
        if (last_ < 0) last_ = 0;
        if (last_ > kMaxEvents) last_ = kMaxEvents;
    }

    void run() { enumerateVariants(0, nullptr, 0, 0, 1, 1, 0); }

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

        for (int i = 0; i < m; ++i) label_[soFar + i] = static_cast<char>(64 + prev[i]);
        const int curLen = soFar + m;
        label_[curLen] = '\0';

        if (curLen > 0 && lineSum < 1 - lossProduct) {
            VariantCandidate cand;
            std::memcpy(cand.label, label_, static_cast<std::size_t>(curLen) + 1);
            cand.winProb = static_cast<float>(1 - lossProduct);
            cand.lineSum = static_cast<float>(lineSum);
            cand.minLineProb = static_cast<float>(smallestLine);
            sink_(cand);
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
                long double fair = 1;
                long double line = 1;
                unsigned mask = used;
                for (int i = 0; i < k; ++i) {
                    fair = fair * events_.fairProb[group[i]];
                    line = line * events_.lineProb[group[i]];
                    mask |= 1u << group[i];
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
    char label_[2 * kLabelMax + 2] = {};
};

}  // namespace bexorel
