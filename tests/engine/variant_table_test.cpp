// SPDX-License-Identifier: GPL-3.0-or-later
// The Shell sort's exchange sequence and its keys.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/variant_table.h"

using namespace bexorel;

namespace {

// Checks sortVariants by giving records one-letter or numbered labels and reading back the order
// they end in. Small tables from tableOf pin down exact orders, ties included, and the direction
// of several keys. A last test sorts random tables both with sortVariants and with referenceSort,
// a plain Shell sort that asks comesBefore, and expects the same permutation. Records start at
// index 1, so labels needs a letter for each value, letter i - 1 going to record i.
std::unique_ptr<VariantTable> tableOf(const std::string& labels, float VariantRecord::*field,
                                      std::initializer_list<float> values)
{
    auto t = std::make_unique<VariantTable>();
    std::uint32_t i = 1;
    for (float v : values) {
        t->records[i].label[0] = labels[i - 1];
        t->records[i].*field = v;
        ++i;
    }
    t->variantCount = static_cast<std::uint16_t>(values.size());
    return t;
}

std::string order(const VariantTable& t, std::uint32_t n)
{
    std::string s;
    for (std::uint32_t i = 1; i <= n; ++i) s += t.records[i].label[0];
    return s;
}

}  // namespace

TEST(SortVariants, ExchangeSequenceFixesTies)
{
    // With n = 5 the gaps are 3 and 1. Gap 3 exchanges a (5) with d (1), giving dbcae; gap 1 then
    // moves e (3) down past a and c but not past its equal b, giving dbeca. So c ends before a
    // although both hold 5.
    auto t = tableOf("abcde", &VariantRecord::reliableRounds, {5, 3, 5, 1, 3});
    sortVariants(*t, kSortReliableRounds, 5);
    EXPECT_EQ(order(*t, 5), "dbeca");

    auto u = tableOf("abcdefgh", &VariantRecord::winProb, {0.5f, 0.7f, 0.5f, 0.9f, 0.7f, 0.1f, 0.5f, 0.9f});
    sortVariants(*u, kSortWinProb, 8);
    EXPECT_EQ(order(*u, 8), "hdbecgaf");
}

TEST(SortVariants, KeysAndBounds)
{
    auto t = tableOf("abc", &VariantRecord::lineSum, {0.5f, 0.2f, 0.9f});
    sortVariants(*t, kSortLineSum, 3);
    EXPECT_EQ(order(*t, 3), "bac");
    auto a = tableOf("abc", &VariantRecord::asidePortion, {0.5f, 0.2f, 0.9f});
    sortVariants(*a, kSortAsidePortion, 3);
    EXPECT_EQ(order(*a, 3), "cab");
    auto g = tableOf("abc", &VariantRecord::successGrowth, {1.5f, 2.2f, 1.9f});
    sortVariants(*g, kSortSuccessGrowth, 3);
    EXPECT_EQ(order(*g, 3), "bca");

    // n of 0 or 1 changes nothing; records past n stay where they are.
    auto z = tableOf("abcd", &VariantRecord::winProb, {0.1f, 0.9f, 0.5f, 1.0f});
    sortVariants(*z, kSortWinProb, 0);
    sortVariants(*z, kSortWinProb, 1);
    EXPECT_EQ(order(*z, 4), "abcd");
    // Only the first three are ordered: b 0.9, c 0.5, a 0.1. The fourth, d, stays last although
    // its 1.0 is the largest.
    sortVariants(*z, kSortWinProb, 3);
    EXPECT_EQ(order(*z, 4), "bcad");
}

namespace {

// True when record b comes strictly before record a in the key's order.
bool comesBefore(const VariantRecord& b, const VariantRecord& a, SortKey key)
{
    // The comparisons are strict, so equal records are not exchanged; the order of ties comes from
    // the gaps alone.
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

// The plain form of the sort: whole records exchanged in place.
void referenceSort(VariantTable& t, SortKey key, std::uint32_t n)
{
    if (n < 2) return;
    std::uint32_t gap = 1;
    while (gap * 2 <= n) gap *= 2;
    // The gaps start one below the largest power of two not above n and are halved: 63 gives 31,
    // 15, 7, 3, 1.
    for (gap -= 1; gap != 0; gap /= 2)
        for (std::uint32_t i = 1; i + gap <= n; ++i)
            for (std::uint32_t j = i; j >= 1 && comesBefore(t.records[j + gap], t.records[j], key); j -= gap) {
                std::swap(t.records[j], t.records[j + gap]);
                // j is unsigned, so j - gap would wrap to a huge index when j is below gap.
                if (j <= gap) break;
            }
}

}  // namespace

TEST(SortVariants, SameOrderAsExchangingWholeRecords)
{
    // Many ties, signed zeros and every key, on a full table and a short head.
    std::uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (int key = 0; key <= 5; ++key)
        for (std::uint32_t n : {kTableCapacity, 1000u, 63u}) {
            auto a = std::make_unique<VariantTable>();
            for (std::uint32_t i = 1; i <= kTableCapacity; ++i) {
                VariantRecord& r = a->records[i];
                std::snprintf(r.label, sizeof r.label, "%u", i);
                // Forty values from -2 to 2.875 in steps of 1/8 are spread over the whole table,
                // hence the many ties; 16 of 0 to 39 gives the zero.
                const float v = static_cast<float>((next() >> 16) % 40) / 8 - 2;
                r.winProb = r.reliableRounds = r.successGrowth = r.averageGrowth = r.lineSum = r.asidePortion =
                    v == 0 && (next() & 1) ? -0.0f : v;
            }
            auto b = std::make_unique<VariantTable>(*a);
            sortVariants(*a, static_cast<SortKey>(key), n);
            referenceSort(*b, static_cast<SortKey>(key), n);
            // The label is the record's first position, so even ties in another order show, and so
            // does a record moved past n.
            for (std::uint32_t i = 1; i <= kTableCapacity; ++i)
                ASSERT_STREQ(a->records[i].label, b->records[i].label) << "key " << key << " n " << n << " at " << i;
        }
}
