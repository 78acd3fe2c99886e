// SPDX-License-Identifier: GPL-3.0-or-later
// Event names: how a name is cleaned, and the names in the copied rows, the
// export and the bets block; a run without names writes what it wrote
// before names.
#include <gtest/gtest.h>

#include <memory>

#include "report/bet_block.h"
#include "report/graph_fixtures.h"
#include "report/results_export.h"
#include "report/sample_record.h"
#include "report/table_readers.h"

namespace bexorel {
namespace {

InputDocument namedDocument()
{
    // A and C have names and B has none. C's name has blanks around it, which must go, and quotes,
    // which must stay and be escaped in CSV.
    return {"0.95", "100", "1", "1000",
            {{"2.2", "2.4", "Leeds v Everton, 1"}, {"1.9", "2.05", ""}, {"3.1", "3.4", " Porto v \"Braga\" "}}};
}

TEST(EventNames, Cleaned)
{
    const std::string e = "\xC3\xA9";  // é, two bytes
    std::string e61;
    // 61 characters in 122 bytes: one more than the limit, which counts characters and not bytes.
    for (int i = 0; i < 61; ++i) e61 += e;
    // Text before and after cleaning. Each control character becomes a blank of its own, so "\r\n"
    // leaves two, while a byte order mark vanishes. Each byte of a malformed sequence gives one
    // replacement character. The cut is at 60 characters: 59 letters, a blank and "y" lose the "y"
    // and then the blank left at the end. Some literals are split because a hex escape would
    // swallow a following "b" as one more digit.
    const std::pair<std::string, std::string> cases[] = {
        {"  Leeds v Everton \t", "Leeds v Everton"},
        {"a\r\nb", "a  b"},
        {"a\x1a" "b\x7f" "c", "a b c"},
        {"\xEF\xBB\xBF" "a\xEF\xBB\xBF" "b", "ab"},
        {"\xC2\x85" "a\xE2\x80\xA9", "a"},                         // NEL and paragraph separator
        {"\xC0\xAF" "x\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBDx\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong, surrogate
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {e61, e61.substr(0, 120)},
        {std::string(59, 'x') + " y", std::string(59, 'x')},       // no blank left at the cut
        {"", ""},
    };
    for (const auto& [name, clean] : cases) {
        EXPECT_EQ(cleanEventName(name), clean) << name;
        // Needed because a stored name may be cleaned again when it is read, and must not shrink
        // or change by it.
        EXPECT_EQ(cleanEventName(clean), clean) << "cleaning twice changes nothing: " << name;
    }
}

TEST(EventNames, OfGroups)
{
    const InputDocument doc = namedDocument();
    // Each letter picks an event by its place, A the first and C the third, and the names found
    // are joined in the order of the letters.
    EXPECT_EQ(groupNames("AC", doc), "Leeds v Everton, 1 & Porto v \"Braga\"");
    EXPECT_EQ(groupNames("B", doc), "");
    // The document has three events, so D points past the end and must give no name instead of
    // reading there.
    EXPECT_EQ(groupNames("D", doc), "");
    // The group without a name is left out, but the others keep their numbers: CA stays x2. The
    // letters are taken as written, C before A.
    EXPECT_EQ(namedGroupsText("B+CA", doc), "x2 CA: Porto v \"Braga\" & Leeds v Everton, 1");
    EXPECT_EQ(namedGroupsText("A+B", InputDocument{}), "");
    EXPECT_TRUE(hasEventNames(doc));
    // A name of blanks only counts as none.
    EXPECT_FALSE(hasEventNames({"", "", "", "", {{"2", "3", " "}}}));
}

TEST(EventNames, CopiedRowsGainANamesColumnOnlyWhenAnEventHasOne)
{
    const ResultRow header = {"Results", "p"};
    const std::vector<ResultRow> rows = {{" A+BC", "0.5"}, {" B", "0.4"}};
    CopiedRows plain = copiedRows(header, rows);
    // A copy for comparison, because addNamesColumn changes the rows it is given.
    const CopiedRows before = plain;
    addNamesColumn(plain, {"", "", "", "", {{"2", "3", ""}}});
    EXPECT_EQ(plain.header, before.header);
    EXPECT_EQ(plain.rows, before.rows);

    CopiedRows named = copiedRows(header, rows);
    addNamesColumn(named, namedDocument());
    EXPECT_EQ(named.header, (ResultRow{"Results", "p", "Names"}));
    // B has no name, so group BC shows only that of C. Groups are parted by a semicolon, since a
    // name may hold a comma.
    EXPECT_EQ(named.rows[0][2], "x1 A: Leeds v Everton, 1; x2 BC: Porto v \"Braga\"");
    // A row without names still gets its empty cell, which keeps every row as long as the header.
    EXPECT_EQ(named.rows[1][2], "");
    // The header with its tabs and line end is 16 characters, and the next four show that the
    // label's leading blank is gone in the copy.
    EXPECT_EQ(tabSeparated(named).substr(0, 20), "Results\tp\tNames\nA+BC");
}

TEST(EventNames, ExportHasANamesFieldPerGroupAndTheEventsLineNamesThem)
{
    std::unique_ptr<VariantTable> table = std::make_unique<VariantTable>();
    (*table)[++table->variantCount] = test::sampleRecord("A+BC");
    (*table)[++table->variantCount] = test::sampleRecord("B");
    EventTable events;
    events.eventCount = 3;
    for (int i = 1; i <= 3; ++i) events.lineProb[i] = 0.5L;

    const std::string plain = storedVariantsCsv(*table, events, 100, "  R95");
    InputDocument unnamed = namedDocument();
    for (EventTexts& e : unnamed.events) e.name.clear();
    EXPECT_EQ(storedVariantsCsv(*table, events, 100, "  R95", &unnamed), plain);

    const InputDocument doc = namedDocument();
    const test::Rows rows = test::readCsv(storedVariantsCsv(*table, events, 100, "  R95", &doc));
    ASSERT_EQ(rows.size(), 3u);
    const std::vector<std::string> groupHeader(rows[0].begin() + 8, rows[0].end());
    EXPECT_EQ(groupHeader, (std::vector<std::string>{"Group 1", "Line odds 1 (product)", "x1", "Names 1", "Group 2",
                                                     "Line odds 2 (product)", "x2", "Names 2"}));
    EXPECT_EQ(rows[1][8], "A");
    EXPECT_EQ(rows[1][11], "Leeds v Everton, 1");
    EXPECT_EQ(rows[1][12], "BC");
    EXPECT_EQ(rows[1][15], "Porto v \"Braga\"");
    EXPECT_EQ(rows[2][11], "");
    EXPECT_EQ(rows[2].size(), rows[0].size());
    // The figures are those of the file without names.
    const test::Rows plainRows = test::readCsv(plain);
    for (std::size_t c = 0; c < 11; ++c) EXPECT_EQ(rows[1][c], plainRows[1][c]) << c;

    RunRecord run;
    run.inputs = doc;
    run.events = events;
    // Names with commas and quotes: the line begins with "#" all the same.
    const std::vector<std::string> comments = test::commentLines(runCommentLines(run, {}, {0, 0}));
    ASSERT_EQ(comments.size(), 4u);
    EXPECT_EQ(comments[3], "# Events (Fair odds / Line odds): A 2.2 / 2.4 (Leeds v Everton, 1); "
                           "B 1.9 / 2.05; C 3.1 / 3.4 (Porto v \"Braga\")");
}

TEST(EventNames, BetsBlockPutsEachNameBetweenItsLetterAndItsOdds)
{
    GraphPrintData data = test::threeGroupRow();
    data.eventLineProb = {1 / 2.4L, 1 / 2.05L, 1 / 3.4L, 1 / 1.7L};
    test::setLabel(data.plot, "A+B+CD");
    const auto width = [](const std::string& t) { return static_cast<int>(t.size()); };
    const std::vector<std::string> unnamed = betBlockLines(data, ",", "then", 1000, width);
    data.eventNames = {"", "", "", ""};
    EXPECT_EQ(betBlockLines(data, ",", "then", 1000, width), unnamed);

    data.eventNames = {"Leeds v Everton, 1", "", "Porto v Braga", "Lyon v Nice X"};
    const std::vector<BetGroup> groups = betGroups(data, ",");
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].eventOdds, std::vector<std::string>{"A  Leeds v Everton, 1  2,4"});
    EXPECT_EQ(groups[1].eventOdds, std::vector<std::string>{"B 2,05"});
    EXPECT_EQ(groups[2].eventOdds, (std::vector<std::string>{"C  Porto v Braga  3,4", "D  Lyon v Nice X  1,7"}));
    EXPECT_EQ(groups[2].combinedOdds, "5,78");
    // A line too wide for the names breaks before an event or the combined
    // odds, as without them.
    const std::vector<std::string> lines = betBlockLines(data, ",", "then", 40, width);
    const std::vector<std::string> expected = {
        "", "Bets (Line odds):",
        "x1 A: A  Leeds v Everton, 1  2,4",
        "    = 2,4, stake 50,00",
        "x2 B: B 2,05 = 2,05, stake 30,00",
        "x3 CD: C  Porto v Braga  3,4 \u00d7",
        "    D  Lyon v Nice X  1,7",
        "    = 5,78, stake 10,00",
    };
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 8), expected);
}

}  // namespace
}  // namespace bexorel
