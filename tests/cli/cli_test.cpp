// SPDX-License-Identifier: GPL-3.0-or-later
// bexorel-cli as a user runs it: options, exit statuses, output formats and
// figures that do not depend on the number of threads or the locale.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/cli_run.h"

using namespace bexorel;

namespace {

using Result = test::CliResult;
using test::runCli;

std::string fixture(const char* name) { return std::string(FIXTURES) + "/" + name; }

std::vector<std::vector<std::string>> tsv(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::size_t start = 0;
        for (;;) {
            std::size_t tab = line.find('\t', start);
            cells.push_back(line.substr(start, tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        rows.push_back(cells);
    }
    return rows;
}

}  // namespace

TEST(CliOptions, ParsesAndRefuses)
{
    std::string error;
    auto o = parseCliOptions({"--kelly", "--sort", "4", "--top", "7", "--format", "csv", "--threads", "3", "f.bxr"}, error);
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->kelly);
    EXPECT_EQ(*o->sortKey, 4);
    EXPECT_EQ(o->top, 7);
    EXPECT_EQ(o->format, OutputFormat::Csv);
    EXPECT_EQ(o->threads, 3u);
    EXPECT_EQ(o->file, "f.bxr");
    for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{
             {}, {"--sort", "6", "f"}, {"--sort"}, {"--top", "-1", "f"}, {"--format", "xml", "f"},
             {"--threads", "0", "f"}, {"--bogus", "f"}, {"a", "b"}}) {
        error.clear();
        EXPECT_FALSE(parseCliOptions(bad, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST(Cli, ExitStatuses)
{
    Result refused = runCli(fixture("bad-odds.bxr"));
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "Odds table must contain values greater than 1\n");
    EXPECT_TRUE(refused.out.empty());

    Result missing = runCli(fixture("missing.bxr"));
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("missing.bxr"), std::string::npos);
    EXPECT_EQ(runCli(FIXTURES).status, 2);  // a directory
    EXPECT_EQ(runCli("--sort 9 " + fixture("eight.bxr")).status, 2);

    Result none = runCli("--format tsv " + fixture("no-events.bxr"));
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(tsv(none.out).size(), 1u);
    EXPECT_EQ(none.err, "Computed variants: 0, stored: 0, skipped: 0, in 0.00 s\n");

    Result help = runCli("--help");
    EXPECT_EQ(help.status, 0);
    for (const char* word : {"--kelly", "--sort", "--top", "--format", "--threads", "--version", "Exit status"})
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
    EXPECT_EQ(runCli("--version").out.rfind("bexorel-cli ", 0), 0u);
}

TEST(Cli, TsvHoldsTheCellsOfTheTable)
{
    EXPECT_EQ(tsv(runCli("--format tsv " + fixture("six-groups.bxr")).out).size(), 101u);
    Result r = runCli("--format tsv --top 65535 " + fixture("six-groups.bxr"));
    ASSERT_EQ(r.status, 0);
    auto rows = tsv(r.out);
    ASSERT_GT(rows.size(), 1u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"   Results", "    p", "  R95", " R ave", " Z suc", " Z ave", "    L",
                                                 "   x0", "   x1", "   x2", "   x3", "   x4", "   x5"}));
    bool sawSixGroups = false;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const std::string& label = rows[i][0];
        const std::size_t groups = 1 + static_cast<std::size_t>(std::count(label.begin(), label.end(), '+'));
        EXPECT_EQ(rows[i].size(), std::max<std::size_t>(13, 8 + groups)) << label;
        sawSixGroups |= groups == 6;
    }
    EXPECT_TRUE(sawSixGroups);
    EXPECT_NE(r.err.find("Computed variants: "), std::string::npos);

    EXPECT_EQ(tsv(runCli("--format tsv --top 5 " + fixture("six-groups.bxr")).out).size(), 6u);
    Result csv = runCli("--format csv --top 3 " + fixture("eight.bxr"));
    EXPECT_EQ(csv.out.substr(0, csv.out.find('\n')), "   Results,    p,  R95, R ave, Z suc, Z ave,    L,   x0,   x1,   x2,   x3,   x4,   x5");
    Result json = runCli("--format json --top 2 " + fixture("eight.bxr"));
    EXPECT_NE(json.out.find("\"header\": [\"   Results\""), std::string::npos);
    EXPECT_NE(json.out.find("\"rows\": ["), std::string::npos);
}

TEST(Cli, SortKeyChangesOnlyTheOrder)
{
    const std::string file = fixture("eight.bxr");
    auto byRounds = tsv(runCli("--format tsv --top 65535 " + file).out);
    auto byLine = tsv(runCli("--format tsv --top 65535 --sort 4 " + file).out);
    ASSERT_EQ(byRounds.size(), byLine.size());
    std::sort(byRounds.begin() + 1, byRounds.end());
    std::sort(byLine.begin() + 1, byLine.end());
    EXPECT_EQ(byRounds, byLine);
}

TEST(Cli, SameFiguresOnAnyNumberOfThreads)
{
    for (const char* name : {"eight.bxr", "errors.bxr"})
        for (const char* mode : {"", "--kelly"}) {
            SCOPED_TRACE(std::string(name) + " " + mode);
            const std::string args = std::string(mode) + " --format tsv " + fixture(name);
            Result one = runCli("--threads 1 " + args);
            Result many = runCli("--threads 6 " + args);
            ASSERT_EQ(one.status, 0);
            EXPECT_EQ(one.out, many.out);
            EXPECT_EQ(one.err.substr(0, one.err.find(" in ")), many.err.substr(0, many.err.find(" in ")));
        }
    Result errors = runCli("--kelly --format tsv " + fixture("errors.bxr"));
    EXPECT_EQ(errors.err.find("skipped: 0,"), std::string::npos) << errors.err;
}

TEST(Cli, FiguresDoNotDependOnTheLocale)
{
    // A German locale built into a scratch folder: the table uses its decimal
    // comma, the cells are otherwise those of the C locale.
    const auto dir = std::filesystem::temp_directory_path() / "bexorel-locales";
    std::filesystem::create_directories(dir);
    const std::string make = "localedef -i de_DE -f UTF-8 " + (dir / "de_DE.UTF-8").string() + " >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) GTEST_SKIP() << "localedef cannot build de_DE";
    const std::string german = "LOCPATH=" + dir.string() + " LC_ALL=de_DE.UTF-8";
    const std::string demo = DEMO_FILE;
    EXPECT_EQ(runCli("--format tsv --threads 1 " + demo, "LC_ALL=C").out,
              runCli("--format tsv --threads 3 " + demo, german).out);
    std::string c = runCli("--top 3 " + demo, "LC_ALL=C").out;
    std::string de = runCli("--top 3 " + demo, german).out;
    ASSERT_NE(c, de);
    std::replace(de.begin(), de.end(), ',', '.');
    EXPECT_EQ(c, de);
}
