// SPDX-License-Identifier: GPL-3.0-or-later
// The inputs kept with the results: when other texts make another run,
// the dates written with them, and the comment lines that start the export.
#include "report/run_record.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "report/date_text.h"
#include "report/results_export.h"
#include "report/sample_record.h"
#include "report/table_readers.h"
#include "engine/input_columns.h"

namespace bexorel {
namespace {

using test::column;

InputDocument demoTexts()
{
    InputDocument t;
    const char* odds[][2] = {{"2.2", "2.4"}, {"1.9", "2.05"}, {"3.1", "3.4"}};
    for (int c = 1; c <= 3; ++c) {
        column(t, c).fair = odds[c - 1][0];
        column(t, c).line = odds[c - 1][1];
    }
    t.confidence = "0.95";
    t.fund = "100";
    t.minStake = "1";
    t.target = "1000";
    return t;
}

// The inputs of a run of the texts that has begun.
RunRecord begunRun(const InputDocument& texts, Engine& engine, StakingMode mode = StakingMode::Regular)
{
    EXPECT_EQ(engine.checkInputs(texts).outcome, CheckOutcome::Accepted);
    engine.beginRun(mode);
    RunRecord run = engine.runRecord("DEMO.BXR", 1766700000);
    engine.finishRun();
    return run;
}

// An edit of the inputs and whether the run then reads other inputs.
template <class Inputs>
struct EditCase {
    const char* name;
    void (*edit)(Inputs&);
    bool differs;
};

TEST(RunRecord, HoldTheValuesTheRunReadAndTheyOutliveARefusedCheck)
{
    Engine engine;
    const RunRecord run = begunRun(demoTexts(), engine, StakingMode::Kelly);
    EXPECT_EQ(run.fund(), 100);
    EXPECT_EQ(run.target, 1000);
    EXPECT_EQ(run.params.minStakeRatio, 1 / 100.0L);  // the minimum stake of 1 over the fund
    EXPECT_EQ(run.mode(), StakingMode::Kelly);
    EXPECT_EQ(run.sortKey, kSortAverageGrowth);
    EXPECT_EQ(run.events.eventCount, 3);
    EXPECT_EQ(run.events.lineProb[1], 1 / 2.4L);
    EXPECT_EQ(run.reliableRoundsHeader, "  R95");
    EXPECT_EQ(run.startedAt, 1766700000);
    EXPECT_EQ(run.end, RunEnd::Running);

    // A refused check overwrites the engine's fund and odds, not the run's.
    InputDocument refused = demoTexts();
    column(refused, 1).line = "4";
    refused.fund = "2000";
    EXPECT_EQ(engine.checkInputs(refused).outcome, CheckOutcome::Refused);
    EXPECT_EQ(engine.params().fund, 2000);
    EXPECT_EQ(run.fund(), 100);
    EXPECT_EQ(run.events.lineProb[1], 1 / 2.4L);
}

TEST(RunRecord, OtherTextsDifferWhenTheyWouldRunOnOtherValues)
{
    Engine engine;
    const RunRecord run = begunRun(demoTexts(), engine);
    const EditCase<InputDocument> cases[] = {
        {"the same texts", [](InputDocument&) {}, false},
        {"a decimal comma", [](InputDocument& t) { column(t, 1).fair = "2,2"; }, false},
        {"the same value written otherwise", [](InputDocument& t) { t.fund = " 1e2"; }, false},
        {"a minimum stake of 0", [](InputDocument& t) { t.minStake = "0"; }, true},
        {"another fund", [](InputDocument& t) { t.fund = "101"; }, true},
        {"another Line odds", [](InputDocument& t) { column(t, 3).line = "3.5"; }, true},
        {"a text that does not read", [](InputDocument& t) { t.target = "1000 "; }, true},
        {"an event more", [](InputDocument& t) { column(t, 4).fair = "2"; }, true},
        {"an event less", [](InputDocument& t) { column(t, 3).fair.clear(); }, true},
        {"an event behind a gap", [](InputDocument& t) { column(t, 5).fair = "2"; }, false},
        {"a Line text of a column the run does not read", [](InputDocument& t) { column(t, 7).line = "9"; }, false},
    };
    for (const auto& c : cases) {
        InputDocument t = demoTexts();
        c.edit(t);
        EXPECT_EQ(inputsDifferFrom(run, t, StakingMode::Regular), c.differs) << c.name;
    }
    EXPECT_TRUE(inputsDifferFrom(run, demoTexts(), StakingMode::Kelly)) << "another mode";

    // Minimum stakes of 0 and 1e-8 both run as 1e-7.
    InputDocument zero = demoTexts();
    zero.minStake = "0";
    const RunRecord floored = begunRun(zero, engine);
    InputDocument tiny = demoTexts();
    tiny.minStake = "1e-8";
    EXPECT_FALSE(inputsDifferFrom(floored, tiny, StakingMode::Regular));
    EXPECT_EQ(floored.params.minStakeRatio, 1e-7L / 100);
}

TEST(RunRecord, ARenamedEventTheRunReadDiffers)
{
    Engine engine;
    InputDocument named = demoTexts();
    named.events[0].name = "Leeds v Everton";
    const RunRecord run = begunRun(named, engine);  // names included, as the window keeps them
    const EditCase<InputDocument> cases[] = {
        {"the same names", [](InputDocument&) {}, false},
        {"the same name with blanks around it", [](InputDocument& d) { d.events[0].name = " Leeds v Everton "; }, false},
        {"a renamed event", [](InputDocument& d) { d.events[0].name = "Leeds v Chelsea"; }, true},
        {"a name taken away", [](InputDocument& d) { d.events[0].name.clear(); }, true},
        {"a name given", [](InputDocument& d) { d.events[2].name = "Porto v Braga"; }, true},
        {"a name of a column the run does not read", [](InputDocument& d) { d.events.push_back({"", "", "Lyon"}); },
         false},
    };
    for (const auto& c : cases) {
        InputDocument d = named;
        c.edit(d);
        EXPECT_EQ(inputsDifferFrom(run, d, StakingMode::Regular), c.differs) << c.name;
    }
}

TEST(DateText, AFourDigitYearFirstAndTheOffsetFromUtc)
{
    const std::int64_t t = 1766700000;  // 2025-12-25 22:00:00 UTC
    EXPECT_EQ(isoDateTime({t, 0}), "2025-12-25T22:00:00+00:00");
    EXPECT_EQ(isoDateTime({t, 3600}), "2025-12-25T23:00:00+01:00");
    // Negative offsets need care with the parts: -12600 seconds is three and a half hours back, so
    // 22:00 becomes 18:30 and the sign stands once, before the hours.
    EXPECT_EQ(isoDateTime({t, -12600}), "2025-12-25T18:30:00-03:30");
    EXPECT_EQ(isoDateTime({t + 7200, 0}), "2025-12-26T00:00:00+00:00");
    // One second before 1970 must round down to the previous day; division that cuts towards zero
    // would land on the wrong date.
    EXPECT_EQ(isoDateTime({-1, 0}), "1969-12-31T23:59:59+00:00");
    EXPECT_EQ(printedDateTime({t, 0}), "2025-12-25 22:00 UTC");
    // 19800 seconds are 5 hours 30 minutes, which carries 22:00 past midnight into the next day.
    EXPECT_EQ(printedDateTime({t, 19800}), "2025-12-26 03:30 UTC+05:30");
    EXPECT_EQ(printedDateTime({t, -18000}), "2025-12-25 17:00 UTC-05:00");
}

TEST(DateText, TheLocalOffsetFollowsTheZoneAndItsSummerTime)
{
    const char* before = std::getenv("TZ");
    // The text is copied because setenv may invalidate the pointer from getenv. The pointer itself
    // is still tested later, to tell an unset variable from an empty one.
    const std::string saved = before ? before : "";
    // A zone written out, so that no time zone database is needed.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    // Makes the C library take up the new TZ. The sign in a POSIX zone is reversed: CET-1 lies one
    // hour ahead of UTC, hence 3600, and summer time adds another hour, hence 7200.
    tzset();
    EXPECT_EQ(localTime(1766700000).utcOffset, 3600);
    EXPECT_EQ(localTime(1750000000).utcOffset, 7200);  // June 2025
    EXPECT_EQ(printedDateTime(localTime(1766700000)), "2025-12-25 23:00 UTC+01:00");
    if (before)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    // Without this second call the library could keep the test's zone for the tests that follow in
    // the same process.
    tzset();
}

TEST(ExportCsv, FourCommentLinesOfTheRunBeforeTheTable)
{
    Engine engine;
    RunRecord run = begunRun(demoTexts(), engine);
    run.sortKey = kSortLineSum;
    run.end = RunEnd::Stopped;
    run.inputs.events[0].fair = " 2,2";  // as typed: the run read 2.2
    std::unique_ptr<VariantTable> table = std::make_unique<VariantTable>();
    (*table)[++table->variantCount] = test::sampleRecord("A+BC");
    const RunStats counts{81, 1, 0};

    const std::string csv = exportCsv(*table, run, counts, {run.startedAt, 3600});
    const test::Rows records = test::readCsv(csv);
    ASSERT_EQ(records.size(), 4u + 2);
    EXPECT_EQ(records[0], std::vector<std::string>{"# Bexorel 2 results of the input file DEMO.BXR"});
    EXPECT_EQ(records[1], std::vector<std::string>{
                              "# Run: Regular mode; started 2025-12-25T23:00:00+01:00; stopped before its end: the "
                              "variants stored until then; 81 variants tried; 1 stored; rows in the order of L "
                              "(largest first; sort key 4)"});
    EXPECT_EQ(records[2], std::vector<std::string>{"# Inputs: confidence 0.95; fund 100; minimum stake 1; target 1000"});
    EXPECT_EQ(records[3], std::vector<std::string>{
                              "# Events (Fair odds / Line odds): A 2.2 / 2.4; B 1.9 / 2.05; C 3.1 / 3.4"});
    // Then the table as storedVariantsCsv writes it, with the run's fund.
    EXPECT_EQ(csv.substr(runCommentLines(run, counts, {run.startedAt, 3600}).size()),
              storedVariantsCsv(*table, run.events, 100, "  R95"));
    EXPECT_EQ(test::exportRecords(csv).front().front(), "Results");

    // A file named with a comma and quotes: its line begins with "#" all
    // the same, so that readers that skip comment lines skip it.
    run.inputFile = "plans, \"final\".bxr";
    const std::vector<std::string> quoted = test::commentLines(runCommentLines(run, counts, {run.startedAt, 0}));
    ASSERT_EQ(quoted.size(), 4u);
    EXPECT_EQ(quoted[0], "# Bexorel 2 results of the input file plans, \"final\".bxr");
}

}  // namespace
}  // namespace bexorel
