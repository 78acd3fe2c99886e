// SPDX-License-Identifier: GPL-3.0-or-later
// bexorel-cli --check and --curve: their options, their refusals, and the
// check's output on the demo file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/cli_run.h"

using namespace bexorel;

namespace {

// Tests the check and curve options at two levels: parseCliOptions called in process, and the
// built program run through runCli on the demo file. The option tests cover accepted values,
// defaults and refusals, with parse supplying the input file so that a case names only its
// options. The runner tests compare exit status, standard output and messages, and pick single
// values out of tsv text with figure or split it with tsvRows.
std::optional<CliOptions> parse(std::vector<std::string> args)
{
    std::string error;
    args.push_back("f.bxr");
    auto o = parseCliOptions(args, error);
    // Options and error text must exclude each other: a refusal without a message fails here, and
    // so does a message beside a parsed result.
    EXPECT_EQ(!o, !error.empty()) << error;
    return o;
}

// The tsv line of one figure: section, name, value.
std::string figure(const std::string& tsv, const std::string& section, const std::string& name)
{
    std::istringstream in(tsv);
    // The closing tab makes the name match whole, so a longer name that merely begins the same is
    // passed over.
    const std::string head = section + "\t" + name + "\t";
    for (std::string line; std::getline(in, line);)
        if (line.rfind(head, 0) == 0) return line.substr(head.size());
    // A missing line gives a text that shows up plainly in the failed comparison, where an empty
    // string could pass for an empty value.
    return "(none)";
}

}  // namespace

TEST(CheckOptions, ParsesEverySetting)
{
    const auto o = parse({"--check", "3", "--paths", "5000", "--seed", "18446744073709551615", "--unit", "0.5",
                          "--at-minimum", "raise", "--factor", "1", "--horizon", "300", "--fan"});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->checkRow, 3);
    EXPECT_EQ(o->check.paths, 5000u);
    EXPECT_EQ(o->check.seed, 18446744073709551615ull);
    EXPECT_EQ(o->check.stakeUnit, 0.5L);
    EXPECT_EQ(o->check.atMinimum, AtMinimum::Raise);
    EXPECT_EQ(o->check.factor, 1.0L);
    EXPECT_EQ(o->check.horizon, 300);
    EXPECT_TRUE(o->fan);
    const auto d = parse({"--curve", "2"});
    ASSERT_TRUE(d);
    EXPECT_EQ(d->curveRow, 2);
    EXPECT_EQ(d->check.paths, kDefaultCheckPaths);
    EXPECT_EQ(d->check.seed, kDefaultCheckSeed);
    // A decimal comma, as the fields take it.
    const auto c = parse({"--check", "1", "--unit", "0,5", "--factor", "0,75"});
    ASSERT_TRUE(c);
    EXPECT_EQ(c->check.stakeUnit, 0.5L);
    EXPECT_EQ(c->check.factor, 0.75L);
}

// Every option's value is bounded: junk, signs, overflows, empty texts and
// values outside the range are refused with a message, never taken.
TEST(CheckOptions, RefusesValuesOutOfBounds)
{
    const std::vector<std::vector<std::string>> bad = {
        {"--check", "0"}, {"--check", "-1"}, {"--check", "65536"}, {"--check", "1x"}, {"--check", ""},
        {"--curve", "0"}, {"--check", "1", "--curve", "1"},
        {"--check", "1", "--paths", "0"}, {"--check", "1", "--paths", "10000001"},
        {"--check", "1", "--paths", "1e5"}, {"--check", "1", "--paths", "99999999999999999999999"},
        {"--check", "1", "--seed", "-1"}, {"--check", "1", "--seed", "18446744073709551616"},
        {"--check", "1", "--seed", ""}, {"--check", "1", "--seed", "0x10"},
        {"--check", "1", "--unit", "0"}, {"--check", "1", "--unit", "-0.01"}, {"--check", "1", "--unit", "abc"},
        {"--check", "1", "--unit", "1e99999"}, {"--check", "1", "--unit", std::string(200, '9')},
        {"--check", "1", "--factor", "0"}, {"--check", "1", "--factor", "1.0000001"},
        {"--check", "1", "--unit", "0,0,1"}, {"--check", "1", "--factor", "0,5."},
        {"--check", "1", "--factor", "nan"}, {"--check", "1", "--factor", "inf"}, {"--check", "1", "--factor", "-0.5"},
        {"--check", "1", "--at-minimum", "raised"}, {"--check", "1", "--at-minimum", ""},
        {"--check", "1", "--horizon", "0"}, {"--check", "1", "--horizon", "10001"},
        {"--paths", "10"}, {"--fan"}, {"--seed", "1"}, {"--unit", "0.1"},
        {"--check", "1", "--format", "csv"}, {"--curve", "1", "--all", "--format", "csv"}, {"--check"},
    };
    for (const auto& args : bad) {
        std::string error;
        std::vector<std::string> a = args;
        a.push_back("f.bxr");
        EXPECT_FALSE(parseCliOptions(a, error)) << testing::PrintToString(a);
        EXPECT_FALSE(error.empty());
    }
}

// The exact rounds of the demo file's top Regular row, and the same bytes on
// 1, 2 and 7 threads in every format.
TEST(CheckRunner, SameOutputOnAnyThreads)
{
    const std::string demo = DEMO_FILE;
    // Runs on one thread with a fixed path count and no seed option, so the seed line shows the
    // default one.
    const CliResult tsv = runCli("--check 1 --format tsv --paths 5000 --threads 1 " + demo);
    ASSERT_EQ(tsv.status, 0) << tsv.err;
    EXPECT_EQ(figure(tsv.out, "check", "label"), "BD");
    EXPECT_EQ(figure(tsv.out, "exact", "roundsForConfidence"), "1468");
    EXPECT_EQ(figure(tsv.out, "check", "seed"), "20260101");
    for (const char* format : {"table", "tsv", "json"}) {
        // The thread count stays out of this text, so the compared command lines differ in nothing
        // else.
        const std::string args = std::string("--check 2 --kelly --paths 5000 --horizon 2500 --format ") + format + " " + demo;
        // The single-thread output is the reference; both threaded runs must equal it byte for
        // byte.
        const CliResult one = runCli("--threads 1 " + args);
        ASSERT_EQ(one.status, 0) << one.err;
        for (const char* threads : {"2", "7"}) EXPECT_EQ(runCli(std::string("--threads ") + threads + " " + args).out, one.out);
    }
    if (havePython()) {
        // The pipe is part of the shell line, so the status is that of python3, the last command:
        // 0 means that the text parsed as JSON. The error redirection also applies to python3, so
        // json.err holds its traceback.
        const CliResult json = runCli("--check 1 --format json --paths 2000 " + demo + " | python3 -c 'import json,sys; json.load(sys.stdin)'");
        EXPECT_EQ(json.status, 0) << json.err;
    }
}

// Settings that do not fit the input and rows that do not exist: status 2
// and a sentence on standard error, nothing on standard output.
TEST(CheckRunner, RefusesWithStatusTwo)
{
    const std::string demo = DEMO_FILE;
    // The cases mix refusals of a value by itself (paths 0, factor 1.5) with those that need the
    // input: a stake unit above the fund, or a row past the table. Row 4 exists among the usual 40
    // rows but not once --top 3 has shortened the table.
    struct Case {
        const char* args;
        const char* says;
    } cases[] = {
        {"--check 1 --paths 0", "--paths takes a number from 1"},
        {"--check 1 --unit 100.5", "stake unit must not be greater than the fund"},
        {"--check 1 --factor 0", "--factor takes a number above 0 and at most 1"},
        {"--check 1 --factor 1.5", "--factor takes a number above 0 and at most 1"},
        {"--check 41", "there is no row 41: the table shows 40 rows"},
        {"--top 3 --check 4", "there is no row 4: the table shows 3 rows"},
        {"--curve 41", "there is no row 41"},
    };
    for (const Case& c : cases) {
        const CliResult r = runCli(std::string(c.args) + " " + demo);
        EXPECT_EQ(r.status, 2) << c.args;
        // A part of the message is enough, so the expected text may leave out its beginning or
        // end.
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
        EXPECT_TRUE(r.out.empty()) << c.args;
    }
}

// The fan: a header and one line per round from 0 to the horizon, the
// points in order; the curve: one line per point, portion and probability.
TEST(CheckRunner, FanAndCurve)
{
    const std::string demo = DEMO_FILE;
    const CliResult fan = runCli("--check 1 --fan --paths 5000 --horizon 250 " + demo);
    ASSERT_EQ(fan.status, 0) << fan.err;
    const auto rows = tsvRows(fan.out);
    // Horizon 250 gives rounds 0 to 250, which are 251 lines, and the header makes 252.
    ASSERT_EQ(rows.size(), 252u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"round", "p5", "p25", "p50", "p75", "p95"}));
    // Before the first round each path still holds the starting fund, so the five percentiles
    // agree.
    EXPECT_EQ(rows[1], (std::vector<std::string>{"0", "100", "100", "100", "100", "100"}));
    // Starts at 1 to skip the header, so row i belongs to round i - 1.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].size(), 6u);
        EXPECT_EQ(rows[i][0], std::to_string(i - 1));
        // Column 0 is the round, so the comparisons begin with p5 against p25 (k = 2) and end with
        // p75 against p95 (k = 5).
        for (std::size_t k = 2; k < 6; ++k) EXPECT_LE(std::stold(rows[i][k - 1]), std::stold(rows[i][k])) << i;
    }
    const CliResult curve = runCli("--curve 1 " + demo);
    ASSERT_EQ(curve.status, 0) << curve.err;
    const auto points = tsvRows(curve.out);
    // Also guarantees that points[0] exists before it is read.
    ASSERT_GT(points.size(), 50u);
    // The curve has no header: its first line is already the point at portion 0.
    EXPECT_EQ(points[0][0], "0");
    for (const auto& p : points) {
        ASSERT_EQ(p.size(), 2u);
        const long double x = std::stold(p[0]), y = std::stold(p[1]);
        // The portion may be 0 but must stay below 1, while the probability may reach both ends.
        EXPECT_TRUE(x >= 0 && x < 1 && y >= 0 && y <= 1) << p[0] << " " << p[1];
    }
}

// With --format json the fan and the curve are json, the points of their
// tsv number for number; table and tsv keep the tsv.
TEST(CheckRunner, FanAndCurveAsJson)
{
    if (!havePython()) GTEST_SKIP() << "python3 is needed to parse the output";
    const std::string demo = DEMO_FILE;
    const std::string json = scratchPath("points.json"), tsv = scratchPath("points.tsv");
    struct Case {
        const char* args;
        const char* kind;
        const char* label;
    } cases[] = {
        {"--check 1 --fan --paths 2000 --horizon 40", "fan", "BD"},
        {"--kelly --check 2 --fan --paths 2000 --horizon 40", "fan", "ABD"},
        {"--curve 1", "curve", "BD"},
        {"--kelly --curve 3", "curve", "AD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string args = std::string(c.args) + " " + demo;
        ASSERT_EQ(runCli("--format json " + args + " >" + json).status, 0);
        ASSERT_EQ(runCli("--format tsv " + args + " >" + tsv).status, 0);
        EXPECT_EQ(readFile(tsv), runCli(args).out);
        const std::string check =
            std::string("python3 " POINTS_JSON " ") + json + " " + tsv + " " + c.kind + " " + c.label;
        EXPECT_EQ(std::system(check.c_str()), 0);
    }
    std::remove(json.c_str());
    std::remove(tsv.c_str());
}
