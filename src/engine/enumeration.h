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
        : events_(events), last_(lastEventLetter), running_(running), sink_(sink)
    {
    }

    void run() { enumerateVariants("", "", 0, 1, 1); }

private:
    void enumerateVariants(const char* labelSoFar, const char* previousGroup, long double lineSum,
                           long double smallestLine, long double lossProduct)
    {
        if (lineSum >= 1) return;
        if (!running_.load(std::memory_order_relaxed)) return;

        char current[kLabelMax + 1];
        std::size_t len = std::strlen(labelSoFar);
        if (len > kLabelMax) len = kLabelMax;
        std::memcpy(current, labelSoFar, len);
        std::size_t prevLen = std::strlen(previousGroup);
        std::size_t take = prevLen;
        if (len + take > kLabelMax) take = kLabelMax - len;
        std::memcpy(current + len, previousGroup, take);
        current[len + take] = '\0';
        const std::size_t curLen = len + take;

        if (curLen > 0 && lineSum < 1 - lossProduct) {
            VariantCandidate cand;
            std::memcpy(cand.label, current, curLen + 1);
            cand.winProb = static_cast<float>(1 - lossProduct);
            cand.lineSum = static_cast<float>(lineSum);
            cand.minLineProb = static_cast<float>(smallestLine);
            sink_(cand);
        }

        char letters[kMaxEvents + 1];
        int letterIndex[kMaxEvents + 1];
        int n = 0;
        for (char ch = 'A'; ch <= last_; ++ch) {
            if (std::memchr(current, ch, curLen) == nullptr) {
                letters[n] = ch;
                letterIndex[n + 1] = ch - 64;
                ++n;
            }
        }
        letters[n] = '\0';
        const int m = static_cast<int>(prevLen);
        if (m > n) return;
        if (m == n && std::strcmp(letters, previousGroup) <= 0) return;

        char nextSoFar[kLabelMax + 2];
        std::size_t nextLen = curLen + 1 > kLabelMax + 1 ? kLabelMax + 1 : curLen + 1;
        std::memcpy(nextSoFar, current, curLen);
        if (nextLen > curLen) nextSoFar[curLen] = '+';
        nextSoFar[nextLen] = '\0';

        int c[kMaxEvents + 1];
        char group[kMaxEvents + 1];
        for (int k = m > 1 ? m : 1; k <= n; ++k) {
            for (int i = 1; i <= k; ++i) c[i] = i;
            do {
                long double fair = 1;
                long double line = 1;
                for (int i = 1; i <= k; ++i) {
                    group[i - 1] = letters[c[i] - 1];
                    const int e = letterIndex[c[i]];
                    fair = fair * events_.fairProb[e];
                    line = line * events_.lineProb[e];
                }
                group[k] = '\0';
                if (k == m && std::strcmp(group, previousGroup) <= 0) continue;
                enumerateVariants(nextSoFar, group, lineSum + line,
                                  line < smallestLine ? line : smallestLine,
                                  lossProduct * (1 - fair));
            } while (nextCombination(c, k, n));
        }
    }

    const EventTable& events_;
    const char last_;
    const std::atomic<bool>& running_;
    Sink& sink_;
};

}  // namespace bexorel
