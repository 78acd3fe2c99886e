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

// The values match those in eight.bxr, which the comparison of the two runs relies on. The space
// at the end lets a file or a redirection be added directly.
const std::string kFields = "--confidence 0.95 --fund 100 --min-stake 1 --target 1000 ";

}  // namespace

// A .csv ending, in capitals or not, makes the file a list of events. Standard input has no
// ending, so there the four fields decide. A file called just csv has no ending either and is
// taken as an input file.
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

    // The same --fund is refused for opposite reasons: with - the other three fields are missing,
    // with e.bxr none may be given. A malformed number is reported before missing fields, as
    // --fund "1 00" shows: three fields are absent there, yet the message is about the number.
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
        // The text is compared in full, and each message has to name the option it is about.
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
        // A sizeable reference, so that two nearly empty outputs cannot pass as the same run.
        ASSERT_GT(bxr.out.size(), 1000u);
        // The second form has no file name to go by and is read as csv only because kFields is
        // given.
        for (const std::string& input : {csv, "- < " + csv}) {
            const CliResult r = runCli("--format tsv " + mode + kFields + input);
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.out, bxr.out) << input;
        }
    }
}

namespace {

void writeText(const std::string& path, const std::string& text)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fputs(text.c_str(), f);
    std::fclose(f);
}

}  // namespace

// The fixture's columns under a header in another order: the same run.
TEST(EventsCsv, AHeaderPlacesTheColumnsByItsWords)
{
    std::FILE* in = std::fopen(fixture("eight.csv").c_str(), "rb");
    ASSERT_TRUE(in);
    std::string text;
    for (int c; (c = std::fgetc(in)) != EOF;) text += static_cast<char>(c);
    std::fclose(in);
    // Each line "name;Fair;Line" (or "Fair;Line") becomes "Line;Fair;name".
    std::string swapped = "line;FAIR;Event\r\n";
    for (std::size_t pos = text.find('\n') + 1; pos < text.size();) {
        const std::size_t end = text.find("\r\n", pos);
        std::vector<std::string> f;
        for (std::size_t a = pos;;) {
            const std::size_t b = text.find(';', a);
            if (b == std::string::npos || b > end) {
                f.push_back(text.substr(a, end - a));
                break;
            }
            f.push_back(text.substr(a, b - a));
            a = b + 1;
        }
        if (f.size() == 2) f.insert(f.begin(), "");
        swapped += f[2] + ";" + f[1] + ";" + f[0] + "\r\n";
        pos = end + 2;
    }
    const std::string path = scratchPath("swapped.csv");
    writeText(path, swapped);
    const CliResult bxr = runCli("--format tsv " + fixture("eight.bxr"));
    const CliResult r = runCli("--format tsv " + kFields + path);
    EXPECT_EQ(r.status, 0) << r.err << swapped;
    EXPECT_EQ(r.out, bxr.out);
    std::remove(path.c_str());
}

TEST(EventsCsv, ABadLineOrFieldIsRefusedWithItsReason)
{
    const std::string bad = scratchPath("bad.csv");
    writeText(bad, "Name,Fair,Line\nA,2.2,2.4\nB,2.2,two\n");
    // A name that is a number beside an empty Line cell; a first line that
    // is no header; a header without a Line column.
    const std::string emptyLine = scratchPath("empty-line.csv");
    writeText(emptyLine, "1,2.2,2.4\n2,2.5,\n3,3.1,3.4\n");
    const std::string noHeader = scratchPath("no-header.csv");
    writeText(noHeader, "Leeds,45%,\nA,2.2,2.4\n");
    const std::string noLine = scratchPath("no-line.csv");
    writeText(noLine, "Name;Fair\nA;2,2\n");
    // Odds no run may take as typed: beyond a double, and a sign before odds
    // that are not American.
    const std::string huge = scratchPath("huge.csv"), signed99 = scratchPath("signed.csv");
    writeText(huge, "2.2,2.4\n2.5,1e400\n");
    writeText(signed99, "2.2;+99\n");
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
        {kFields + emptyLine, kExitUsage,
         "bexorel-cli: cannot read " + emptyLine + ": line 2 is not an event: its Line odds are empty\n"},
        {kFields + noHeader, kExitUsage,
         "bexorel-cli: cannot read " + noHeader + ": line 1 is not an event: its Line odds are empty\n"},
        {kFields + noLine, kExitUsage,
         "bexorel-cli: cannot read " + noLine +
             ": line 1 is a header whose columns cannot be placed: it has no Line column\n"},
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
    for (const std::string& path : {bad, emptyLine, noHeader, noLine, huge, signed99}) std::remove(path.c_str());
}
