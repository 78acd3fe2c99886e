// SPDX-License-Identifier: GPL-3.0-or-later
// One evaluated staking variant, the fixed table of them and its Shell sort.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/engine_state.h"

namespace bexorel {

constexpr int kLabelMax = 24;

// The evaluation searches no further than this many rounds: a variant's
// reliable or average rounds at the cap or above it are past it, shown as
// ">1E4" and never plotted.
constexpr long double kRoundCap = 10000;
constexpr bool pastRoundCap(float rounds) { return rounds >= kRoundCap; }
// Below the cap: a figure the graph can plot (not a NaN either).
constexpr bool withinRoundCap(float rounds) { return rounds < kRoundCap; }

struct VariantRecord {
    char label[kLabelMax + 1] = {};  // NUL-terminated, at most 24 characters
    float winProb = 0;
    float lineSum = 0;
    float minLineProb = 0;
    float reliableRounds = 0;
    float averageRounds = 0;
    float successGrowth = 0;
    float averageGrowth = 0;
    float asidePortion = 0;
};

constexpr std::uint32_t kTableCapacity = 65535;
constexpr std::uint32_t kOverflowKeep = kTableCapacity / 2;  // 32767

// Records are numbered 1 to 65535; slot 0 is never used.
struct VariantTable {
    VariantRecord records[kTableCapacity + 1];
    std::uint16_t variantCount = 0;

    VariantRecord& operator[](std::uint32_t i) { return records[i]; }
    const VariantRecord& operator[](std::uint32_t i) const { return records[i]; }
};

// Shell sort of records 1..n in place with gaps 2^k-1, ..., 7, 3, 1.
void sortVariants(VariantTable& table, SortKey key, std::uint32_t n);

}  // namespace bexorel
