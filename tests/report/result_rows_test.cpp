// SPDX-License-Identifier: GPL-3.0-or-later
// The cells of a results row and the ordering steps of a display.
#include <gtest/gtest.h>

#include <cstring>

#include "report/result_rows.h"
#include "report/sample_record.h"

using namespace bexorel;

// Checks how a stored variant becomes a row of text cells, and how an engine's table becomes a
// display. The row tests set line probabilities and record figures by hand and compare the cells.
// The display tests fill a table, call sortResults and then showResults, since the display takes
// its rows in the order the table then has.
TEST(ResultRow, CellsOfAPlusBC)
{
    EventTable events;
    events.eventCount = 3;
    events.lineProb[1] = 0.5L;
    events.lineProb[2] = 0.5L;
    events.lineProb[3] = 0.6L;
    VariantRecord rec = test::sampleRecord("A+BC");
    ResultRow row = buildResultRow(rec, events, 100, ".");
    // Each stake is fund * (1 - asidePortion) * group probability / lineSum: 100 * 0.8 * 0.5 / 0.8
    // = 50.00 for A, and 0.5 * 0.6 = 0.3 gives 30.00 for BC. Two groups still leave three empty
    // cells at the end.
    ResultRow expected = {" A+BC", "0.688", "12", "20.5", "1.25", "1.063", "1.25",
                          "20.00", "50.00", "30.00", "", "", ""};
    EXPECT_EQ(row, expected);
    EXPECT_EQ(groupCount(rec), 2);
}

TEST(ResultRow, MarksAndLongLabels)
{
    EventTable events;
    events.eventCount = 12;
    for (int i = 1; i <= 12; ++i) events.lineProb[i] = 0.05L;
    VariantRecord rec;
    std::strcpy(rec.label, "A+B+C+D+E+F+G+H+I+J+K+L");
    rec.winProb = 0.9f;
    rec.reliableRounds = 10000;
    // An average of -10000 comes out as an empty cell, while 12000 further down gives the mark
    // >1E4.
    rec.averageRounds = -10000;
    rec.successGrowth = 1.5f;
    rec.averageGrowth = 0.9f;
    rec.lineSum = 0.6f;
    rec.asidePortion = 0.4f;
    ResultRow row = buildResultRow(rec, events, 120, ",");
    // Eight leading cells and one for each of the twelve groups.
    ASSERT_EQ(row.size(), 20u);
    EXPECT_EQ(groupCount(rec), 12);
    EXPECT_EQ(row[2], ">1E4");
    EXPECT_EQ(row[3], "");
    EXPECT_EQ(row[7], "48,00");
    for (int c = 8; c < 20; ++c) EXPECT_EQ(row[c], "6,00") << c;
    rec.averageRounds = 12000;
    EXPECT_EQ(buildResultRow(rec, events, 120, ".")[3], ">1E4");
}

namespace {

void fill(Engine& e, std::initializer_list<std::pair<float, float>> roundsAndGrowth)
{
    std::uint32_t i = 0;
    for (auto [r, g] : roundsAndGrowth) {
        VariantRecord& rec = e.table()[++i];
        std::snprintf(rec.label, sizeof rec.label, "%c", static_cast<char>('A' + i - 1));
        rec.reliableRounds = r;
        rec.averageGrowth = g;
        rec.lineSum = 0.5f;
        rec.winProb = 0.6f;
    }
    e.table().variantCount = static_cast<std::uint16_t>(i);
    EventTable events = e.events();
    events.lineProb[1] = events.lineProb[2] = events.lineProb[3] = events.lineProb[4] = 0.5L;
    AnalysisParams params = e.params();
    params.fund = 10;
    e.setRunForTests(events, params, true, e.state().variantsTried);
}

std::string labels(const ResultsDisplay& d)
{
    std::string s;
    for (const auto& r : d.rows) s += r[0].substr(1);
    return s;
}

}  // namespace

TEST(ShowResults, TieBreakOnTheBestReliableRounds)
{
    auto e = std::make_unique<Engine>();
    fill(*e, {{5, 1.1f}, {7, 1.9f}, {5, 1.3f}, {5, 1.2f}});
    e->sortResults(kSortReliableRounds);
    ResultsDisplay d = showResults(*e, ".");
    // C, D and A tie at 5 rounds and follow their average growth downwards, 1.3, 1.2, 1.1; B with
    // 7 rounds comes last.
    EXPECT_EQ(labels(d), "CDAB");
    EXPECT_EQ(d.gridDataRows, 6);
    EXPECT_EQ(d.rows.size(), 4u);
}

TEST(ShowResults, CounterOnlyWithoutResults)
{
    auto e = std::make_unique<Engine>();
    fill(*e, {{5, 1.1f}, {7, 1.9f}});
    e->setRunForTests(e->events(), e->params(), false, 42);
    e->sortResults(kSortAverageGrowth);
    ResultsDisplay d = showResults(*e, ".");
    EXPECT_EQ(d.counterText, "42");
    EXPECT_FALSE(d.shown);
    EXPECT_TRUE(d.rows.empty());
    EXPECT_STREQ(e->table()[1].label, "A");  // not sorted
}

TEST(ShowResults, AtMostOneHundredRows)
{
    auto e = std::make_unique<Engine>();
    fill(*e, {});
    for (std::uint32_t i = 1; i <= 250; ++i) {
        VariantRecord& rec = e->table()[i];
        std::strcpy(rec.label, "A");
        // Rounds fall from 299 to 50, so the sort has to reverse the table: the first row shows 50
        // and the hundredth 149.
        rec.reliableRounds = static_cast<float>(300 - i);
        rec.lineSum = 0.5f;
    }
    e->table().variantCount = 250;
    e->sortResults(kSortReliableRounds);
    ResultsDisplay d = showResults(*e, ".");
    EXPECT_EQ(d.gridDataRows, 100);
    ASSERT_EQ(d.rows.size(), 100u);
    EXPECT_EQ(d.rows[0][2], "50");
    EXPECT_EQ(d.rows[99][2], "149");
}
