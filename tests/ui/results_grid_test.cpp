// SPDX-License-Identifier: GPL-3.0-or-later
// The results grid over a table made by the test: rows, formats, the double
// click that opens the graph and what the graph print-out reads.
#include <QScrollBar>
#include <QTest>

#include <cstring>

#include "ui/form_fixture.h"
#include "graph/graph_window.h"

namespace bexorel::test {
namespace {

VariantRecord record(const char* label, float winProb, float reliableRounds)
{
    VariantRecord r;
    std::strncpy(r.label, label, kLabelMax);
    r.winProb = winProb;
    r.reliableRounds = reliableRounds;
    r.averageRounds = 20.5f;
    r.successGrowth = 1.25f;
    r.averageGrowth = 1.0625f;
    r.lineSum = 0.8f;
    r.asidePortion = 0.2f;
    return r;
}

class ResultsGridTest : public FormTest {
protected:
    void SetUp() override
    {
        open();
        showActive();
    }
    // Stores the records as a finished run would and shows them by
    // probability, largest first: the order in which they are given.
    void showTable(const std::vector<VariantRecord>& records)
    {
        Engine& e = form->engine();
        e.events.eventCount = 12;
        for (int i = 1; i <= 12; ++i) e.events.lineProb[i] = 0.5L;
        e.events.lineProb[3] = 0.6L;
        e.params.fund = 100;
        for (std::size_t i = 0; i < records.size(); ++i) e.table()[i + 1] = records[i];
        e.table().variantCount = static_cast<std::uint16_t>(records.size());
        e.state.resultsReady = true;
        form->ProbSortClick();
    }
    void doubleClick(int dataRow, int column)
    {
        const QRect cell = results().visualRect(results().model()->index(dataRow - 1, column));
        QTest::mouseDClick(results().viewport(), Qt::LeftButton, {}, cell.center());
    }
    // A double click as the window system delivers it: a press and a
    // release first, then (on some platforms) a second press, the double
    // click and its release.
    void doubleClickAsUser(int dataRow, int column, bool secondPress)
    {
        const QRect cell = results().visualRect(results().model()->index(dataRow - 1, column));
        QWidget* viewport = results().viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, cell.center());
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, cell.center());
        if (secondPress) QTest::mousePress(viewport, Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, cell.center());
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, cell.center());
    }
};

TEST_F(ResultsGridTest, FewVariantsFillTheirRowsOfSix)
{
    showTable({record("A+BC", 0.6875f, 12), record("B", 0.5f, 15), record("C", 0.4f, 19)});
    EXPECT_EQ(results().rowCount(), 6);
    EXPECT_EQ(resultRow(1), (QStringList{" A+BC", "0.688", "12", "20.5", "1.25", "1.063", "1.25",
                                          "20.00", "50.00", "30.00", "", "", ""}));
    EXPECT_EQ(resultRow(3)[0], " C");
    for (int r = 4; r <= 6; ++r) EXPECT_TRUE(resultRow(r).join("").isEmpty());
    EXPECT_FALSE(results().currentIndex().isValid());
}

TEST_F(ResultsGridTest, AtMostAHundredRows)
{
    std::vector<VariantRecord> records;
    for (int i = 0; i < 250; ++i) records.push_back(record("A", 0.9f - 0.001f * i, 12));
    showTable(records);
    EXPECT_EQ(results().rowCount(), 100);
    EXPECT_EQ(results().filledRows(), 100);
    EXPECT_EQ(resultRow(100)[1], "0.801");
}

TEST_F(ResultsGridTest, FiguresUseTheLocalesDecimalSeparator)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    showTable({record("A+BC", 0.6875f, 10000)});
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(resultRow(1).mid(1, 4), (QStringList{"0,688", ">1E4", "20,5", "1,25"}));
}

TEST_F(ResultsGridTest, DoubleClickOnAStoredVariantShowsItsGraph)
{
    showTable({record("A+BC", 0.6875f, 12), record("B", 0.5f, 15), record("C", 0.4f, 10000)});
    TForm2& graph = form->graphWindow();

    struct Click {
        int row, column;
        bool shows;
        int currentColumn;
    };
    const Click clicks[] = {
        {3, 2, false, 0},  // ">1E4": no graph
        {5, 1, false, 0},  // past the stored variants
        {1, 0, true, 1},   // the label column makes column 1 current
        {2, 5, true, 5},
    };
    for (const Click& c : clicks) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " column " << c.column);
        graph.hide();
        doubleClick(c.row, c.column);
        EXPECT_EQ(graph.isVisible(), c.shows);
        if (c.shows) {
            EXPECT_EQ(results().currentRow() + 1, c.row);
            EXPECT_EQ(results().currentColumn(), c.currentColumn);
        }
    }
}

TEST_F(ResultsGridTest, IgnoredDoubleClickLeavesTheCurrentCellAndTheView)
{
    // 30 variants, the last three with ">1E4": the grid scrolls.
    std::vector<VariantRecord> records;
    for (int i = 0; i < 30; ++i) records.push_back(record("AB", 0.9f - 0.01f * i, i < 27 ? 12 : 10000));
    showTable(records);
    TForm2& graph = form->graphWindow();
    graph.hide();
    const QImage image = graph.image();
    QScrollBar* scroll = results().verticalScrollBar();

    struct Case {
        const char* name;
        bool current;  // a cell is current before the double click
        int row, column;
    };
    const Case cases[] = {
        {"a row that shows >1E4", true, 29, 3},
        {"a row that shows >1E4, no cell current", false, 28, 1},
        {"the label column of a >1E4 row", true, 30, 0},
    };
    for (const Case& c : cases) for (bool secondPress : {false, true}) {
        SCOPED_TRACE(testing::Message() << c.name << (secondPress ? ", second press" : ""));
        results().scrollToTop();
        if (c.current)
            results().setCurrentCell(1, 4);
        else
            results().clearCellSelection();
        scroll->setValue(scroll->maximum());
        const int scrolled = scroll->value();
        ASSERT_GT(scrolled, 0);
        doubleClickAsUser(c.row, c.column, secondPress);
        EXPECT_FALSE(graph.isVisible());
        EXPECT_EQ(graph.image(), image);
        EXPECT_EQ(scroll->value(), scrolled);
        if (c.current) {
            EXPECT_EQ(results().currentRow(), 1);
            EXPECT_EQ(results().currentColumn(), 4);
            ASSERT_EQ(results().selectionModel()->selectedIndexes().size(), 1);
            EXPECT_EQ(results().selectionModel()->selectedIndexes()[0], results().currentIndex());
            EXPECT_EQ(form->currentPrintData().cells, results().rowCells(2));
        } else {
            EXPECT_FALSE(results().currentIndex().isValid());
            EXPECT_TRUE(results().selectedItems().isEmpty());
        }
    }
}

TEST_F(ResultsGridTest, IgnoredDoubleClickOnAnEmptyRowKeepsThePrintedRow)
{
    showTable({record("A+BC", 0.6875f, 12), record("B", 0.5f, 15), record("C", 0.4f, 19)});
    doubleClickAsUser(2, 1, false);
    ASSERT_TRUE(form->currentPrintData().plottable);
    doubleClickAsUser(5, 2, false);  // past the stored variants
    EXPECT_EQ(results().currentRow(), 1);
    EXPECT_EQ(results().currentColumn(), 1);
    EXPECT_TRUE(form->currentPrintData().plottable);
    EXPECT_EQ(form->currentPrintData().cells[0], " B");
}

TEST_F(ResultsGridTest, PrintDataIsThatOfTheCurrentRow)
{
    field("ConfEd").setText("0,9");
    showTable({record("A+BC", 0.6875f, 12), record("A+B+C+D+E+F+G+H+I+J+K+L", 0.5f, 15),
               record("C", 0.4f, 10000)});
    // Row 1 while no cell is current.
    GraphPrintData d = form->currentPrintData();
    EXPECT_TRUE(d.plottable);
    EXPECT_EQ(d.cells[0], " A+BC");
    EXPECT_EQ(d.groupCount, 2);
    EXPECT_EQ(d.confText, "0,9");
    EXPECT_EQ(d.fileBoxText, "");

    doubleClick(2, 3);
    d = form->currentPrintData();
    EXPECT_TRUE(d.plottable);
    EXPECT_EQ(d.groupCount, 12);
    ASSERT_EQ(d.cells.size(), 20u);  // the stakes past x5 too
    EXPECT_EQ(d.cells[19], d.cells[8]);
    EXPECT_FLOAT_EQ(d.plot.winProb, 0.5f);

    results().setCurrentCell(2, 1);
    EXPECT_FALSE(form->currentPrintData().plottable);
    results().setCurrentCell(4, 1);
    d = form->currentPrintData();
    EXPECT_FALSE(d.plottable);
    EXPECT_EQ(d.cells, std::vector<std::string>(13));
}

}  // namespace
}  // namespace bexorel::test
