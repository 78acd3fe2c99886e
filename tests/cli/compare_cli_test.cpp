// SPDX-License-Identifier: GPL-3.0-or-later
// bexorel-cli --compare: its options, each row's figures against that row's
// --check at the same settings, and the same bytes on any threads.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/cli_run.h"

using namespace bexorel;

namespace {

// The cells of a tsv text, line by line.
std::vector<std::vector<std::string>> cells(const std::string& tsv)
{
    std::vector<std::vector<std::string>> out;
    std::istringstream in(tsv);
    for (std::string line; std::getline(in, line);) {
        out.emplace_back();
        std::istringstream l(line);
        for (std::string cell; std::getline(l, cell, '\t');) out.back().push_back(cell);
    }
    return out;
}

// The value of one figure of a check's tsv.
std::string figure(const std::string& tsv, const std::string& section, const std::string& name)
{
    for (const auto& line : cells(tsv))
        if (line.size() == 3 && line[0] == section && line[1] == name) return line[2];
    return "(none)";
}

}  // namespace

TEST(CompareOptions, DefaultsAndRefusals)
{
    std::string error;
    const auto o = parseCliOptions({"--compare", "--at-minimum", "raise", "f.bxr"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->compare);
    EXPECT_EQ(o->check.paths, kDefaultComparePaths);
    EXPECT_EQ(o->check.atMinimum, AtMinimum::Raise);
    const auto given = parseCliOptions({"--paths", "300", "--compare", "f.bxr"}, error);
    ASSERT_TRUE(given) << error;
    EXPECT_EQ(given->check.paths, 300u);
    const std::vector<std::vector<std::string>> refused = {
        {"--compare", "--check", "1"}, {"--compare", "--curve", "1"}, {"--compare", "--fan"},
        {"--compare", "--format", "csv"}};
    for (std::vector<std::string> args : refused) {
        args.push_back("f.bxr");
        EXPECT_FALSE(parseCliOptions(args, error)) << args[1];
    }
}

// Each refusal names what is wrong with the options given.
TEST(CompareOptions, RefusalsSayWhatIsWrong)
{
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--compare", "--format", "csv", "f.bxr"}, "--compare writes table, tsv or json"},
        {{"--compare", "--all", "--format", "csv", "f.bxr"}, "--compare writes table, tsv or json"},
        {{"--compare", "--fan", "f.bxr"}, "--fan goes with --check"},
    };
    for (const auto& [args, message] : cases) {
        std::string error;
        EXPECT_FALSE(parseCliOptions(args, error)) << args[1];
        EXPECT_EQ(error, message) << args[1];
    }
}

// Every row of the comparison holds the figures of that row's --check at the
// same settings, under both rules; and the same bytes on 1, 2 and 7 threads.
TEST(CompareRunner, EachRowIsItsCheck)
{
    const std::string demo = DEMO_FILE;
    const std::string settings = " --paths 1500 --top 4 --horizon 3000 ";
    for (const char* rule : {"stop", "raise"}) {
        const std::string args = settings + "--at-minimum " + rule + " " + demo;
        const CliResult cmp = runCli("--compare --format tsv --threads 1" + args);
        ASSERT_EQ(cmp.status, 0) << cmp.err;
        const auto table = cells(cmp.out);
        ASSERT_EQ(table.size(), 5u);
        const std::vector<std::string>& head = table[0];
        const auto column = [&head](const std::string& name) {
            for (std::size_t c = 0; c < head.size(); ++c)
                if (head[c] == name) return c;
            ADD_FAILURE() << name;
            return std::size_t{0};
        };
        for (int row = 1; row <= 4; ++row) {
            SCOPED_TRACE(row);
            const std::vector<std::string>& line = table[static_cast<std::size_t>(row)];
            const CliResult own = runCli("--check " + std::to_string(row) + " --format tsv" + args);
            ASSERT_EQ(own.status, 0) << own.err;
            EXPECT_EQ(line[column("label")], figure(own.out, "check", "label"));
            EXPECT_EQ(line[column("modelRounds")], figure(own.out, "exact", "roundsForConfidence"));
            const std::string chosen = std::string(rule) == "stop" ? "reachStop" : "reachRaise";
            EXPECT_EQ(line[column(chosen)], figure(own.out, "simulated", "reachWithinHorizon"));
            EXPECT_EQ(line[column("roundsForConfidence")], figure(own.out, "simulated", "roundsForConfidence"));
            EXPECT_EQ(line[column("medianRounds")], figure(own.out, "simulated", "rounds50"));
            EXPECT_EQ(line[column("stoppedAtMinimum")], figure(own.out, "simulated", "stoppedAtMinimum"));
            EXPECT_EQ(line[column("largestFallMedian")], figure(own.out, "simulated", "largestFallMedian"));
            EXPECT_EQ(line[column("breakEvenFactor")], figure(own.out, "check", "breakEvenFactor"));
            EXPECT_EQ(line[column("reachLessLikely")], figure(own.out, "factor 0.98 simulated", "reachWithinHorizon"));
        }
        for (const char* format : {"table", "json"}) {
            const CliResult one = runCli(std::string("--compare --threads 1 --format ") + format + args);
            ASSERT_EQ(one.status, 0) << one.err;
            for (const char* threads : {"2", "7"})
                EXPECT_EQ(runCli(std::string("--compare --threads ") + threads + " --format " + format + args).out, one.out);
        }
    }
    if (havePython()) {
        const CliResult json = runCli("--compare --format json --paths 500 --top 3 " + demo +
                                      " | python3 -c 'import json,sys; d=json.load(sys.stdin); "
                                      "assert len(d[\"rows\"]) == 3 and 0 <= d[\"rows\"][0][\"reachStop\"] <= 1'");
        EXPECT_EQ(json.status, 0) << json.err;
    }
}

// A file without events compares no rows, and its heading still says the
// fields the file holds, as --check and the run's json do.
TEST(CompareRunner, NoEventsKeepTheFieldsOfTheFile)
{
    const CliResult json = runCli("--compare --format json " + fixture("no-events.bxr"));
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find("\"fund\": 100, \"target\": 1000, \"minStake\": 1, \"confidence\": 0.95,"),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("\"rows\": [\n  ]"), std::string::npos) << json.out;
    const CliResult table = runCli("--compare " + fixture("no-events.bxr"));
    ASSERT_EQ(table.status, 0) << table.err;
    EXPECT_EQ(table.out.rfind("Comparison of 0 rows (regular): fund 100, target 1000, minimum stake 1, confidence 0.95\n", 0),
              0u)
        << table.out;
}
