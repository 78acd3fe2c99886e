// The Shell sort's exchange sequence and its keys.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "variant_table.h"

using namespace bexorel;

namespace {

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
    sortVariants(*z, kSortWinProb, 3);
    EXPECT_EQ(order(*z, 4), "bcad");
}
