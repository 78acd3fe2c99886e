#include "variant_table.h"

#include <utility>

namespace bexorel {

bool comesBefore(const VariantRecord& b, const VariantRecord& a, int key)
{
    switch (key) {
    case kSortWinProb: return b.winProb > a.winProb;
    case kSortReliableRounds: return b.reliableRounds < a.reliableRounds;
    case kSortSuccessGrowth: return b.successGrowth > a.successGrowth;
    case kSortAverageGrowth: return b.averageGrowth > a.averageGrowth;
    case kSortLineSum: return b.lineSum < a.lineSum;
    case kSortAsidePortion: return b.asidePortion > a.asidePortion;
    default: return false;
    }
}

namespace {

template <class Before>
void shellSort(VariantRecord* r, std::uint32_t n, Before before)
{
    std::uint32_t gap = 1;
    while (gap * 2 <= n) gap *= 2;
    gap -= 1;
    while (gap != 0) {
        for (std::uint32_t i = 1; i + gap <= n; ++i) {
            std::uint32_t j = i;
            while (j >= 1 && before(r[j + gap], r[j])) {
                std::swap(r[j], r[j + gap]);
                if (j <= gap) break;
                j -= gap;
            }
        }
        gap /= 2;
    }
}

}  // namespace

void sortVariants(VariantTable& table, int key, std::uint32_t n)
{
    if (n < 2) return;
    if (n > kTableCapacity) n = kTableCapacity;
    VariantRecord* r = table.records;
    switch (key) {
    case kSortWinProb: shellSort(r, n, [](auto& b, auto& a) { return b.winProb > a.winProb; }); break;
    case kSortReliableRounds:
        shellSort(r, n, [](auto& b, auto& a) { return b.reliableRounds < a.reliableRounds; });
        break;
    case kSortSuccessGrowth:
        shellSort(r, n, [](auto& b, auto& a) { return b.successGrowth > a.successGrowth; });
        break;
    case kSortAverageGrowth:
        shellSort(r, n, [](auto& b, auto& a) { return b.averageGrowth > a.averageGrowth; });
        break;
    case kSortLineSum: shellSort(r, n, [](auto& b, auto& a) { return b.lineSum < a.lineSum; }); break;
    case kSortAsidePortion:
        shellSort(r, n, [](auto& b, auto& a) { return b.asidePortion > a.asidePortion; });
        break;
    default: break;
    }
}

}  // namespace bexorel
