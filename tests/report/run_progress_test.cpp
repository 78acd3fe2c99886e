// SPDX-License-Identifier: GPL-3.0-or-later
// The progress of a run while a question to the user holds it.
#include "report/run_progress.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "bench/bench_inputs.h"
#include "engine/analysis.h"

namespace bexorel {
namespace {

// While the run is paused (the question whether to stop it is open) its
// clock stands: the estimate read during the pause is the one before it, and
// after it the run reads as one that never paused.
TEST(RunProgress, APausedRunsClockStands)
{
    auto engine = std::make_unique<Engine>();
    ASSERT_EQ(engine->checkInputs(benchInputs(6)).outcome, CheckOutcome::Accepted);
    engine->beginRun(StakingMode::Regular);
    using Clock = RunProgress::Clock;
    Clock::time_point now{};
    const auto at = [](double seconds) {
        return Clock::time_point{} + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    };
    RunProgress paused, plain;
    for (RunProgress* p : {&paused, &plain}) {
        p->setClock([&now] { return now; });
        p->begin(*engine, 1);
        while (!p->planned()) std::this_thread::yield();
    }
    const std::uint32_t tried[] = {20, 60, 80};
    // Readings at 4 and 10 s of run; a pause of 40 s; readings at 1 and 5 s after it.
    now = at(4);
    for (RunProgress* p : {&paused, &plain}) {
        p->atProgressPoint(tried[0]);
        p->read();
    }
    now = at(10);
    for (RunProgress* p : {&paused, &plain}) p->atProgressPoint(tried[1]);
    const ProgressEstimate before = paused.read();
    ASSERT_GE(before.share, 0);
    ASSERT_GT(before.secondsLeft, 0);
    plain.read();
    paused.pause();
    for (const double t : {10.5, 30.0, 50.0}) {
        now = at(t);
        paused.pause();  // a second pause changes nothing
        EXPECT_EQ(paused.runSeconds(), 10);
        const ProgressEstimate during = paused.read();
        EXPECT_EQ(during.share, before.share) << t;
        EXPECT_EQ(during.secondsLeft, before.secondsLeft) << t;
    }
    paused.resume();
    paused.resume();
    for (const double t : {1.0, 5.0}) {
        now = at(50 + t);
        EXPECT_EQ(paused.runSeconds(), 10 + t);
        const ProgressEstimate after = paused.read();
        now = at(10 + t);
        const ProgressEstimate unpaused = plain.read();
        EXPECT_EQ(after.share, unpaused.share) << t;
        EXPECT_EQ(after.secondsLeft, unpaused.secondsLeft) << t;
        if (t == 1.0)
            for (RunProgress* p : {&paused, &plain}) p->atProgressPoint(tried[2]);
    }
    paused.end();
    plain.end();
}

}  // namespace
}  // namespace bexorel
