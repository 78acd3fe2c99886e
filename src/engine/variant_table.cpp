// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/variant_table.h"

#include <utility>
#include <vector>

namespace bexorel {

namespace {

// The sort key of a record, oriented so that "b before a" is always b < a:
// keys ordered largest first are negated, which reverses their order
// exactly and keeps ties (0 and -0 included) ties.
float orientedKey(const VariantRecord& r, SortKey key)
{
    switch (key) {
    case kSortWinProb: return -r.winProb;
    case kSortReliableRounds: return r.reliableRounds;
    case kSortSuccessGrowth: return -r.successGrowth;
    case kSortAverageGrowth: return -r.averageGrowth;
    case kSortLineSum: return r.lineSum;
    case kSortAsidePortion: return -r.asidePortion;
    default: return 0;
    }
}

struct KeyIndex {
    float key;
    std::uint32_t index;
};

// The Shell sort with gaps 2^k-1, ..., 7, 3, 1 on entries 1..n: for each i,
// entry j = i is compared with entry j + gap and exchanged while the latter
// comes strictly first, stepping j down by the gap.
void shellSort(KeyIndex* e, std::uint32_t n)
{
    std::uint32_t gap = 1;
    while (gap * 2 <= n) gap *= 2;
    gap -= 1;
    while (gap != 0) {
        for (std::uint32_t i = 1; i + gap <= n; ++i) {
            std::uint32_t j = i;
            while (j >= 1 && e[j + gap].key < e[j].key) {
                std::swap(e[j], e[j + gap]);
                if (j <= gap) break;
                j -= gap;
            }
        }
        gap /= 2;
    }
}

}  // namespace

void sortVariants(VariantTable& table, SortKey key, std::uint32_t n)
{
    if (n < 2) return;
    if (n > kTableCapacity) n = kTableCapacity;
    if (key < kSortWinProb || key > kSortAsidePortion) return;
    // The exchanges run on small (key, record number) entries, which gives
    // the order that exchanging the whole records would give; the records
    // are then moved once, cycle by cycle, through one spare record.
    std::vector<KeyIndex> e(n + 1);
    for (std::uint32_t i = 1; i <= n; ++i) e[i] = {orientedKey(table[i], key), i};
    shellSort(e.data(), n);
    VariantRecord* r = table.records;
    for (std::uint32_t start = 1; start <= n; ++start) {
        if (e[start].index == start || e[start].index == 0) continue;
        VariantRecord spare = r[start];
        std::uint32_t at = start;
        for (;;) {
            const std::uint32_t from = e[at].index;
            e[at].index = 0;  // placed
            if (from == start) {
                r[at] = spare;
                break;
            }
            r[at] = r[from];
            at = from;
        }
    }
}

}  // namespace bexorel
