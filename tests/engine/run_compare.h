// SPDX-License-Identifier: GPL-3.0-or-later
// Whole runs of a fresh engine, and their comparison bit for bit.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "engine/analysis.h"

namespace bexorel::test {

inline InputDocument eventsOf(int count, const char* fair, const char* line)
{
    InputDocument t;
    for (int i = 1; i <= count; ++i) t.events.push_back({fair, line, {}});
    t.confidence = "0.95";
    t.fund = "100";
    t.minStake = "1";
    t.target = "1000";
    return t;
}

struct RunResult {
    RunStats stats;
    std::vector<std::uint32_t> progress;
    std::vector<VariantRecord> records;
};

inline RunResult tableOf(const Engine& e, std::vector<std::uint32_t> progress = {})
{
    RunResult r;
    r.stats = e.stats();
    r.progress = std::move(progress);
    for (std::uint32_t i = 1; i <= e.table().variantCount; ++i) r.records.push_back(e.table()[i]);
    return r;
}

// A run stopped at the progress point stopAt (none: 0); `prepare` may set
// the engine's seams first.
inline RunResult run(const InputDocument& texts, StakingMode mode, unsigned threads, std::uint32_t stopAt = 0,
                     const std::function<void(Engine&)>& prepare = {})
{
    auto e = std::make_unique<Engine>();
    if (prepare) prepare(*e);
    std::vector<std::uint32_t> progress;
    EXPECT_EQ(e->checkInputs(texts).outcome, CheckOutcome::Accepted);
    e->beginRun(mode);
    e->enumerate(
        [&](std::uint32_t tried) {
            progress.push_back(tried);
            if (tried == stopAt) e->stop();
        },
        threads);
    e->finishRun();
    return tableOf(*e, std::move(progress));
}

// The bits as an integer tell -0.0f (0x80000000) from 0.0f (0), which == takes as equal, and let a
// NaN match a NaN of the same bits.
inline std::uint32_t bitsOf(float f)
{
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Records a[0, n) and b[0, n) hold the same labels and the same figures.
inline void expectSameRecords(const std::vector<VariantRecord>& a, const std::vector<VariantRecord>& b,
                              std::size_t n)
{
    // Both lengths are checked first because the loop indexes both vectors up to n. A failed
    // ASSERT leaves this function only; the caller goes on.
    ASSERT_LE(n, a.size());
    ASSERT_LE(n, b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const VariantRecord& x = a[i];
        const VariantRecord& y = b[i];
        ASSERT_STREQ(x.label, y.label) << "record " << i + 1;
        for (float VariantRecord::*f :
             {&VariantRecord::winProb, &VariantRecord::lineSum, &VariantRecord::minLineProb,
              &VariantRecord::reliableRounds, &VariantRecord::averageRounds, &VariantRecord::successGrowth,
              &VariantRecord::averageGrowth, &VariantRecord::asidePortion})
            ASSERT_EQ(bitsOf(x.*f), bitsOf(y.*f)) << "record " << i + 1 << " " << x.label;
    }
}

inline void expectSame(const RunResult& a, const RunResult& b)
{
    EXPECT_EQ(a.stats.variantsTried, b.stats.variantsTried);
    EXPECT_EQ(a.stats.variantsStored, b.stats.variantsStored);
    EXPECT_EQ(a.stats.variantsSkipped, b.stats.variantsSkipped);
    EXPECT_EQ(a.progress, b.progress);
    ASSERT_EQ(a.records.size(), b.records.size());
    expectSameRecords(a.records, b.records, a.records.size());
}

}  // namespace bexorel::test
