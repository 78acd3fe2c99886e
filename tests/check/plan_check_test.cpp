// SPDX-License-Identifier: GPL-3.0-or-later
#include "check/plan_check.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>

#include "check/check_fixtures.h"
#include "check/check_text.h"

namespace bexorel {
namespace {

using test::variantOf;

CheckInput smallInput()
{
    CheckInput in;
    in.variant = variantOf({{{2.0L, 2.2L}}, {{3.0L, 3.4L}, {1.5L, 1.6L}}}, 0.9f);
    in.variant.record.reliableRounds = 150;
    in.run = {100, 300, 1, 0.9L, StakingMode::Regular};
    return in;
}

// Each refused setting has its own sentence; the defaults pass.
TEST(PlanCheck, SettingsProblems)
{
    const CheckInput in = smallInput();
    EXPECT_FALSE(checkSettingsProblem(in, CheckSettings{}));
    struct Bad {
        const char* says;
        void (*set)(CheckSettings&);
    };
    // Each text is only a part of the sentence expected. Several values lie just past their limit,
    // such as a unit of 100.01 for the fund of 100.
    const Bad cases[] = {
        {"paths must be at least 1", [](CheckSettings& s) { s.paths = 0; }},
        {"at most 10000000", [](CheckSettings& s) { s.paths = kMaxCheckPaths + 1; }},
        {"stake unit must be greater than 0", [](CheckSettings& s) { s.stakeUnit = 0; }},
        {"not be greater than the fund", [](CheckSettings& s) { s.stakeUnit = 100.01L; }},
        {"too small for the target", [](CheckSettings& s) { s.stakeUnit = 1e-14L; }},
        {"factor", [](CheckSettings& s) { s.factor = 0; }},
        {"factor", [](CheckSettings& s) { s.factor = 1.0001L; }},
        {"factor", [](CheckSettings& s) { s.factor = NAN; }},
        {"horizon", [](CheckSettings& s) { s.horizon = kMaxCheckHorizon + 1; }},
        {"horizon", [](CheckSettings& s) { s.horizon = -1; }},
    };
    for (const Bad& b : cases) {
        // Fresh defaults for each case, so that one setting alone is wrong and no earlier case can
        // cause the refusal.
        CheckSettings s;
        b.set(s);
        const auto problem = checkSettingsProblem(in, s);
        ASSERT_TRUE(problem) << b.says;
        EXPECT_NE(problem->find(b.says), std::string::npos) << *problem;
    }
    CheckSettings edge;
    edge.stakeUnit = 100;  // the whole fund is still a unit
    edge.factor = 1;
    EXPECT_FALSE(checkSettingsProblem(in, edge));
}

TEST(PlanCheck, Horizon)
{
    CheckInput in = smallInput();
    CheckSettings s;
    in.variant.record.reliableRounds = 1709.4237f;
    EXPECT_EQ(checkHorizon(in, s), 6838);
    in.variant.record.reliableRounds = 10;
    EXPECT_EQ(checkHorizon(in, s), 100);
    in.variant.record.reliableRounds = 10000;
    EXPECT_EQ(checkHorizon(in, s), kMaxCheckHorizon);
    s.horizon = 77;
    EXPECT_EQ(checkHorizon(in, s), 77);
}

// The input of a stored record: its groups from the label, in its order,
// with the run's probabilities of their events.
TEST(PlanCheck, InputOfARecord)
{
    VariantRecord rec;
    std::strcpy(rec.label, "C+AB");
    rec.winProb = 0.5f;
    rec.asidePortion = 0.8f;
    EventTable events;
    events.eventCount = 3;
    for (int e = 1; e <= 3; ++e) {
        events.fairProb[e] = 1.0L / (e + 1);
        events.lineProb[e] = 1.0L / (e + 1.5L);
    }
    const CheckInput in = checkInputFor(rec, events, {100, 1000, 1, 0.95L, StakingMode::Kelly});
    ASSERT_EQ(in.variant.groups.size(), 2u);
    EXPECT_EQ(in.variant.label, "C+AB");
    EXPECT_EQ(in.variant.groups[0].letters, "C");
    EXPECT_EQ(in.variant.groups[1].letters, "AB");
    EXPECT_EQ(in.variant.groups[1].events[1].letter, 'B');
    EXPECT_EQ(in.variant.groups[1].events[1].fairProb, events.fairProb[2]);
    EXPECT_EQ(in.variant.groups[0].events[0].lineProb, events.lineProb[3]);
    EXPECT_EQ(in.variant.record.asidePortion, 0.8f);
    EXPECT_EQ(in.run.mode, StakingMode::Kelly);
}

CheckResults smallCheck(unsigned threads)
{
    CheckSettings s;
    s.paths = 4000;
    s.sensitivityPaths = 1000;
    // This factor makes the fifth and last sensitivity row, after 0.9.
    s.factor = 0.85L;
    s.threads = threads;
    return runPlanCheck(smallInput(), s);
}

// The whole check: its rows, its figures' order, and the same text in every
// format on 1, 2 and 7 threads.
TEST(PlanCheck, SameTextOnAnyThreads)
{
    const CheckInput in = smallInput();
    const CheckResults one = smallCheck(1);
    ASSERT_TRUE(one.completed);
    EXPECT_EQ(one.settings.horizon, 600);
    ASSERT_EQ(one.sensitivity.size(), 5u);
    const long double factors[] = {1, 0.98L, 0.95L, 0.9L, 0.85L};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(one.sensitivity[i].factor, factors[i]);
    // Factor 1 changes nothing, so this row must equal the plan's own figures exactly, not just
    // closely.
    EXPECT_EQ(one.sensitivity[0].exact.reachedBy, one.exact.reachedBy);
    for (std::size_t i = 1; i < 5; ++i) {
        EXPECT_LT(one.sensitivity[i].winProb, one.sensitivity[i - 1].winProb);
        EXPECT_LE(one.sensitivity[i].exact.reachWithinHorizon, one.sensitivity[i - 1].exact.reachWithinHorizon);
        EXPECT_EQ(one.sensitivity[i].simulation.paths, 1000u);
    }
    // One point for each of the 600 rounds and one for the start.
    EXPECT_EQ(one.fan.size(), 601u);
    for (const unsigned threads : {2u, 7u}) {
        const CheckResults other = smallCheck(threads);
        for (const CheckTextFormat f : {CheckTextFormat::Table, CheckTextFormat::Tsv, CheckTextFormat::Json})
            EXPECT_EQ(checkText(in, one, f), checkText(in, other, f)) << threads << " threads";
        EXPECT_EQ(fanText(one), fanText(other));
    }
}

// Progress reaches its total; a stop ends the check early, incomplete.
TEST(PlanCheck, ProgressAndStop)
{
    CheckSettings s;
    s.paths = 2000;
    s.sensitivityPaths = 500;
    s.threads = 3;
    std::uint64_t last = 0, total = 0;
    int calls = 0;
    // The callback changes plain variables without a lock, so this test relies on the calls not
    // overlapping, although three threads work.
    runPlanCheck(smallInput(), s, [&](std::uint64_t done, std::uint64_t all) {
        EXPECT_GE(done, last);
        last = done;
        total = all;
        ++calls;
    });
    EXPECT_GT(calls, 0);
    EXPECT_EQ(last, total);
    // Also when every path ends long before the horizon.
    CheckSettings longHorizon = s;
    // Rounds that no path lives to play must still be counted as done, or the last report falls
    // short of the total.
    longHorizon.horizon = 5000;
    last = total = 0;
    runPlanCheck(smallInput(), longHorizon, [&](std::uint64_t done, std::uint64_t all) {
        last = done;
        total = all;
    });
    EXPECT_EQ(last, total);

    std::atomic<bool> stop{false};
    // The first progress report sets the stop, so the check is already under way when it is told
    // to end. Its partial results must still give a text, marked as stopped.
    const CheckResults stopped = runPlanCheck(smallInput(), s, [&](std::uint64_t, std::uint64_t) { stop = true; }, &stop);
    EXPECT_FALSE(stopped.completed);
    EXPECT_NE(checkText(smallInput(), stopped, CheckTextFormat::Table).find("STOPPED"), std::string::npos);
}

// A check stopped amid its simulation says so first and shows none of the
// figures of its paths under way, which would read as a plan that rarely
// reaches the target; its exact figures are whole and stay. A complete
// check carries no such mark.
TEST(PlanCheck, AStoppedCheckSaysSoAndShowsNoSimulatedFigure)
{
    CheckSettings s;
    s.paths = 20000;
    s.sensitivityPaths = 500;
    s.threads = 2;
    const CheckResults whole = runPlanCheck(smallInput(), s);
    ASSERT_TRUE(whole.completed);
    std::atomic<bool> stop{false};
    const CheckResults stopped = runPlanCheck(smallInput(), s, [&](std::uint64_t done, std::uint64_t) {
        if (done >= 10) stop = true;
    }, &stop);
    ASSERT_FALSE(stopped.completed);
    EXPECT_EQ(stopped.simulation.paths, 0u);
    EXPECT_TRUE(stopped.fan.empty());
    for (const SensitivityRow& row : stopped.sensitivity) EXPECT_EQ(row.simulation.paths, 0u);
    EXPECT_EQ(stopped.exact.reachedBy, whole.exact.reachedBy);

    const std::string table = checkText(smallInput(), stopped, CheckTextFormat::Table);
    EXPECT_EQ(table.rfind("STOPPED before the end: the simulated figures are left out", 0), 0u) << table;
    EXPECT_EQ(table.find(" .. "), std::string::npos) << table;  // no interval of a simulation
    EXPECT_NE(table.find(checkText(smallInput(), whole, CheckTextFormat::Table).substr(0, 30)), std::string::npos);
    const std::string tsv = checkText(smallInput(), stopped, CheckTextFormat::Tsv);
    EXPECT_EQ(tsv.find("\nsimulated\t"), std::string::npos) << tsv;
    EXPECT_NE(tsv.find("check\tcompleted\tfalse\n"), std::string::npos);
    EXPECT_NE(checkText(smallInput(), stopped, CheckTextFormat::Json).find("\"simulated\": null,"), std::string::npos);
    for (const CheckTextFormat f : {CheckTextFormat::Table, CheckTextFormat::Tsv, CheckTextFormat::Json})
        EXPECT_EQ(checkText(smallInput(), whole, f).find("STOPPED"), std::string::npos);
}

}  // namespace
}  // namespace bexorel
