// SPDX-License-Identifier: GPL-3.0-or-later
// Whole runs described one a line on standard input, each answered by one
// line: the counts, and hashes of the progress points and of every stored
// record, bit for bit, in table order. Built against two versions of the
// engine (bench/compare_engines.sh), it shows that they give the same
// tables. It uses only the engine's public run interface.
//
// Input line:  NAME KELLY THREADS STOPAT SORTAT KEY MINSTAKE FUND TARGET CONFIDENCE N F1 L1 ... FN LN
// STOPAT 0: the whole run; otherwise Stop at the first progress point at
// or past it. SORTAT 0: no sort amid the run; otherwise the table is sorted
// by KEY at the first progress point at or past it, as the window's sort
// buttons do. Output line: NAME tried stored skipped points pointsHash tableHash
// With --records every record follows its line, one a line, as hex bits.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/analysis.h"

using namespace bexorel;

namespace {

struct Fnv {
    std::uint64_t h = 14695981039346656037ull;
    void add(const void* p, std::size_t n)
    {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
};

std::uint32_t bits(float f)
{
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

void addRecord(Fnv& f, const VariantRecord& r)
{
    f.add(r.label, std::strlen(r.label) + 1);
    for (float v : {r.winProb, r.lineSum, r.minLineProb, r.reliableRounds, r.averageRounds, r.successGrowth,
                    r.averageGrowth, r.asidePortion}) {
        const std::uint32_t u = bits(v);
        f.add(&u, sizeof u);
    }
}

// The digest is built against the engine of both trees compared: one that
// reads the inputs as typed, or an older one that reads 1-based texts.
#if __has_include("engine/input_document.h")
using Inputs = InputDocument;
void readEvent(std::istream& in, Inputs& t, int)
{
    EventTexts& e = t.events.emplace_back();
    in >> e.fair >> e.line;
}
#else
using Inputs = InputTexts;
void readEvent(std::istream& in, Inputs& t, int i) { in >> t.fair[i] >> t.line[i]; }
#endif

}  // namespace

int main(int argc, char** argv)
{
    const bool records = argc > 1 && std::strcmp(argv[1], "--records") == 0;
    auto engine = std::make_unique<Engine>();
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        std::string name;
        int kelly = 0, n = 0;
        unsigned threads = 1;
        std::uint32_t stopAt = 0, sortAt = 0;
        int key = 0;
        Inputs t;
        in >> name >> kelly >> threads >> stopAt >> sortAt >> key >> t.minStake >> t.fund >> t.target >>
            t.confidence >> n;
        for (int i = 1; i <= n && i <= kMaxEvents; ++i) readEvent(in, t, i);
        if (!in) {
            std::cerr << "bad line: " << line << "\n";
            return 2;
        }
        if (engine->checkInputs(t).outcome != CheckOutcome::Accepted) {
            std::cout << name << " refused\n";
            continue;
        }
        engine->beginRun(kelly ? StakingMode::Kelly : StakingMode::Regular);
        Fnv points;
        std::uint32_t count = 0;
        std::string error;
        try {
            engine->enumerate(
                [&](std::uint32_t tried) {
                    points.add(&tried, sizeof tried);
                    ++count;
                    if (sortAt != 0 && tried >= sortAt) {
                        sortVariants(engine->table(), static_cast<SortKey>(key), engine->table().variantCount);
                        sortAt = 0;
                    }
                    if (stopAt != 0 && tried >= stopAt) engine->stop();
                },
                threads);
        } catch (const std::exception& e) {
            error = e.what();
        }
        engine->finishRun();
        const RunStats s = engine->stats();
        Fnv table;
        for (std::uint32_t i = 1; i <= engine->table().variantCount; ++i) addRecord(table, engine->table()[i]);
        std::printf("%s %u %u %llu %u %016llx %016llx%s%s\n", name.c_str(), s.variantsTried, s.variantsStored,
                    static_cast<unsigned long long>(s.variantsSkipped), count,
                    static_cast<unsigned long long>(points.h), static_cast<unsigned long long>(table.h),
                    error.empty() ? "" : " error: ", error.c_str());
        if (records) {
            for (std::uint32_t i = 1; i <= engine->table().variantCount; ++i) {
                const VariantRecord& r = engine->table()[i];
                std::printf("  %s %08x %08x %08x %08x %08x %08x %08x %08x\n", r.label, bits(r.winProb),
                            bits(r.lineSum), bits(r.minLineProb), bits(r.reliableRounds), bits(r.averageRounds),
                            bits(r.successGrowth), bits(r.averageGrowth), bits(r.asidePortion));
            }
        }
        std::fflush(stdout);
    }
    return 0;
}
