// SPDX-License-Identifier: GPL-3.0-or-later
// The results grid over a table made by the test: rows, formats, the double
// click that opens the graph and what the graph print-out reads; copying
// rows, the popup menu, the export of every stored variant and the tooltip
// that lists every stake.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QMimeData>
#include <QScrollBar>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <functional>

#include <sys/stat.h>

#include "ui/form_fixture.h"
#include "graph/pdf_readback.h"
#include "graph/graph_window.h"
#include "report/number_format.h"
#include "report/sample_record.h"
#include "report/table_readers.h"
#include "ui/results_grid_export.h"
#include "ui/tooltip_probe.h"

namespace bexorel::test {
namespace {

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
        EventTable events = e.events();
        events.eventCount = 12;
        for (int i = 1; i <= 12; ++i) events.lineProb[i] = 0.5L;
        events.lineProb[3] = 0.6L;
        AnalysisParams params = e.params();
        params.fund = 100;
        for (std::size_t i = 0; i < records.size(); ++i) e.table()[i + 1] = records[i];
        e.table().variantCount = static_cast<std::uint16_t>(records.size());
        e.setRunForTests(events, params, true, e.state().variantsTried);
        form->ProbSortClick();
    }
    QRect cellRect(int dataRow, int column) const
    {
        return results().visualRect(results().model()->index(dataRow - 1, column));
    }
    void doubleClick(int dataRow, int column)
    {
        QTest::mouseDClick(results().viewport(), Qt::LeftButton, {}, cellRect(dataRow, column).center());
    }
    // The cells of the rows shown, as a user copies them: without the blanks
    // that align them.
    std::vector<std::string> trimmedRow(int dataRow) const
    {
        std::vector<std::string> out;
        for (const std::string& c : results().rowCells(dataRow))
            out.push_back(QString::fromStdString(c).trimmed().toStdString());
        return out;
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

// A 12-group variant, whose stakes run past x5.
VariantRecord twelveGroups()
{
    // The label bets on all twelve events of showTable, whose line probabilities add up to 11 x
    // 0.5 + 0.6 = 6.1.
    VariantRecord r = sampleRecord("A+B+C+D+E+F+G+H+I+J+K+L", 0.5f, 15);
    r.lineSum = 6.1f;
    return r;
}

TEST_F(ResultsGridTest, FewVariantsFillTheirRowsOfSix)
{
    showTable({sampleRecord("A+BC", 0.6875f, 12), sampleRecord("B", 0.5f, 15), sampleRecord("C", 0.4f, 19)});
    EXPECT_EQ(results().rowCount(), 6);
    // The label is shown with a blank before it and 0.6875 is rounded to 0.688. A+BC has two
    // groups, so x0, x1 and x2 hold stakes and the cells for x3 to x5 stay empty.
    EXPECT_EQ(resultRow(1), (QStringList{" A+BC", "0.688", "12", "20.5", "1.25", "1.063", "1.25",
                                          "20.00", "50.00", "30.00", "", "", ""}));
    EXPECT_EQ(resultRow(3)[0], " C");
    for (int r = 4; r <= 6; ++r) EXPECT_TRUE(resultRow(r).join("").isEmpty());
    // Showing a table makes no cell current; printing and the popup menu depend on that state.
    EXPECT_FALSE(results().currentIndex().isValid());
}

TEST_F(ResultsGridTest, AtMostAHundredRows)
{
    std::vector<VariantRecord> records;
    for (int i = 0; i < 250; ++i) records.push_back(sampleRecord("A", 0.9f - 0.001f * i, 12));
    showTable(records);
    EXPECT_EQ(results().rowCount(), 100);
    EXPECT_EQ(results().filledRows(), 100);
    // Row 100 holds the record with i = 99: 0.9 - 0.099 = 0.801. The other 150 records stay in the
    // table without a row.
    EXPECT_EQ(resultRow(100)[1], "0.801");
}

TEST_F(ResultsGridTest, FiguresUseTheLocalesDecimalSeparator)
{
    // The German default lasts just while the cell texts are made. It is put back before the
    // check, so that later tests get the decimal point again.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    showTable({sampleRecord("A+BC", 0.6875f, 10000)});
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(resultRow(1).mid(1, 4), (QStringList{"0,688", ">1E4", "20,5", "1,25"}));
}

TEST_F(ResultsGridTest, DoubleClickOnAStoredVariantShowsItsGraph)
{
    showTable({sampleRecord("A+BC", 0.6875f, 12), sampleRecord("B", 0.5f, 15), sampleRecord("C", 0.4f, 10000)});
    TForm2& graph = form->graphWindow();

    struct Click {
        int row, column;
        bool shows;
        // Compared only when the graph is shown; the zeros of the refused clicks are fillers.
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
        // Hidden before each click, so that a visible graph can come from this click alone.
        graph.hide();
        doubleClick(c.row, c.column);
        EXPECT_EQ(graph.isVisible(), c.shows);
        if (c.shows) {
            EXPECT_EQ(results().currentRow() + 1, c.row);
            EXPECT_EQ(results().currentColumn(), c.currentColumn);
        }
    }
    // The caption names the variant shown.
    EXPECT_EQ(graph.windowTitle(), QString::fromUtf8("Macro-probability vs Static portion \u2014 B"));
}

// Return and the keypad's Enter must behave like the double click. A refused key leaves the
// current cell, the graph's visibility and its image as they were. The accepted presses come last,
// so the caption checked at the end is that of row 2.
TEST_F(ResultsGridTest, ReturnOnARowShowsItsGraphAsADoubleClickDoes)
{
    showTable({sampleRecord("A+BC", 0.6875f, 12), sampleRecord("B", 0.5f, 15), sampleRecord("C", 0.4f, 10000)});
    TForm2& graph = form->graphWindow();
    struct Press {
        int row, column;  // row 0: no current cell
        Qt::Key key;
        bool shows;
        int currentColumn;
    };
    const Press presses[] = {
        {3, 2, Qt::Key_Return, false, 2},  // ">1E4": no graph
        {5, 1, Qt::Key_Return, false, 1},  // past the stored variants
        {0, 0, Qt::Key_Return, false, -1},
        {1, 0, Qt::Key_Return, true, 1},   // the label column makes column 1 current
        {2, 5, Qt::Key_Enter, true, 5},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(testing::Message() << "row " << p.row << " column " << p.column);
        graph.hide();
        // Kept to compare afterwards: a graph that was redrawn while hidden would pass the
        // visibility check.
        const QImage image = graph.image();
        results().setFocus(Qt::TabFocusReason);
        if (p.row > 0)
            results().setCurrentCell(p.row - 1, p.column);
        else
            results().clearCellSelection();
        // Qt reports the Enter key of the number pad with the keypad modifier, so the simulated
        // key carries it too.
        QTest::keyClick(&results(), p.key, p.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(graph.isVisible(), p.shows);
        // With no current cell Qt gives row -1, so the sum is 0 and matches the row 0 used for
        // that case.
        EXPECT_EQ(results().currentRow() + 1, p.row);
        EXPECT_EQ(results().currentColumn(), p.currentColumn);
        if (!p.shows) {
            EXPECT_EQ(graph.image(), image);
        }
    }
    EXPECT_EQ(graph.windowTitle(), QString::fromUtf8("Macro-probability vs Static portion \u2014 B"));
}

TEST_F(ResultsGridTest, TheMenuKeysOpenThePopupMenuUnderTheCurrentCell)
{
    std::vector<VariantRecord> records;
    for (int i = 0; i < 30; ++i) records.push_back(sampleRecord("AB", 0.9f - 0.01f * i, 12));
    showTable(records);
    auto* menu = results().findChild<QMenu*>("ResultsMenu");
    ASSERT_NE(menu, nullptr);
    // Where the menu opens, closed at once.
    const auto openedAt = [menu](const std::function<void()>& open) {
        // Stays at (-1, -1) when no menu appears, so that a missing menu fails the comparison of
        // positions.
        QPoint at(-1, -1);
        // Runs inside the menu's own event loop. Closing the menu there lets the call that opened
        // it return, and the position is known by then.
        QTimer::singleShot(50, [menu, &at] {
            if (menu->isVisible()) at = menu->pos();
            menu->close();
        });
        open();
        return at;
    };
    results().setFocus(Qt::TabFocusReason);
    const QPoint mouse = results().viewport()->mapToGlobal(QPoint(5, 5));
    // A row scrolled out of view comes into view first.
    results().setCurrentCell(24, 3);
    // Just the first way starts with the current row scrolled away; the others find the view as
    // the first one left it.
    results().scrollToTop();
    // Works out the place anew at each call. It is called after the menu has opened, because
    // bringing the row into view moves the cell.
    const auto underCell = [this] {
        const QRect cell = results().visualRect(results().currentIndex());
        return results().viewport()->mapToGlobal(cell.bottomLeft());
    };
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"Shift+F10", [this] { QTest::keyClick(&results(), Qt::Key_F10, Qt::ShiftModifier); }},
        {"the Menu key", [this] { QTest::keyClick(&results(), Qt::Key_Menu); }},
        // As the X11 platform sends the Menu key: at the mouse pointer.
        {"a context menu event from the keyboard",
         [this, mouse] {
             // The event carries the mouse's position but the keyboard as its reason. The grid has
             // to go by the reason, or the menu would open far from the current cell.
             QContextMenuEvent event(QContextMenuEvent::Keyboard, results().viewport()->mapFromGlobal(mouse), mouse);
             QApplication::sendEvent(results().viewport(), &event);
         }},
    };
    for (const auto& [name, open] : ways) {
        SCOPED_TRACE(name);
        const QPoint at = openedAt(open);
        EXPECT_TRUE(results().viewport()->rect().contains(results().visualRect(results().currentIndex())));
        EXPECT_EQ(at, underCell());
    }
    // The mouse's own menu opens at the mouse.
    const QPoint at = openedAt([this, mouse] {
        // The same position as in the keyboard event, with the mouse as the reason: now the
        // position counts.
        QContextMenuEvent event(QContextMenuEvent::Mouse, results().viewport()->mapFromGlobal(mouse), mouse);
        QApplication::sendEvent(results().viewport(), &event);
    });
    EXPECT_EQ(at, mouse);
    // Nothing current: at the table's corner.
    results().clearCellSelection();
    EXPECT_EQ(openedAt([this] { QTest::keyClick(&results(), Qt::Key_Menu); }),
              results().viewport()->mapToGlobal(QPoint(0, 0)));
}

TEST_F(ResultsGridTest, IgnoredDoubleClickLeavesTheCurrentCellAndTheView)
{
    // 30 variants, the last three with ">1E4": the grid scrolls.
    std::vector<VariantRecord> records;
    // Records 0 to 26 get 12 rounds and records 27 to 29 get 10000, so rows 28, 29 and 30 are
    // those without a graph.
    for (int i = 0; i < 30; ++i) records.push_back(sampleRecord("AB", 0.9f - 0.01f * i, i < 27 ? 12 : 10000));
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
        // Comes after the current cell is set, because setting it can scroll the grid. At the end
        // of the range the three last rows can be clicked while the current row 2 is far above.
        scroll->setValue(scroll->maximum());
        const int scrolled = scroll->value();
        // Without a real scroll distance the check that the view stays put would prove nothing.
        ASSERT_GT(scrolled, 0);
        doubleClickAsUser(c.row, c.column, secondPress);
        EXPECT_FALSE(graph.isVisible());
        EXPECT_EQ(graph.image(), image);
        EXPECT_EQ(scroll->value(), scrolled);
        if (c.current) {
            EXPECT_EQ(results().currentRow(), 1);
            EXPECT_EQ(results().currentColumn(), 4);
            // The press of a double click normally moves the selection as well as the current
            // cell, so both are checked: one selected cell, the current one.
            ASSERT_EQ(results().selectionModel()->selectedIndexes().size(), 1);
            EXPECT_EQ(results().selectionModel()->selectedIndexes()[0], results().currentIndex());
            // Index 1 is data row 2, and the print-out still reads that row.
            EXPECT_EQ(form->currentPrintData().cells, results().rowCells(2));
        } else {
            EXPECT_FALSE(results().currentIndex().isValid());
            EXPECT_TRUE(results().selectedItems().isEmpty());
        }
    }
}

TEST_F(ResultsGridTest, IgnoredDoubleClickKeepsASelectionOfSeveralRows)
{
    showTable({sampleRecord("A+BC", 0.6875f, 12), sampleRecord("B", 0.5f, 15), sampleRecord("C", 0.4f, 19),
               sampleRecord("AB", 0.3f, 10000)});
    // Rows 1 to 3 chosen for copying: a click, then a Shift+click.
    QWidget* viewport = results().viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, cellRect(1, 2).center());
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, cellRect(3, 2).center());
    const QModelIndexList before = results().selectionModel()->selectedIndexes();
    // Three indexes, one cell in each of the three rows: the selection covers column 2, not whole
    // rows.
    ASSERT_EQ(before.size(), 3);
    // Row 4 shows ">1E4" and row 6 lies past the four stored variants, which covers both reasons
    // for ignoring a double click.
    for (const auto& [row, column] : {std::pair{4, 2}, std::pair{6, 1}}) {
        SCOPED_TRACE(testing::Message() << "row " << row);
        doubleClickAsUser(row, column, false);
        // Index 2 is row 3, where the Shift+click ended.
        EXPECT_EQ(results().currentRow(), 2);
        EXPECT_EQ(results().selectionModel()->selectedIndexes().size(), 3);
        EXPECT_EQ(results().selectedDataRows(), (std::vector<int>{1, 2, 3}));
    }
}

TEST_F(ResultsGridTest, IgnoredDoubleClickOnAnEmptyRowKeepsThePrintedRow)
{
    showTable({sampleRecord("A+BC", 0.6875f, 12), sampleRecord("B", 0.5f, 15), sampleRecord("C", 0.4f, 19)});
    // An accepted double click makes row 2 the current and printed row. The ignored one further
    // down must not replace it with an empty row.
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
    showTable({sampleRecord("A+BC", 0.6875f, 12), sampleRecord("A+B+C+D+E+F+G+H+I+J+K+L", 0.5f, 15),
               sampleRecord("C", 0.4f, 10000)});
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
    EXPECT_FLOAT_EQ(d.plot.record.winProb, 0.5f);
    EXPECT_STREQ(d.plot.record.label, "A+B+C+D+E+F+G+H+I+J+K+L");
    // The run's events and mode, for the bets on the page.
    ASSERT_EQ(d.eventLineProb.size(), 12u);
    EXPECT_EQ(d.eventLineProb[2], 0.6L);
    EXPECT_EQ(d.eventLineProb[11], 0.5L);
    EXPECT_EQ(d.mode, form->engine().params().mode);

    results().setCurrentCell(2, 1);
    EXPECT_FALSE(form->currentPrintData().plottable);
    results().setCurrentCell(4, 1);
    d = form->currentPrintData();
    EXPECT_FALSE(d.plottable);
    EXPECT_EQ(d.cells, std::vector<std::string>(13));
}

TEST_F(ResultsGridTest, TheGraphWindowPrintsTheVariantItShowsAfterAReSortOrAClickElsewhere)
{
    // By probability A+BC, B, C; by reliable rounds B, C, A+BC.
    showTable({sampleRecord("A+BC", 0.6875f, 19), sampleRecord("B", 0.5f, 12), sampleRecord("C", 0.4f, 15)});
    QTemporaryDir pdfDir;
    const QString pdf = pdfDir.filePath("graph.pdf");
    dialogs.printAnswer = [](QPrintDialog&) { return true; };
    auto printedBets = [&] {
        QFile::remove(pdf);
        printToPdf(printService.printer(), pdf);
        form->graphWindow().findChild<QAction*>("Print1")->trigger();
        return QString::fromUtf8(runTool("pdftotext", {"-layout", pdf, "-"}));
    };
    doubleClick(1, 2);
    ASSERT_TRUE(form->graphWindow().windowTitle().contains("A+BC"));
    struct Step {
        const char* name;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"re-sorted", [&] { form->RoundSortClick(); }},
        {"another row clicked", [&] { results().setCurrentCell(1, 1); }},
        {"the fund field clicked", [&] { QTest::mouseClick(&field("FundEd"), Qt::LeftButton); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        ASSERT_STRNE(form->currentPrintData().plot.record.label, "A+BC");
        const QString page = printedBets();
        if (page.isEmpty()) GTEST_SKIP() << "pdftotext is not available";
        // The window shows A+BC and prints it: its two groups.
        EXPECT_TRUE(form->graphWindow().windowTitle().contains("A+BC"));
        EXPECT_TRUE(page.contains("x1 A:")) << page.toStdString();
        EXPECT_TRUE(page.contains("x2 BC:")) << page.toStdString();
        EXPECT_FALSE(page.contains("x1 B:")) << page.toStdString();
    }
    // The page's inputs are the fields as they are now.
    field("FundEd").setText("250");
    EXPECT_TRUE(printedBets().contains("Fund: 250"));
}

TEST_F(ResultsGridTest, CtrlCCopiesTheSelectedRowsAsCellsWithTheHeader)
{
    showTable({sampleRecord("A+BC", 0.6875f, 12), twelveGroups(), sampleRecord("C", 0.4f, 10000)});
    // A known text, so that a copy with nothing selected would show by replacing or clearing it.
    QApplication::clipboard()->setText("before");
    results().setFocus();
    // Nothing selected: the clipboard keeps what it had.
    QTest::keyClick(&results(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "before");

    // Rows 2 and 3, chosen by a click and a shift-click.
    QTest::mouseClick(results().viewport(), Qt::LeftButton, {}, cellRect(2, 3).center());
    QTest::mouseClick(results().viewport(), Qt::LeftButton, Qt::ShiftModifier, cellRect(3, 1).center());
    EXPECT_EQ(results().selectedDataRows(), (std::vector<int>{2, 3}));
    QTest::keyClick(&results(), Qt::Key_C, Qt::ControlModifier);

    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data->hasText());
    ASSERT_TRUE(data->hasHtml());
    std::vector<std::string> header = {"Results", "p", "R95", "R ave", "Z suc", "Z ave", "L", "x0"};
    // The header runs to x12 because one of the chosen rows has twelve groups, although the grid's
    // own rows stop at x5.
    for (int g = 1; g <= 12; ++g) header.push_back("x" + std::to_string(g));
    std::vector<std::string> row3 = trimmedRow(3);
    // The ">1E4" row has fewer cells than the header. The copy fills it up with empty ones, so
    // that each line has 20 columns.
    row3.resize(header.size());
    const Rows expected = {header, trimmedRow(2), row3};
    EXPECT_EQ(readTsv(data->text().toStdString()), expected);
    Rows html = readHtmlTable(data->html().toStdString());
    ASSERT_EQ(html.size(), 3u);
    // The HTML reader leaves entities as they are, which shows that the ">" was escaped. It is
    // then put back to compare both formats with the same rows.
    EXPECT_EQ(html[2][2], "&gt;1E4");
    html[2][2] = ">1E4";
    EXPECT_EQ(html, expected);
    EXPECT_EQ(trimmedRow(2)[19], "6.56");  // x12 of the twelve-group row
}

TEST_F(ResultsGridTest, PopupMenuOffersCopyCopyAllExportAndCheckPlan)
{
    auto menuItems = [this] {
        std::vector<std::pair<QString, bool>> items;
        QTimer::singleShot(0, [&items] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* a : menu->actions())
                    if (!a->isSeparator()) items.emplace_back(a->text().section('\t', 0, 0), a->isEnabled());
                menu->close();
            }
        });
        const QPoint pos = cellRect(1, 2).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, results().viewport()->mapToGlobal(pos));
        QApplication::sendEvent(results().viewport(), &event);
        return items;
    };
    using Items = std::vector<std::pair<QString, bool>>;
    EXPECT_EQ(menuItems(), (Items{{"Copy", false}, {"Copy All", false}, {"Export...", false}, {"Check Plan...", false}, {"Compare Plans...", false}}));

    showTable({sampleRecord("A+BC", 0.6875f, 12), sampleRecord("B", 0.5f, 15)});
    EXPECT_EQ(menuItems(), (Items{{"Copy", false}, {"Copy All", true}, {"Export...", true}, {"Check Plan...", true}, {"Compare Plans...", true}}));
    results().setCurrentCell(1, 2);
    EXPECT_EQ(menuItems(), (Items{{"Copy", true}, {"Copy All", true}, {"Export...", true}, {"Check Plan...", true}, {"Compare Plans...", true}}));

    // Copy All: every filled row, none of the empty ones.
    results().copyAllAction()->trigger();
    const Rows copied = readTsv(QApplication::clipboard()->text().toStdString());
    ASSERT_EQ(copied.size(), 3u);
    EXPECT_EQ(copied[1], trimmedRow(1));
    EXPECT_EQ(copied[2], trimmedRow(2));
}

TEST_F(ResultsGridTest, RowTooltipListsEveryGroupWithItsStake)
{
    showTable({sampleRecord("A+BC", 0.6875f, 12), twelveGroups()});
    results().setToolTip(kResultsHint);
    // Rows count from 0 in this helper, so 1 is the same row that rowCells(2) reads below.
    const QString tip = toolTipOver(results(), 1, 4);
    EXPECT_TRUE(tip.contains("<b>A+B+C+D+E+F+G+H+I+J+K+L</b>")) << tip.toStdString();
    const std::vector<std::string> cells = results().rowCells(2);
    for (int g = 1; g <= 12; ++g) {
        // Each group has a line with its number, its events and its stake. Group 12, for example,
        // gives x12, the letter L and the text of cell 19.
        const QString line = QString("<td>x%1&nbsp;</td><td>%2&nbsp;</td><td align=\"right\">%3</td>")
                                 .arg(g)
                                 .arg(QChar('A' + g - 1))
                                 .arg(QString::fromStdString(cells[7 + g]));
        EXPECT_TRUE(tip.contains(line)) << "group " << g;
    }
    EXPECT_TRUE(tip.contains(kResultsHint));
    EXPECT_TRUE(toolTipOver(results(), 0, 0).contains("<td>x2&nbsp;</td><td>BC&nbsp;</td><td align=\"right\">30.00</td>"));
    // Past the filled rows only the grid's hint shows.
    EXPECT_EQ(toolTipOver(results(), 3, 1), kResultsHint);
}

TEST_F(ResultsGridTest, TheTooltipShowsEveryNameWholeOnALineOfItsOwn)
{
    showTable({sampleRecord("ABD+C", 0.6875f, 12)});
    // Names of 60 characters, two with hyphens a line could break at.
    InputDocument inputs;
    const std::vector<std::string> names = {
        "Sporting Clube de Portugal v Olympique Lyonnais, 2nd leg (A)",
        "Borussia-Monchengladbach v Eintracht-Frankfurt, leg two, (B)",
        "Lyon v Nice, 2",
        "Ajax Amsterdam v Paris Saint-Germain, Champions League, (D)"};
    for (const std::string& name : names) inputs.events.push_back({"2", "2", name});
    results().setRunInputs(inputs);
    const QString tip = toolTipOver(results(), 0, 3);
    ASSERT_FALSE(tip.isEmpty());
    QLabel* label = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible()) label = qobject_cast<QLabel*>(w);
    ASSERT_NE(label, nullptr);
    // Laid out as the tooltip lays it out: each name in one line, and no
    // line wider than the tooltip.
    QTextDocument doc;
    doc.setDefaultFont(label->font());
    doc.setHtml(label->text());
    doc.setTextWidth(label->contentsRect().width());
    EXPECT_LE(doc.idealWidth(), label->contentsRect().width() + 1);
    int found = 0;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (const std::string& name : names) {
            if (!block.text().contains(QString::fromStdString(name).replace(' ', QChar(0xa0)))) continue;
            ++found;
            EXPECT_EQ(block.layout()->lineCount(), 1) << name;
        }
    }
    EXPECT_EQ(found, 4);
}

TEST_F(ResultsGridTest, ExportWritesEveryStoredVariantInTheTablesOrder)
{
    std::vector<std::pair<QString, QString>> six(6, {"3", "7"});
    setEvents(six);
    field("ConfEd").setText("0.95");
    field("FundEd").setText("100");
    field("MinStakeEd").setText("1");
    field("TargetEd").setText("1000");
    runToEnd();
    form->LineSortClick();
    const std::uint32_t stored = form->engine().table().variantCount;
    // There must be more variants than the hundred rows of the grid, or the test could not tell an
    // export of the whole table from one of the rows shown.
    ASSERT_GT(stored, 100u);

    const QString file = path("plan.csv");
    QString proposed, startFolder;
    // Answers the export dialog once: an empty name cancels it, another one is chosen and
    // accepted. The start folder and the proposed name are noted first, since choosing a file
    // changes them.
    auto answer = [&](const QString& chosen) {
        QTimer::singleShot(0, [&, chosen] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->objectName(), kExportDialogName);
            startFolder = dialog->directory().absolutePath();
            proposed = dialog->selectedFiles().value(0);
            if (chosen.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(chosen);
            // accept() is protected in QFileDialog but public in QDialog. Through the base class
            // the call is allowed and, being virtual, still runs the file dialog's own version.
            static_cast<QDialog*>(dialog)->accept();
        });
        results().exportAction()->trigger();
    };
    answer({});
    EXPECT_FALSE(QFile::exists(file));
    // No export has been made yet, so the dialog starts in the home folder. The cancelled one
    // leaves no file.
    EXPECT_EQ(startFolder, QDir::homePath());
    EXPECT_EQ(QFileInfo(proposed).fileName(), "Results.csv");

    answer(file);
    const Rows rows = exportRecords(readFile("plan.csv"));
    // One line for each stored variant and one for the header.
    ASSERT_EQ(rows.size(), stored + 1);
    EXPECT_EQ(rows[0][2], "R95");
    // The hundred rows shown are the first of the file, with the same figures.
    for (int r = 1; r <= results().filledRows(); ++r) {
        SCOPED_TRACE(testing::Message() << "row " << r);
        const std::vector<std::string>& f = rows[static_cast<std::size_t>(r)];
        const std::vector<std::string> cells = trimmedRow(r);
        ASSERT_EQ(f[0], cells[0]);
        // The file's figures are read as numbers and formatted as the grid does it, so the
        // comparison does not depend on how many digits the file holds.
        EXPECT_EQ(formatFixed(std::strtof(f[1].c_str(), nullptr), 3, 3), cells[1]);
        const float rounds = std::strtof(f[2].c_str(), nullptr);
        EXPECT_EQ(rounds >= 10000 ? ">1E4" : formatGeneral(rounds, 4), cells[2]);
        for (int c : {4, 5}) EXPECT_EQ(formatGeneral(std::strtof(f[c].c_str(), nullptr), 4), cells[c]);
        EXPECT_EQ(f[7], cells[7]);
        // A group takes three fields in the file, starting at field 8: its events come first and
        // its stake third. For g = 1 these are fields 11 and 13, against grid cell 9. The loop
        // ends at the first empty stake or at the end of the row.
        for (std::size_t g = 0; 8 + g < cells.size() && !cells[8 + g].empty(); ++g) {
            EXPECT_EQ(f[8 + 3 * g], labelGroups(cells[0])[g]);
            EXPECT_EQ(f[10 + 3 * g], cells[8 + g]);
        }
    }
    // The folder of the last export is where the next starts.
    answer({});
    EXPECT_EQ(startFolder, dir.path());
    // Hidden files are listed too, so that a temporary file left beside the export would be
    // noticed if its name contains "plan".
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter("plan"), QStringList{"plan.csv"});
}

TEST_F(ResultsGridTest, ExportThatCannotBeWrittenIsReported)
{
    showTable({sampleRecord("A+BC", 0.6875f, 12)});
    // No folder, or a FIFO: the export replaces only a plain file of the user's.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.csv")).constData(), 0644), 0);
    // Nor does it follow another user's link to a folder, in a folder that
    // everyone writes, to replace a file where it points.
    writeFile("plan.csv", "mine\r\n");
    ASSERT_TRUE(QDir(dir.path()).mkdir("shared"));
    ::chmod(QFile::encodeName(path("shared")).constData(), 0777);
    ASSERT_TRUE(QFile::link(dir.path(), path("shared/planted")));
    const bool planted =
        ::geteuid() == 0 && ::lchown(QFile::encodeName(path("shared/planted")).constData(), 65534, 65534) == 0;
    const std::pair<QString, QString> targets[] = {
        {"no-such-folder/plan.csv", "No such file or directory"},
        {"pipe.csv", "Is a FIFO, not a regular file"},
        {planted ? "shared/planted/plan.csv" : "pipe.csv", planted ? "Permission denied" : "Is a FIFO, not a regular file"}};
    for (const auto& [target, reason] : targets) {
        SCOPED_TRACE(target.toStdString());
        dialogs.calls.clear();
        // The dialog, then its question whether the existing file is to be replaced.
        QTimer::singleShot(0, [this, target = target] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                dialog->selectFile(path(target));
                static_cast<QDialog*>(dialog)->accept();
            }
        });
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->button(QMessageBox::Yes)->click();
        });
        timer.start();
        results().exportAction()->trigger();
        timer.stop();
        const std::vector<QString> warnings = dialogs.messages("warning");
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_TRUE(warnings[0].startsWith("The results could not be written to ")) << warnings[0].toStdString();
        EXPECT_TRUE(warnings[0].endsWith(": " + reason)) << warnings[0].toStdString();
    }
    struct stat st {};
    EXPECT_TRUE(::lstat(QFile::encodeName(path("pipe.csv")).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
    EXPECT_EQ(readFile("plan.csv"), "mine\r\n");
}

}  // namespace
}  // namespace bexorel::test
