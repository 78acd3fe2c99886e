// SPDX-License-Identifier: GPL-3.0-or-later
// bexorel-cli --ledger: the example ledger in every format, read only, and
// the files and usages it refuses.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "cli/cli_run.h"

namespace {

const std::string kExample = LEDGER_EXAMPLE;

int lines(const std::string& text)
{
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

// The text up to the first blank line.
std::string firstPart(const std::string& text) { return text.substr(0, text.find("\n\n") + 1); }

}  // namespace

TEST(LedgerCli, ReadsTheExampleLedgerInEveryFormat)
{
    const CliResult table = runCli("--ledger " + kExample);
    ASSERT_EQ(table.status, 0) << table.err;
    EXPECT_EQ(table.err, "");
    EXPECT_NE(table.out.find("Rounds settled: 40\n"), std::string::npos);
    EXPECT_NE(table.out.find("Plan: Regular mode, row CE+ABD"), std::string::npos);
    EXPECT_NE(table.out.find("undo"), std::string::npos);
    EXPECT_NE(table.out.find("95 % likelihood-ratio interval"), std::string::npos);
    EXPECT_NE(table.out.find("break-even factor"), std::string::npos);

    // tsv and csv: a header and one line per entry, then the figures.
    const CliResult tsv = runCli("--format tsv --ledger " + kExample);
    const CliResult csv = runCli("--ledger " + kExample + " --format csv");
    ASSERT_EQ(tsv.status, 0);
    ASSERT_EQ(csv.status, 0);
    const auto rows = tsvRows(firstPart(tsv.out));
    ASSERT_GT(rows.size(), 81u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Entry", "Time", "Kind", "Round", "Amount", "Fund after", "Details", "Note", "Undone by"}));
    for (const auto& r : rows) EXPECT_EQ(r.size(), 9u);
    EXPECT_EQ(lines(firstPart(csv.out)), static_cast<int>(rows.size()));
    EXPECT_EQ(csv.out.rfind("Entry,Time,Kind,Round,Amount,Fund after,Details,Note,Undone by\n", 0), 0u);
    // The fund after the last entry is the fund of the figures.
    EXPECT_NE(tsv.out.find("Fund\t" + rows.back()[5] + "\n"), std::string::npos);

    const CliResult json = runCli("--format json --ledger " + kExample);
    ASSERT_EQ(json.status, 0);
    if (havePython()) {
        const std::string path = scratchPath("ledger.json");
        std::ofstream(path) << json.out;
        const int rc = std::system(("python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); "
                                    "assert len(d[\"entries\"]) == " + std::to_string(rows.size() - 1) +
                                    "; assert d[\"roundsSettled\"] == 40; assert d[\"calibration\"][\"enough\"]' " + path)
                                       .c_str());
        EXPECT_EQ(rc, 0) << json.out.substr(0, 400);
    }
}

TEST(LedgerCli, OnlyReadsTheLedger)
{
    const std::string copy = scratchPath("season.bxl");
    std::ofstream(copy, std::ios::binary) << readFile(kExample);
    ::chmod(copy.c_str(), 0444);
    struct stat before {};
    ASSERT_EQ(::stat(copy.c_str(), &before), 0);
    const CliResult r = runCli("--ledger " + copy);
    EXPECT_EQ(r.status, 0) << r.err;
    struct stat after {};
    ASSERT_EQ(::stat(copy.c_str(), &after), 0);
    EXPECT_EQ(readFile(copy), readFile(kExample));
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
    EXPECT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec);
}

TEST(LedgerCli, RefusesWhatIsNotALedgerAndOtherUsages)
{
    const std::string text = scratchPath("notes.bxl");
    std::ofstream(text) << "0.95\n100\n1\n1000\n";
    const struct {
        std::string args;
        int status;
        const char* says;
    } cases[] = {
        {"--ledger " + text, 2, "cannot read the ledger"},
        {"--ledger " + text, 2, "not a database"},
        {"--ledger " + scratchPath("none.bxl"), 2, "No such file or directory"},
        {"--ledger " + std::string(FIXTURES), 2, "Is a directory"},
        {"--ledger " + kExample + " " + std::string(DEMO_FILE), 2, "--ledger reads a ledger"},
        {"--kelly --ledger " + kExample, 2, "--ledger reads a ledger"},
        {"--ledger", 2, "option --ledger needs a value"},
    };
    for (const auto& c : cases) {
        const CliResult r = runCli(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.args;
    }
    EXPECT_EQ(readFile(text), "0.95\n100\n1\n1000\n");
}
