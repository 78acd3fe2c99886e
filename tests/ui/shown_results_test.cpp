// SPDX-License-Identifier: GPL-3.0-or-later
// A display taken from the engine: the table's order as it is, the records
// of the rows, the amounts of the run given.
#include <gtest/gtest.h>

#include "report/sample_record.h"
#include "ui/shown_results.h"

namespace bexorel::test {
namespace {

TEST(ShownResults, TakeTheTableInItsOwnOrderWithTheAmountsOfTheRunGiven)
{
    Engine engine;
    // Largest probability last: no order any sort key gives.
    const VariantRecord records[] = {sampleRecord("B", 0.25f, 7), sampleRecord("A", 0.5f, 5),
                                     sampleRecord("C", 0.75f, 9)};
    for (std::uint32_t i = 0; i < 3; ++i) engine.table()[i + 1] = records[i];
    engine.table().variantCount = 3;
    EventTable events;
    events.eventCount = 3;
    for (int e = 1; e <= 3; ++e) events.lineProb[e] = 0.5L;
    AnalysisParams params;
    params.fund = 100;
    engine.setRunForTests(events, params, true, 3);

    const ShownResults own = takeResults(engine, ".");
    ASSERT_EQ(own.records.size(), 3u);
    for (std::size_t r = 0; r < 3; ++r) {
        EXPECT_STREQ(own.records[r].label, records[r].label) << r;
        EXPECT_STREQ(engine.table()[static_cast<std::uint32_t>(r + 1)].label, records[r].label) << r;
        EXPECT_EQ(own.display.rows[r][0], std::string(" ") + records[r].label) << r;
    }
    EXPECT_EQ(own.fund, 100);

    RunRecord run;
    run.events = events;
    run.params.fund = 2000;
    const ShownResults ofRun = takeResults(engine, ".", run);
    EXPECT_EQ(ofRun.fund, 2000);
    EXPECT_NE(ofRun.display.rows[0], own.display.rows[0]);  // the amounts of another fund
    EXPECT_STREQ(ofRun.records[0].label, "B");
}

}  // namespace
}  // namespace bexorel::test
