// SPDX-License-Identifier: GPL-3.0-or-later
// "Check Plan..." on the results' popup menu and on the graph's: the
// plan-check window opens for the chosen row, with the inputs of its run.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <QTemporaryDir>

#include "graph/graph_window.h"
#include "graph/pdf_readback.h"
#include "report/run_record.h"
#include "ui/form_fixture.h"

namespace bexorel::test {
namespace {

const std::vector<std::string> kDemo = {"0.95", "100", "1", "1000", "2.2 2.4", "1.9 2.05",
                                        "3.1 3.4", "1.6 1.7", "2.7 2.9"};

class PlanCheckMenuTest : public FormTest {
protected:
    void SetUp() override
    {
        writeFile("BEXOREL.BXR", inputFile(kDemo));
        open();
        showActive();
        runToEnd();
        ASSERT_EQ(results().filledRows(), 40);
        // A short check: the test looks at what it reads, not at its figures.
        form->planCheckWindow().findChild<QLineEdit*>("PathsEd")->setText("2000");
    }
    void TearDown() override
    {
        // The check's threads end before the window goes.
        form->planCheckWindow().close();
        FormTest::TearDown();
    }
    QRect cellRect(int dataRow, int column) const
    {
        return results().visualRect(results().model()->index(dataRow - 1, column));
    }
    // Right-clicks a cell and picks "Check Plan..." when it is enabled;
    // returns whether it was.
    bool checkPlanFromPopup(int dataRow)
    {
        bool enabled = false;
        QTimer::singleShot(0, [&enabled] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            QAction* item = menu->findChild<QAction*>("CheckPlanItem");
            enabled = item && item->isEnabled();
            menu->close();
            if (enabled) item->trigger();
        });
        const QPoint pos = cellRect(dataRow, 2).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, results().viewport()->mapToGlobal(pos));
        QApplication::sendEvent(results().viewport(), &event);
        return enabled;
    }
    QString label(int dataRow) const { return resultRow(dataRow)[0].trimmed(); }
};

TEST_F(PlanCheckMenuTest, ResultsPopupChecksTheRowClicked)
{
    PlanCheckWindow& check = form->planCheckWindow();
    EXPECT_FALSE(check.isVisible());
    QSignalSpy ended(&check, &PlanCheckWindow::checkEnded);
    ASSERT_TRUE(checkPlanFromPopup(3));
    EXPECT_TRUE(check.isVisible());
    EXPECT_EQ(results().currentRow(), 2);
    EXPECT_TRUE(check.windowTitle().endsWith(label(3))) << check.windowTitle().toStdString();
    // The check reads the run's inputs and the row's record.
    const VariantRecord* rec = results().shownRecord(3);
    ASSERT_TRUE(rec);
    ASSERT_TRUE(!ended.isEmpty() || ended.wait(60000));
    ASSERT_TRUE(check.results());
    const PlanChartData& d = check.chartData();
    EXPECT_EQ(d.fund, 100);
    EXPECT_EQ(d.target, 1000);
    EXPECT_EQ(d.confidence, 0.95);
    EXPECT_EQ(d.tableRounds, rec->reliableRounds);

    // Another row replaces the one checked; a row past the filled ones has
    // no check.
    ASSERT_TRUE(checkPlanFromPopup(1));
    EXPECT_TRUE(check.windowTitle().endsWith(label(1)));
    results().setRowCount(45);
    EXPECT_FALSE(checkPlanFromPopup(42));
}

TEST_F(PlanCheckMenuTest, TheRunMenuChecksTheCurrentRowAndTheFileMenuExports)
{
    PlanCheckWindow& check = form->planCheckWindow();
    QAction* checkItem = find<QAction>("MenuCheckPlan");
    EXPECT_EQ(checkItem->text(), "Check &Plan...");
    EXPECT_TRUE(find<QMenu>("Run1")->actions().contains(checkItem));
    results().setCurrentCell(2, 1);
    emit find<QMenu>("Run1")->aboutToShow();
    ASSERT_TRUE(checkItem->isEnabled());
    checkItem->trigger();
    EXPECT_TRUE(check.isVisible());
    EXPECT_TRUE(check.windowTitle().endsWith(label(3))) << check.windowTitle().toStdString();

    // Export Results... asks for the file as the popup's Export... does.
    QAction* exportItem = find<QAction>("MenuExport");
    emit find<QMenu>("File1")->aboutToShow();
    ASSERT_TRUE(exportItem->isEnabled());
    QSignalSpy asked(&results(), &ResultsGrid::exportRequested);
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
    });
    exportItem->trigger();
    EXPECT_EQ(asked.size(), 1);

    // No results: nothing to check or export.
    form->ClearEventsAndResults();
    emit find<QMenu>("Run1")->aboutToShow();
    emit find<QMenu>("File1")->aboutToShow();
    EXPECT_FALSE(checkItem->isEnabled());
    EXPECT_FALSE(exportItem->isEnabled());
    // Help's About... has its access key too.
    EXPECT_EQ(find<QAction>("About1")->text(), "&About...");
}

TEST_F(PlanCheckMenuTest, ARefusedStartChangesNothingTheCheckReads)
{
    // The refused Start's check stores the new fund in the engine first.
    field("FundEd").setText("200000");
    field("TargetEd").setText("150000");
    form->StartButtonClick();
    ASSERT_EQ(dialogs.messages("warning"), std::vector<QString>{kMsgBadTarget});
    ASSERT_EQ(form->engine().params().fund, 200000);
    PlanCheckWindow& check = form->planCheckWindow();
    QSignalSpy ended(&check, &PlanCheckWindow::checkEnded);
    ASSERT_TRUE(checkPlanFromPopup(1));
    ASSERT_TRUE(!ended.isEmpty() || ended.wait(60000));
    EXPECT_EQ(check.chartData().fund, 100);
    EXPECT_EQ(check.chartData().target, 1000);
    // Its page gives the fields as they are and says that they are not the run's.
    QTemporaryDir dir;
    const QString pdf = dir.filePath("check.pdf");
    printToPdf(printService.printer(), pdf);
    dialogs.printAnswer = [](QPrintDialog&) { return true; };
    check.PrintButClick();
    const QString page = QString::fromUtf8(runTool("pdftotext", {"-layout", pdf, "-"}));
    if (page.isEmpty()) GTEST_SKIP() << "pdftotext is not available";
    EXPECT_TRUE(page.contains("Fund: 200000")) << page.toStdString();
    EXPECT_TRUE(page.contains(kInputsChangedNote)) << page.toStdString();
}

TEST_F(PlanCheckMenuTest, GraphPopupChecksTheVariantPlotted)
{
    TForm2& graph = form->graphWindow();
    auto* item = graph.findChild<QAction*>("CheckPlan1");
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->isEnabled());
    QTest::mouseDClick(results().viewport(), Qt::LeftButton, {}, cellRect(4, 2).center());
    ASSERT_TRUE(graph.isVisible());
    EXPECT_TRUE(item->isEnabled());
    // Another row chosen after the double click: the graph still shows row 4.
    QTest::mouseClick(results().viewport(), Qt::LeftButton, {}, cellRect(2, 2).center());
    item->trigger();
    PlanCheckWindow& check = form->planCheckWindow();
    EXPECT_TRUE(check.isVisible());
    EXPECT_TRUE(check.windowTitle().endsWith(label(4))) << check.windowTitle().toStdString();
}

}  // namespace
}  // namespace bexorel::test
