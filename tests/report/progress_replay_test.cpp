// SPDX-License-Identifier: GPL-3.0-or-later
// The progress measure against recorded runs: what every block of the
// candidates of a benchmark input cost to evaluate, in the walk's order on
// one thread, replayed through the plan's weights and the smoothed
// estimate at the plain rate, read at the end of every block.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_inputs.h"
#include "engine/analysis.h"
#include "engine/work_share.h"
#include "report/time_left.h"

using namespace bexorel;

namespace {

struct Block {
    std::uint32_t candidates;
    double seconds;
};

std::vector<Block> recordedBlocks(const std::string& name)
{
    std::ifstream in(std::string(FIXTURES) + "/" + name);
    std::vector<Block> blocks;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Block b{};
        double micro = 0;
        fields >> b.candidates >> micro;
        b.seconds = micro * 1e-6;
        blocks.push_back(b);
    }
    return blocks;
}

// The worst |read / truly left - 1| from `from` (a share of the recorded
// time) to nine tenths of it; a reading there without an estimate fails the
// test.
double worstReading(const WorkPlan& plan, const std::vector<Block>& blocks, double from)
{
    double total = 0;
    for (const Block& b : blocks) total += b.seconds;
    SmoothedEstimate estimate;
    double at = 0;
    std::uint32_t tried = 0;
    double worst = 0;
    for (const Block& b : blocks) {
        at += b.seconds;
        tried += b.candidates;
        const ProgressEstimate e = estimate.next(at, plan.shareAt(tried));
        if (at < from * total || at > 0.9 * total) continue;
        EXPECT_GE(e.secondsLeft, 0) << at;
        worst = std::max(worst, std::abs(e.secondsLeft / (total - at) - 1));
    }
    return worst;
}

}  // namespace

// Every input within a quarter of the time truly left from a tenth of the
// run to nine tenths of it: the twelve events, twelve others with another
// mix of odds, whose later variants cost more against their weight than
// the first twelve's, and the steep input in two recordings, the second one's
// short searches a quarter slower than the first one's (the short ones call
// the library's logarithms, the long ones sum series, and the machine's
// load slows the first more).
TEST(ProgressReplay, EstimateAgainstRecordedRegularRuns)
{
    struct Case {
        const char* file;
        InputDocument texts;
        double from, bound;
    };
    const Case cases[] = {
        {"twelve-regular-costs.txt", benchInputs(12), 0.1, 0.25},
        {"mixed-regular-costs.txt", mixedTwelveInputs(), 0.1, 0.25},
        {"steep-regular-costs.txt", steepInputs(), 0.1, 0.25},
        {"steep-regular-slow-costs.txt", steepInputs(), 0.1, 0.25},
    };
    for (const Case& c : cases) {
        auto engine = std::make_unique<Engine>();
        ASSERT_EQ(engine->checkInputs(c.texts).outcome, CheckOutcome::Accepted);
        engine->beginRun(StakingMode::Regular);
        const std::atomic<bool> going{true};
        const WorkPlan plan =
            planWork(engine->events(), engine->state().lastEventLetter, evaluationParams(engine->params()), going, 4);
        engine->finishRun();
        const std::vector<Block> blocks = recordedBlocks(c.file);
        std::uint64_t recorded = 0;
        for (const Block& b : blocks) recorded += b.candidates;
        ASSERT_EQ(recorded, plan.candidates) << c.file << ": recorded for another walk";
        EXPECT_LE(worstReading(plan, blocks, c.from), c.bound) << c.file << " from " << c.from;
    }
}
