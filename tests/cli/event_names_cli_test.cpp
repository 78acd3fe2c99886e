// SPDX-License-Identifier: GPL-3.0-or-later
// The runner on a file with event names: the same figures as the file
// without them, and the names only added, where the output shows groups.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "cli/cli_run.h"
#include "report/table_readers.h"

namespace {

// Both fixtures hold the same events and odds; the first also names some of them. Event B has no
// name, which covers the mixed case.
const std::string kNamed = fixture("eight-named.bxr");
const std::string kPlain = fixture("eight.bxr");

// Runs the program and returns its standard output. A failure is recorded with EXPECT, as gtest's
// ASSERT cannot be used in a function that returns a value, so the caller goes on with whatever
// was printed.
std::string out(const std::string& args)
{
    const CliResult r = runCli(args);
    EXPECT_EQ(r.status, 0) << args << "\n" << r.err;
    return r.out;
}

// The output with the name fields taken out and the file's name made the
// plain one's.
std::string withoutNames(std::string text)
{
    // The comma in front goes with the field, which leaves the rest byte for byte as it was. An
    // escaped quote is taken as a pair, so a name such as Porto v \"Braga\" X is removed whole and
    // not cut at its first inner quote.
    text = std::regex_replace(text, std::regex(R"(, "names?": "([^"\\]|\\.)*")"), "");
    return std::regex_replace(text, std::regex("eight-named"), "eight");
}

}  // namespace

TEST(EventNamesCli, SameFiguresAsWithoutNames)
{
    for (const char* mode : {"", "--kelly"}) {
        SCOPED_TRACE(mode);
        // The tsv and the table have no place for names, so here the outputs are compared with
        // nothing taken out.
        EXPECT_EQ(out(std::string(mode) + " --format tsv --top 65535 " + kNamed),
                  out(std::string(mode) + " --format tsv --top 65535 " + kPlain));
        EXPECT_EQ(out(std::string(mode) + " --format table " + kNamed), out(std::string(mode) + " --format table " + kPlain));
    }
}

TEST(EventNamesCli, JsonNamesEventsAndGroupsAndAddsNothingElse)
{
    const std::string named = out("--format json --top 30 " + kNamed);
    const std::string plain = out("--format json --top 30 " + kPlain);
    EXPECT_NE(named.find(R"({"event": "A", "fair": 2.2, "line": 2.4, "name": "Leeds v Everton, 1"})"), std::string::npos);
    EXPECT_NE(named.find(R"({"event": "C", "fair": 3.1, "line": 3.4, "name": "Porto v \"Braga\" X"})"), std::string::npos);
    // An event without a name has no name field at all, not an empty one.
    EXPECT_NE(named.find(R"({"event": "B", "fair": 1.9, "line": 2.05})"), std::string::npos);
    // The two bytes are the UTF-8 form of an accented capital E, which must come through
    // unescaped.
    EXPECT_NE(named.find("\"name\": \"\xC3\x89vian v Metz\""), std::string::npos);
    EXPECT_TRUE(std::regex_search(named, std::regex(R"(\{"letters": "[A-Z]*A[A-Z]*", "stake": [0-9.e+-]+, "names": "Leeds v Everton, 1)")));
    EXPECT_EQ(withoutNames(named), plain);
}

TEST(EventNamesCli, ExportAllHasTheNamesBesideTheGroups)
{
    const std::string named = out("--format csv --all " + kNamed);
    // The comment lines begin with "#" whatever the names hold.
    const std::vector<std::string> comments = bexorel::test::commentLines(named);
    ASSERT_EQ(comments.size(), 4u);
    EXPECT_NE(comments[3].find("A 2.2 / 2.4 (Leeds v Everton, 1); B 1.9 / 2.05; C 3.1 / 3.4 (Porto v \"Braga\" X)"),
              std::string::npos);
    const bexorel::test::Rows rows = bexorel::test::readCsv(bexorel::test::afterComments(named));
    ASSERT_GT(rows.size(), 1u);
    const std::vector<std::string>& header = rows[0];
    ASSERT_GT(header.size(), 12u);
    EXPECT_EQ(header[11], "Names 1");
    // Every field but the names is the plain file's.
    const bexorel::test::Rows plain =
        bexorel::test::readCsv(bexorel::test::afterComments(out("--format csv --all " + kPlain)));
    ASSERT_EQ(rows.size(), plain.size());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::vector<std::string> figures;
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            if (c < 8 || (c - 8) % 4 != 3) figures.push_back(rows[r][c]);
        EXPECT_EQ(figures, plain[r]) << "row " << r;
    }
}

TEST(EventNamesCli, PlanCheckNamesItsGroups)
{
    const std::string args = " --check 1 --paths 2000 --threads 2 ";
    const std::string table = out(args + kNamed);
    // B has no name, so the group BD shows only D's. 3.485 is B's line odds 2.05 times 1.7.
    EXPECT_NE(table.find("Groups: BD (Lyon v Nice) at 3.485"), std::string::npos) << table;
    const std::string json = out(args + "--format json " + kNamed);
    EXPECT_NE(json.find("\"names\": \"x1 "), std::string::npos);
    // Equality also needs the check to give the same figures on every run with the same options.
    EXPECT_EQ(withoutNames(json), out(args + "--format json " + kPlain));
}
