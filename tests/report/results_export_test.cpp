// SPDX-License-Identifier: GPL-3.0-or-later
// The copy of table rows (tab-separated text and HTML) and the CSV of every
// stored variant, read back with a CSV reader.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "report/results_export.h"
#include "report/sample_record.h"
#include "report/table_readers.h"

using namespace bexorel;
using namespace bexorel::test;

namespace {

std::uint32_t bits(float f)
{
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

struct Table {
    std::unique_ptr<VariantTable> table = std::make_unique<VariantTable>();
    EventTable events;

    Table()
    {
        events.eventCount = 12;
        for (int i = 1; i <= 12; ++i) events.lineProb[i] = 0.5L;
        events.lineProb[3] = 0.6L;
    }
    void add(const VariantRecord& r) { (*table)[++table->variantCount] = r; }
};

}  // namespace

TEST(LabelGroups, CutAtEachPlus)
{
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"", {}},
        {"A", {"A"}},
        {"C+AB", {"C", "AB"}},
        {"ABCDEFGHIJKL", {"ABCDEFGHIJKL"}},
        {"A+B+C+D+E+F+G+H+I+J+K+L", {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L"}},
    };
    for (const auto& [label, groups] : cases) EXPECT_EQ(labelGroups(label), groups) << label;
}

TEST(CopiedRows, TrimmedCellsUnderAHeaderAsWideAsTheWidestRow)
{
    const ResultRow header = resultsHeader("  R90");
    const ResultRow narrow = {" A+BC", "0.688", "12", "20.5", "1.25", "1.063", "1.25",
                              "20.00", "50.00", "30.00", "", "", ""};
    ResultRow wide = {" A+B+C+D+E+F", "0.5", ">1E4", "", "1.5", "0.9", "1.667", "48.00"};
    for (int g = 1; g <= 6; ++g) wide.push_back(std::to_string(g) + ".00");

    const CopiedRows copied = copiedRows(header, {narrow, wide});
    const std::vector<std::string> expectedHeader = {"Results", "p", "R90", "R ave", "Z suc", "Z ave", "L",
                                                     "x0", "x1", "x2", "x3", "x4", "x5", "x6"};
    ASSERT_EQ(copied.header, expectedHeader);

    // The same cells come back from the text and from the HTML table.
    for (const Rows& back : {readTsv(tabSeparated(copied)), readHtmlTable(htmlTable(copied))}) {
        ASSERT_EQ(back.size(), 3u);
        EXPECT_EQ(back[0], expectedHeader);
        EXPECT_EQ(back[1], (std::vector<std::string>{"A+BC", "0.688", "12", "20.5", "1.25", "1.063", "1.25",
                                                      "20.00", "50.00", "30.00", "", "", "", ""}));
        ASSERT_EQ(back[2].size(), 14u);
        EXPECT_EQ(back[2][0], "A+B+C+D+E+F");
        EXPECT_EQ(back[2][13], "6.00");
    }
    // The grid's marks are kept; the HTML escapes what it must.
    EXPECT_EQ(readTsv(tabSeparated(copied))[2][2], ">1E4");
    EXPECT_EQ(readHtmlTable(htmlTable(copied))[2][2], "&gt;1E4");
}

TEST(CopiedRows, NoCellSplitsWhenPasted)
{
    const CopiedRows copied = copiedRows({"a\tb", "c"}, {{" x\ny ", "1"}});
    const Rows back = readTsv(tabSeparated(copied));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0], (std::vector<std::string>{"a b", "c"}));
    EXPECT_EQ(back[1], (std::vector<std::string>{"x y", "1"}));
}

TEST(StoredVariantsCsv, FieldsOfEachVariantInTableOrder)
{
    Table t;
    t.add(sampleRecord("A+BC"));
    VariantRecord twelve = sampleRecord("A+B+C+D+E+F+G+H+I+J+K+L");
    twelve.reliableRounds = 10000;
    twelve.averageRounds = -10000;
    twelve.lineSum = 6.1f;
    twelve.asidePortion = 0.5f;
    t.add(twelve);
    t.add(sampleRecord("ABC"));
    t.events.lineProb[4] = t.events.lineProb[5] = 1 / 7.0L;
    t.add(sampleRecord("DE+D"));

    const Rows rows = readCsv(storedVariantsCsv(*t.table, t.events, 100, "  R95"));
    ASSERT_EQ(rows.size(), 5u);
    // Which of the two odds is which: L is 1 / the stored line sum, a group's
    // Line odds the product of its events' odds.
    std::vector<std::string> header = {"Results", "p", "R95", "R ave", "Z suc", "Z ave", "L (1/line sum)", "x0"};
    for (int g = 1; g <= 12; ++g) {
        const std::string n = std::to_string(g);
        header.insert(header.end(), {"Group " + n, "Line odds " + n + " (product)", "x" + n});
    }
    EXPECT_EQ(rows[0], header);
    for (const auto& r : rows) EXPECT_EQ(r.size(), 8u + 3 * 12) << "every record as wide as the header";

    // The example row of the table: A alone and B with C, fund 100.
    std::vector<std::string> first = {"A+BC", "0.6875", "12", "20.5", "1.25", "1.0625", "1.25", "20.00",
                                      "A", "2", "50.00", "BC", "3.3333333", "30.00"};
    first.resize(header.size());
    EXPECT_EQ(rows[1], first);
    // Marks of the table become numbers, or an empty field where the figure is undefined.
    EXPECT_EQ(rows[2][0], "A+B+C+D+E+F+G+H+I+J+K+L");
    EXPECT_EQ(rows[2][2], "10000");
    EXPECT_EQ(rows[2][3], "");
    EXPECT_EQ(rows[2][7], "50.00");
    EXPECT_EQ(rows[2][8 + 3 * 11], "L");
    EXPECT_EQ(rows[2][8 + 3 * 11 + 2], rows[2][8 + 2]);
    EXPECT_EQ(rows[3][8], "ABC");
    EXPECT_EQ(rows[3][11], "");
    // Combined odds are the product of the events' Line odds: 7 and 7 give 49.
    EXPECT_EQ(rows[4][9], "49");
    EXPECT_EQ(rows[4][12], "7");
}

TEST(StoredVariantsCsv, FiguresReadBackToTheStoredSingles)
{
    const float awkward[] = {0.1f, 1.0f / 3, 1e-7f, 16777216.0f, 9999.99f, FLT_MAX, FLT_MIN, 1e-45f};
    Table t;
    for (float v : awkward) {
        VariantRecord r = sampleRecord("A+B");
        r.winProb = v;
        r.reliableRounds = v;
        r.averageRounds = v;
        r.successGrowth = v;
        r.averageGrowth = v;
        t.add(r);
    }
    const Rows rows = readCsv(storedVariantsCsv(*t.table, t.events, 100, "  R95"));
    ASSERT_EQ(rows.size(), 1 + std::size(awkward));
    for (std::size_t i = 0; i < std::size(awkward); ++i) {
        for (std::size_t column = 1; column <= 5; ++column) {
            const std::string& text = rows[i + 1][column];
            EXPECT_EQ(text.find_first_not_of("0123456789.e+-"), std::string::npos) << text;
            EXPECT_EQ(bits(std::strtof(text.c_str(), nullptr)), bits(awkward[i])) << text;
        }
    }
}

TEST(StoredVariantsCsv, AmountsInFullWithTwoDecimals)
{
    // Amounts the grid can only show in E-form: 5E5 aside, stakes of 1.25E5.
    Table t;
    VariantRecord r = sampleRecord("A+B+C+D");
    r.lineSum = 2.0f;
    r.asidePortion = 0.5f;
    t.add(r);
    const ResultRow shown = buildResultRow(r, t.events, 1000000, ".");
    const Rows rows = readCsv(storedVariantsCsv(*t.table, t.events, 1000000, "  R95"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(shown[7], "5E5");
    EXPECT_EQ(rows[1][7], "500000.00");
    EXPECT_EQ(shown[8], "1.25E5");
    EXPECT_EQ(rows[1][10], "125000.00");
    // C: 250000 times 0.6 as a single, 0.60000002.
    EXPECT_EQ(rows[1][16], "150000.01");
}

TEST(StoredVariantsCsv, HeaderOnlyWithoutVariantsAndQuotedWhereNeeded)
{
    Table t;
    const Rows rows = readCsv(storedVariantsCsv(*t.table, t.events, 100, "R9,5 \"x\""));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Results", "p", "R9,5 \"x\"", "R ave", "Z suc", "Z ave", "L (1/line sum)", "x0"}));
}
