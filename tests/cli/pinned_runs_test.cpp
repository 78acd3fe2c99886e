// SPDX-License-Identifier: GPL-3.0-or-later
// Whole runs of bexorel-cli pinned to their expected output, byte for byte,
// so that a change that moves any figure of any row fails here. Each run is
// a file pinned/NAME.run (its input, options, the closing line of standard
// error and, for a long table, how many rows are pinned); its expected
// output is pinned/NAME.tsv, .csv or .json after its --format, with
// pinned/NAME.digest for the whole of a long table. The runs are made in
// tests/cli with a fixed time and time zone, so that the file names and
// dates they print are the same everywhere. The expected files were made by
// an earlier build whose figures were checked; BEXOREL_UPDATE_PINNED=1
// writes them again from the build under test (only for a change that is
// meant to change the figures).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_run.h"

namespace {

struct PinnedRun {
    std::string name;     // pinned/<name>.run
    std::string input;    // below tests/cli
    std::string options;
    std::string summary;  // the closing line of standard error, up to its time
    // 0: the expected file holds the whole output. Otherwise it holds the
    // header and the first rows, and the .digest the line count and a hash
    // of the whole output.
    std::size_t pinnedRows = 0;

    // tsv, csv or json: the --format of the options.
    std::string format() const
    {
        const std::size_t at = options.find("--format ");
        if (at == std::string::npos) return "table";
        const std::size_t from = at + 9;
        return options.substr(from, options.find(' ', from) - from);
    }
};

void PrintTo(const PinnedRun& r, std::ostream* os) { *os << r.name; }

std::string path(const std::string& name) { return std::string(CLI_TESTS) + "/" + name; }

// Every pinned/*.run, by name. A line is "key value"; # starts a comment.
std::vector<PinnedRun> pinnedRuns()
{
    std::vector<PinnedRun> runs;
    for (const auto& entry : std::filesystem::directory_iterator(path("pinned"))) {
        if (entry.path().extension() != ".run") continue;
        PinnedRun run;
        run.name = entry.path().stem().string();
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            const std::size_t space = line.find(' ');
            const std::string key = line.substr(0, space);
            const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
            if (key == "input")
                run.input = value;
            else if (key == "options")
                run.options = value;
            else if (key == "summary")
                run.summary = value;
            else if (key == "rows")
                run.pinnedRows = std::stoul(value);
            else
                ADD_FAILURE() << entry.path() << ": unknown key " << key;
        }
        runs.push_back(run);
    }
    std::sort(runs.begin(), runs.end(), [](const PinnedRun& a, const PinnedRun& b) { return a.name < b.name; });
    return runs;
}

std::string readFile(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& name, const std::string& text)
{
    std::ofstream(name, std::ios::binary) << text;
}

// The header and the first `rows` rows; all with rows 0.
std::string firstRows(const std::string& table, std::size_t rows)
{
    if (rows == 0) return table;
    std::size_t end = 0;
    for (std::size_t line = 0; line <= rows && end < table.size(); ++line) {
        const std::size_t nl = table.find('\n', end);
        end = nl == std::string::npos ? table.size() : nl + 1;
    }
    return table.substr(0, end);
}

// Empty when both texts are equal, else their first line that differs.
std::string firstDifference(const std::string& expected, const std::string& actual)
{
    if (expected == actual) return "";
    std::istringstream e(expected), a(actual);
    std::string le, la;
    for (int line = 1;; ++line) {
        const bool moreE = static_cast<bool>(std::getline(e, le));
        const bool moreA = static_cast<bool>(std::getline(a, la));
        if (!moreE && !moreA) return "the texts differ in their line ends";
        if (le != la || moreE != moreA)
            return "line " + std::to_string(line) + ": expected '" + (moreE ? le : "(end)") + "', got '" +
                   (moreA ? la : "(end)") + "'";
    }
}

// The number of lines and the 64-bit FNV-1a hash of the whole output.
std::string digest(const std::string& table)
{
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : table) h = (h ^ c) * 1099511628211ull;
    char text[64];
    std::snprintf(text, sizeof text, "lines %zu fnv1a64 %016llx\n",
                  static_cast<std::size_t>(std::count(table.begin(), table.end(), '\n')),
                  static_cast<unsigned long long>(h));
    return text;
}

class PinnedRuns : public ::testing::TestWithParam<PinnedRun> {};

TEST_P(PinnedRuns, PrintTheSameTable)
{
    const PinnedRun& run = GetParam();
    ASSERT_FALSE(run.input.empty()) << "no input";
    const CliResult r = runCli(run.options + " " + run.input,
                               "cd '" CLI_TESTS "' && SOURCE_DATE_EPOCH=0 TZ=UTC");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.substr(0, r.err.find(", in ")), run.summary);

    const std::string shown = firstRows(r.out, run.pinnedRows);
    const std::string expectedFile = path("pinned/" + run.name + "." + run.format());
    const std::string digestFile = path("pinned/" + run.name + ".digest");
    if (std::getenv("BEXOREL_UPDATE_PINNED")) {
        writeFile(expectedFile, shown);
        if (run.pinnedRows) writeFile(digestFile, digest(r.out));
        return;
    }
    EXPECT_EQ(firstDifference(readFile(expectedFile), shown), "");
    if (run.pinnedRows) {
        EXPECT_EQ(digest(r.out), readFile(digestFile)) << "a row past the first " << run.pinnedRows << " changed";
    }
}

INSTANTIATE_TEST_SUITE_P(Cli, PinnedRuns, ::testing::ValuesIn(pinnedRuns()),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

}  // namespace
