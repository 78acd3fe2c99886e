// SPDX-License-Identifier: GPL-3.0-or-later
// Records what the evaluations of a benchmark input cost, for the replay
// of a run's progress in the tests: the candidates are evaluated one by one
// in the walk's order, as a run on one thread evaluates them, and the count
// and the microseconds of every block of them are printed, one block a
// line: a block ends after N candidates, or once it took US microseconds.
// Usage: progress_record twelve|mixed|steep regular|kelly N [US] > FILE
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "bench/bench_inputs.h"
#include "engine/enumeration.h"
#include "engine/table_committer.h"

using namespace bexorel;

namespace {

using Clock = std::chrono::steady_clock;

struct Recorder {
    EvaluationParams params;
    std::uint32_t block = 1;
    double blockMicro = 1e18;
    std::uint32_t inBlock = 0;
    Clock::time_point started = Clock::now();

    void operator()(const VariantCandidate& cand)
    {
        VariantRecord rec;
        evaluateOne(rec, cand, params);
        if (++inBlock == block || micro() >= blockMicro) flush();
    }
    double micro() const { return std::chrono::duration<double, std::micro>(Clock::now() - started).count(); }
    void flush()
    {
        const auto now = Clock::now();
        std::printf("%u %.0f\n", inBlock, std::chrono::duration<double, std::micro>(now - started).count());
        inBlock = 0;
        started = now;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: progress_record twelve|mixed|steep regular|kelly N [US]\n");
        return 2;
    }
    const bool steep = std::strcmp(argv[1], "steep") == 0;
    const bool mixed = std::strcmp(argv[1], "mixed") == 0;
    const bool kelly = std::strcmp(argv[2], "kelly") == 0;
    auto engine = std::make_unique<Engine>();
    engine->checkInputs(steep ? steepInputs() : mixed ? mixedTwelveInputs() : benchInputs(12));
    engine->beginRun(kelly ? StakingMode::Kelly : StakingMode::Regular);
    Recorder r;
    r.params = evaluationParams(engine->params());
    r.block = static_cast<std::uint32_t>(std::max(1l, std::strtol(argv[3], nullptr, 10)));
    if (argc == 5) r.blockMicro = std::strtod(argv[4], nullptr);
    std::printf("# %s %s: candidates and microseconds of each block evaluated in order (at most %u, %.0f us)\n",
                argv[1], argv[2], r.block, r.blockMicro);
    const std::atomic<bool> going{true};
    VariantEnumerator<Recorder> walk(engine->events(), engine->state().lastEventLetter, going, r);
    walk.run();
    if (r.inBlock > 0) r.flush();
    engine->finishRun();
}
