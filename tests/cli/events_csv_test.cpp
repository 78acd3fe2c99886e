// SPDX-License-Identifier: GPL-3.0-or-later
// bexorel-cli on a .csv file of events with the four fields as options: the
// same run as the input file that holds the same inputs, and the errors.
// (The fixture gives no names, so that its output is that of the input
// file, which has none.)
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "cli/cli_options.h"
#include "cli/cli_run.h"

using namespace bexorel;

namespace {

const std::string kFields = "--confidence 0.95 --fund 100 --min-stake 1 --target 1000 ";

}  // namespace

TEST(EventsCsvOptions, TheFileOrTheFieldsNameTheForm)
{
    struct Case {
        std::vector<std::string> args;
        bool csv;
    } accepted[] = {
        {{"--confidence", "0,9", "--fund", "100", "--min-stake", "1", "--target", "1e3", "e.csv"}, true},
        {{"--target", "5", "--min-stake", "0", "--fund", "1", "--confidence", ".5", "E.CSV"}, true},
        {{"--confidence", "0.9", "--fund", "100", "--min-stake", "1", "--target", "1000", "-"}, true},
        {{"e.bxr"}, false},
        {{"-"}, false},
        {{"csv"}, false},
    };
    for (const Case& c : accepted) {
        std::string error;
        const auto o = parseCliOptions(c.args, error);
        ASSERT_TRUE(o) << c.args.back() << ": " << error;
        EXPECT_EQ(o->eventsCsv, c.csv) << c.args.back();
    }
    std::string error;
    const auto typed = parseCliOptions(accepted[0].args, error);
    ASSERT_TRUE(typed);
    EXPECT_EQ(*typed->confidence, "0,9");  // as typed, as the window's field holds it
    EXPECT_EQ(*typed->target, "1e3");

    struct Refused {
        std::vector<std::string> args;
        std::string error;
    } refused[] = {
        {{"e.csv"}, "a .csv file of events needs the four fields: --confidence, --fund, --min-stake and --target"},
        {{"--confidence", "0.9", "--fund", "100", "--min-stake", "1", "e.csv"},
         "a .csv file of events needs the four fields: --confidence, --fund, --min-stake and --target"},
        {{"--fund", "100", "-"},
         "a .csv file of events needs the four fields: --confidence, --fund, --min-stake and --target"},
        {{"--fund", "100", "e.bxr"},
         "--confidence, --fund, --min-stake and --target go with a .csv file of events; an input file holds its own"},
        {{"--fund", "1 00", "e.csv"}, "--fund takes a number, such as 100 or 0,95"},
        {{"--min-stake", "", "e.csv"}, "--min-stake takes a number, such as 100 or 0,95"},
        {{"--target"}, "option --target needs a value"},
    };
    for (const Refused& c : refused) {
        std::string error;
        EXPECT_FALSE(parseCliOptions(c.args, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(EventsCsv, RunsAsTheInputFileOfTheSameInputs)
{
    const std::string csv = fixture("eight.csv");
    for (const std::string mode : {"", "--kelly "}) {
        SCOPED_TRACE(mode);
        const CliResult bxr = runCli("--format tsv " + mode + fixture("eight.bxr"));
        ASSERT_EQ(bxr.status, 0) << bxr.err;
        ASSERT_GT(bxr.out.size(), 1000u);
        for (const std::string& input : {csv, "- < " + csv}) {
            const CliResult r = runCli("--format tsv " + mode + kFields + input);
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.out, bxr.out) << input;
        }
    }
}

TEST(EventsCsv, ABadLineOrFieldIsRefusedWithItsReason)
{
    const std::string bad = scratchPath("bad.csv");
    {
        std::FILE* f = std::fopen(bad.c_str(), "w");
        ASSERT_TRUE(f);
        std::fputs("Name,Fair,Line\nA,2.2,2.4\nB,2.2,two\n", f);
        std::fclose(f);
    }
    // Odds no run may take as typed: beyond a double, and a sign before odds
    // that are not American.
    const std::string huge = scratchPath("huge.csv"), signed99 = scratchPath("signed.csv");
    for (const auto& [name, text] : {std::pair{huge, "2.2,2.4\n2.5,1e400\n"}, std::pair{signed99, "2.2;+99\n"}}) {
        std::FILE* f = std::fopen(name.c_str(), "w");
        ASSERT_TRUE(f);
        std::fputs(text, f);
        std::fclose(f);
    }
    struct Case {
        std::string args;
        int status;
        std::string err;
    } cases[] = {
        {kFields + bad, kExitUsage, "bexorel-cli: cannot read " + bad +
                                        ": line 3 is not an event: its Line odds \"two\" are not a number above 1\n"},
        {kFields + huge, kExitUsage,
         "bexorel-cli: cannot read " + huge +
             ": line 2 is not an event: its Line odds \"1e400\" are a number out of range (beyond 1.79e308)\n"},
        {kFields + signed99, kExitUsage,
         "bexorel-cli: cannot read " + signed99 +
             ": line 1 is not an event: its Line odds \"+99\" have a sign but are not American odds (a whole "
             "number of at least 100)\n"},
        {"--confidence 0.95 --fund 100 --min-stake 1 --target 50 " + fixture("eight.csv"), kExitRefused,
         "Target must be greater than Fund\n"},
        {kFields + "- < /dev/null", kExitDone, "bexorel-cli: warning: standard input holds no events\n"},
        {fixture("eight.csv"), kExitUsage,
         "bexorel-cli: a .csv file of events needs the four fields: --confidence, --fund, --min-stake and "
         "--target\nTry 'bexorel-cli --help'.\n"},
    };
    for (const Case& c : cases) {
        const CliResult r = runCli("--format tsv " + c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << c.args;
    }
    std::remove(bad.c_str());
    std::remove(huge.c_str());
    std::remove(signed99.c_str());
}
