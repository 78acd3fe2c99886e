// SPDX-License-Identifier: GPL-3.0-or-later
// The input checks in their order, the run's counters and its mends.
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <thread>

#include <vector>

#include "engine/analysis.h"
#include "engine/run_session.h"
#include "engine/input_columns.h"

using namespace bexorel;
using bexorel::test::column;

namespace {

InputDocument sound()
{
    InputDocument t;
    column(t, 1).fair = "2,2";
    column(t, 1).line = "2.4";
    column(t, 2).fair = "1.9";
    column(t, 2).line = "2.05";
    t.confidence = "0,95";
    t.fund = "100";
    t.minStake = "1";
    t.target = "1000";
    return t;
}

struct CheckCase {
    const char* name;
    void (*edit)(InputDocument&);
    CheckOutcome outcome;
    InputField field;
    int column, row;
    const char* message;
};

// GoogleTest finds this overload by its name and prints the case's name instead of the bytes of
// the struct.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class InputChecks : public ::testing::TestWithParam<CheckCase> {};

TEST_P(InputChecks, FirstFaultInOrder)
{
    const CheckCase& c = GetParam();
    InputDocument t = sound();
    c.edit(t);
    auto e = std::make_unique<Engine>();
    InputCheck r = e->checkInputs(t);
    ASSERT_EQ(r.outcome, c.outcome) << c.name;
    if (c.outcome != CheckOutcome::Refused) return;
    EXPECT_EQ(r.field, c.field);
    EXPECT_EQ(r.message, c.message);
    if (c.field == InputField::OddsCell) {
        EXPECT_EQ(r.column, c.column);
        EXPECT_EQ(r.row, c.row);
    }
}

using F = InputField;
constexpr auto A = CheckOutcome::Accepted;
constexpr auto N = CheckOutcome::NoEvents;
constexpr auto X = CheckOutcome::Refused;

INSTANTIATE_TEST_SUITE_P(
    Cases, InputChecks,
    ::testing::Values(
        CheckCase{"sound", [](InputDocument&) {}, A, F::OddsCell, 0, 0, ""},
        CheckCase{"noEvents", [](InputDocument& t) { column(t, 1).fair = ""; t.fund = "x"; }, N, F::OddsCell, 0, 0, ""},
        CheckCase{"blankFair", [](InputDocument& t) { column(t, 2).fair = " "; }, X, F::OddsCell, 2, 1, kMsgBadOdds},
        CheckCase{"emptyLine", [](InputDocument& t) { column(t, 2).line = ""; }, X, F::OddsCell, 2, 2, kMsgBadOdds},
        CheckCase{"oddsOfOne", [](InputDocument& t) { column(t, 1).fair = "1"; }, X, F::OddsCell, 1, 1, kMsgBadOdds},
        CheckCase{"trailingBlank", [](InputDocument& t) { column(t, 1).line = "1.5 "; }, X, F::OddsCell, 1, 2, kMsgBadOdds},
        CheckCase{"secondComma", [](InputDocument& t) { column(t, 1).fair = "1,5,0"; }, X, F::OddsCell, 1, 1, kMsgBadOdds},
        CheckCase{"signBelowAmerican", [](InputDocument& t) { column(t, 2).line = " +99"; }, X, F::OddsCell, 2, 2,
                  kMsgSignedOdds},
        CheckCase{"signWithFraction", [](InputDocument& t) { column(t, 1).fair = "+150.0"; }, X, F::OddsCell, 1, 1,
                  kMsgSignedOdds},
        CheckCase{"signWithExponent", [](InputDocument& t) { column(t, 1).fair = "+1.5e0"; }, A, F::OddsCell, 0, 0, ""},
        CheckCase{"minusBelowOne", [](InputDocument& t) { column(t, 1).fair = "-150"; }, X, F::OddsCell, 1, 1, kMsgBadOdds},
        CheckCase{"gapEndsEvents", [](InputDocument& t) { column(t, 4).fair = "bad"; }, A, F::OddsCell, 0, 0, ""},
        CheckCase{"oddsBeforeFields", [](InputDocument& t) { column(t, 2).fair = "0"; t.minStake = "-1"; }, X, F::OddsCell,
                  2, 1, kMsgBadOdds},
        CheckCase{"negativeMinStake", [](InputDocument& t) { t.minStake = "-1"; t.fund = "x"; }, X, F::MinStake, 0,
                  0, kMsgBadMinStake},
        CheckCase{"zeroMinStakeZeroFund", [](InputDocument& t) { t.minStake = "-0"; t.fund = "0"; }, X, F::Fund, 0,
                  0, kMsgBadFund},
        CheckCase{"fundBelowMinStake", [](InputDocument& t) { t.minStake = "200"; }, X, F::Fund, 0, 0, kMsgBadFund},
        CheckCase{"fundEqualsMinStake", [](InputDocument& t) { t.minStake = "100"; }, A, F::Fund, 0, 0, ""},
        CheckCase{"targetEqualsFund", [](InputDocument& t) { t.target = "100"; }, X, F::Target, 0, 0, kMsgBadTarget},
        CheckCase{"hugeTarget", [](InputDocument& t) { t.target = "1e99999"; }, X, F::Target, 0, 0, kMsgBadTarget},
        CheckCase{"confidenceOne", [](InputDocument& t) { t.confidence = "1"; }, X, F::Confidence, 0, 0,
                  kMsgBadConfidence},
        CheckCase{"confidenceZero", [](InputDocument& t) { t.confidence = "0"; }, X, F::Confidence, 0, 0,
                  kMsgBadConfidence},
        CheckCase{"confidenceText", [](InputDocument& t) { t.confidence = "high"; }, X, F::Confidence, 0, 0,
                  kMsgBadConfidence}),
    [](const auto& info) { return std::string(info.param.name); });

std::unique_ptr<Engine> runOf(InputDocument t, StakingMode mode, std::vector<std::uint32_t>* points = nullptr)
{
    auto e = std::make_unique<Engine>();
    ProgressFn progress;
    if (points) progress = [points](std::uint32_t n) { points->push_back(n); };
    EXPECT_EQ(e->runAnalysis(t, mode, progress).outcome, CheckOutcome::Accepted);
    return e;
}

InputDocument events(int count, const char* fair, const char* line)
{
    InputDocument t = sound();
    t.events.clear();
    for (int i = 1; i <= count; ++i) {
        column(t, i).fair = fair;
        column(t, i).line = line;
    }
    return t;
}

}  // namespace

TEST(Analysis, TwoEventsInGapStopAtTheGap)
{
    InputDocument t = sound();
    column(t, 4).fair = "2";
    column(t, 4).line = "2.2";
    auto e = std::make_unique<Engine>();
    ASSERT_EQ(e->checkInputs(t).outcome, CheckOutcome::Accepted);
    EXPECT_EQ(e->events().eventCount, 2);
    e->beginRun(StakingMode::Regular);
    EXPECT_EQ(e->state().lastEventLetter, 'B');
    EXPECT_EQ(e->params().minStakeRatio, 1.0L / 100);
    EXPECT_EQ(e->reliableRoundsHeader(), "  R95");
}

TEST(Analysis, EventsAreReadFromAUpToTwelve)
{
    struct Case {
        const char* name;
        std::size_t events;  // sound events from A on
        CheckOutcome outcome;
        int eventCount;
    };
    const Case cases[] = {
        {"none", 0, CheckOutcome::NoEvents, 0},
        {"one", 1, CheckOutcome::Accepted, 1},
        {"twelve", 12, CheckOutcome::Accepted, 12},
        {"a thirteenth is never read", 13, CheckOutcome::Accepted, 12},
    };
    for (const Case& c : cases) {
        InputDocument t = sound();
        t.events.assign(c.events, {"2,2", "2.4", {}});
        if (c.events == 13) t.events.back() = {"bad", "bad", {}};
        auto e = std::make_unique<Engine>();
        EXPECT_EQ(e->checkInputs(t).outcome, c.outcome) << c.name;
        EXPECT_EQ(e->events().eventCount, c.eventCount) << c.name;
        if (c.eventCount) {
            EXPECT_EQ(e->events().fairProb[c.eventCount], 1 / 2.2L) << c.name;
        }
    }
}

TEST(Analysis, ConfidenceHeaderRoundsHalfToEven)
{
    auto e = std::make_unique<Engine>();
    InputDocument t = sound();
    t.confidence = "0.125";
    ASSERT_EQ(e->checkInputs(t).outcome, CheckOutcome::Accepted);
    EXPECT_EQ(e->reliableRoundsHeader(), "  R12");
    t.confidence = "0.5";
    ASSERT_EQ(e->checkInputs(t).outcome, CheckOutcome::Accepted);
    EXPECT_EQ(e->reliableRoundsHeader(), "  R50");
}

TEST(Analysis, RefusedStartKeepsTheValuesReadBeforeTheFault)
{
    auto e = std::make_unique<Engine>();
    InputDocument t = sound();
    t.target = "50";
    e->checkInputs(t);
    EXPECT_EQ(e->params().fund, 100);
    EXPECT_EQ(e->events().lineProb[2], 1 / 2.05L);
}

TEST(Analysis, ProgressAtKeptMultiplesOfHundred)
{
    std::vector<std::uint32_t> points;
    auto e = runOf(events(6, "1.5", "3"), StakingMode::Kelly, &points);
    ASSERT_FALSE(points.empty());
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(points[i] % 100, 0u);
        if (i) {
            EXPECT_GT(points[i], points[i - 1]);
        }
    }
    EXPECT_TRUE(e->state().resultsReady);
    EXPECT_FALSE(e->state().running);
    EXPECT_LE(e->stats().variantsStored, e->stats().variantsTried);
}

TEST(Analysis, OverflowKeepsTheBestHalf)
{
    // Nine events in Kelly mode keep far more than 65535 variants.
    auto e = runOf(events(9, "1.5", "3.5"), StakingMode::Kelly);
    const RunStats s = e->stats();
    // A smaller number would not show that the table had overflowed, and the checks below would
    // then prove nothing.
    ASSERT_GT(s.variantsTried, 65535u);
    // An overflow cuts the table back to kOverflowKeep records and later variants are added behind
    // them, so the final count lies between that number and the capacity.
    EXPECT_GE(s.variantsStored, kOverflowKeep);
    EXPECT_LT(s.variantsStored, kTableCapacity);
    // The first records after the final overflow are sorted by the run's key.
    for (std::uint32_t i = 1; i < kOverflowKeep; ++i)
        ASSERT_GE(e->table()[i].averageGrowth, e->table()[i + 1].averageGrowth) << i;
}

TEST(Analysis, ArithmeticErrorLeavesTheVariantOut)
{
    // Four groups of fair odds 1.01 make winProb round to 1 as a single; the
    // Kelly portion is then 0 and ln 0 divides by zero. The run goes on.
    auto e = runOf(events(4, "1.01", "20"), StakingMode::Kelly);
    const RunStats s = e->stats();
    // The chance that all four groups lose is about 0.0099^4, or 1e-8, too small to keep a single
    // below 1. With three groups it is about 1e-6 and survives, so other variants are still
    // stored.
    EXPECT_GT(s.variantsSkipped, 0u);
    EXPECT_GT(s.variantsStored, 0u);
    // Three events can be grouped, leaving some out, in Bell(4) - 1 = 14 ways; the fourth event
    // adds Bell(5) - Bell(4) = 52 - 15 = 37.
    EXPECT_EQ(s.variantsTried, 14u + 37u);  // Bell(5) - 1 = 51, nothing pruned
    for (std::uint32_t i = 1; i <= s.variantsStored; ++i) EXPECT_NE(e->table()[i].winProb, 1.0f);
}

TEST(Analysis, StopStoresNothingMore)
{
    auto e = std::make_unique<Engine>();
    std::uint32_t storedAtStop = 0;
    ASSERT_EQ(e->checkInputs(events(7, "1.5", "3")).outcome, CheckOutcome::Accepted);
    e->beginRun(StakingMode::Kelly);
    e->enumerate([&](std::uint32_t tried) {
        if (tried == 300) {
            e->stop();
            storedAtStop = e->table().variantCount;
        }
    });
    e->finishRun();
    EXPECT_EQ(e->state().variantsTried, 300u);
    EXPECT_EQ(e->table().variantCount, storedAtStop);
}

TEST(Analysis, RunEntryStopsWhenBegunAndClosesAfterAnError)
{
    // A stop asked for once the run has begun ends it before any variant.
    for (unsigned threads : {1u, 4u}) {
        auto e = std::make_unique<Engine>();
        bool runningWhenBegun = false;
        const auto begun = [&] {
            runningWhenBegun = e->state().running.load();
            e->stop();
        };
        EXPECT_EQ(e->runAnalysis(events(7, "1.5", "3"), StakingMode::Kelly, {}, threads, begun).outcome,
                  CheckOutcome::Accepted);
        EXPECT_TRUE(runningWhenBegun);
        EXPECT_EQ(e->state().variantsTried, 0u);
        EXPECT_FALSE(e->state().resultsReady);
        EXPECT_FALSE(e->state().running.load());
    }
    // An error out of the run reaches the caller after the closing steps.
    auto e = std::make_unique<Engine>();
    const ProgressFn failing = [](std::uint32_t) { throw std::runtime_error("out of luck"); };
    EXPECT_THROW(e->runAnalysis(events(7, "1.5", "3"), StakingMode::Kelly, failing), std::runtime_error);
    EXPECT_FALSE(e->state().running.load());
    EXPECT_TRUE(e->state().resultsReady);
    EXPECT_EQ(e->state().variantsTried, 100u);
}

// The window's way through a run: the session begins on one thread,
// enumerates on another and closes where it is destroyed.
TEST(RunSession, BeginsOnlyOnAcceptedInputsAndClosesWhenDestroyed)
{
    auto e = std::make_unique<Engine>();
    InputDocument refused = sound();
    refused.fund = "0,5";
    {
        RunSession session(*e, refused, StakingMode::Regular);
        EXPECT_FALSE(session.begun());
        EXPECT_EQ(session.check().message, kMsgBadFund);
        EXPECT_FALSE(e->state().running.load());
    }
    EXPECT_FALSE(e->state().running.load());
    EXPECT_FALSE(e->state().resultsReady);

    {
        RunSession session(*e, sound(), StakingMode::Kelly);
        ASSERT_TRUE(session.begun());
        EXPECT_TRUE(e->state().running.load());
        EXPECT_EQ(e->state().sortKey, kSortAverageGrowth);
        std::thread worker([&] { session.enumerate({}, 1); });
        worker.join();
        EXPECT_FALSE(e->state().resultsReady);  // closed only by the session's end
    }
    EXPECT_FALSE(e->state().running.load());
    EXPECT_TRUE(e->state().resultsReady);
    EXPECT_GT(e->table().variantCount, 0);
}
