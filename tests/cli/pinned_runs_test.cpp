// SPDX-License-Identifier: GPL-3.0-or-later
// Whole runs of bexorel-cli pinned to their expected tsv, byte for byte, so
// that a change that moves any figure of any row fails here. The expected
// files in pinned/ were made by an earlier build whose figures were checked;
// BEXOREL_UPDATE_PINNED=1 writes them again from the build under test (only
// for a change that is meant to change the figures).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "cli/cli_run.h"

namespace {

struct PinnedRun {
    const char* name;     // of the expected files: pinned/<name>.tsv and .digest
    const char* input;    // below tests/cli
    const char* options;  // besides --format tsv
    const char* summary;  // the closing line of standard error, up to its time
    // 0: the .tsv holds the whole table. Otherwise it holds the first rows
    // and the .digest the line count and a hash of the whole table.
    std::size_t pinnedRows;
};

void PrintTo(const PinnedRun& r, std::ostream* os) { *os << r.name; }

// The whole table: every row the run stored.
constexpr const char* kAllRows = " --top 65535";

const PinnedRun kRuns[] = {
    {"demo-regular", "pinned/demo.bxr", "", "Computed variants: 81, stored: 40, skipped: 0", 0},
    {"demo-kelly", "pinned/demo.bxr", "--kelly", "Computed variants: 81, stored: 60, skipped: 0", 0},
    // Eleven events of which nearly all variants are kept: the table is
    // sorted and cut at 65535 records thirteen times in each mode.
    {"overflow-regular", "pinned/overflow.bxr", "", "Computed variants: 489120, stored: 61961, skipped: 0",
     1000},
    {"overflow-kelly", "pinned/overflow.bxr", "--kelly", "Computed variants: 489120, stored: 55038, skipped: 0",
     1000},
    // Variants left out after an arithmetic error: a few in Regular mode
    // (low winning probabilities), many in Kelly mode (win probabilities
    // that round to 1, so that nothing is set aside).
    {"skipped-regular", "pinned/skipped-regular.bxr", "",
     "Computed variants: 15115, stored: 296, skipped: 3", 0},
    {"skipped-kelly", "fixtures/errors.bxr", "--kelly", "Computed variants: 876, stored: 513, skipped: 97", 0},
    // Eight events with steep odds: in Regular mode 87 variants overflow deep
    // in their searches and are left out; in Kelly mode nearly all are kept.
    {"steep-regular", "pinned/steep.bxr", "", "Computed variants: 21146, stored: 16193, skipped: 87", 1000},
    {"steep-kelly", "pinned/steep.bxr", "--kelly", "Computed variants: 21146, stored: 19811, skipped: 0", 1000},
};

std::string path(const std::string& name) { return std::string(CLI_TESTS) + "/" + name; }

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
    const CliResult r =
        runCli(std::string("--format tsv ") + run.options + kAllRows + " " + path(run.input));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.substr(0, r.err.find(", in ")), run.summary);

    const std::string shown = firstRows(r.out, run.pinnedRows);
    const std::string tsvFile = path(std::string("pinned/") + run.name + ".tsv");
    const std::string digestFile = path(std::string("pinned/") + run.name + ".digest");
    if (std::getenv("BEXOREL_UPDATE_PINNED")) {
        writeFile(tsvFile, shown);
        if (run.pinnedRows) writeFile(digestFile, digest(r.out));
        return;
    }
    EXPECT_EQ(firstDifference(readFile(tsvFile), shown), "");
    if (run.pinnedRows) {
        EXPECT_EQ(digest(r.out), readFile(digestFile)) << "a row past the first " << run.pinnedRows << " changed";
    }
}

INSTANTIATE_TEST_SUITE_P(Cli, PinnedRuns, ::testing::ValuesIn(kRuns),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

}  // namespace
