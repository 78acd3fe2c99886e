// SPDX-License-Identifier: GPL-3.0-or-later
#include "compareview/compare_window.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QFont>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScatterSeries>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTemporaryDir>

#include "check/compare_text.h"
#include "compareview/compare_model.h"
#include "engine/analysis.h"
#include "graph/pdf_readback.h"
#include "widgets/answered_dialogs.h"
#include "widgets/print_service.h"

namespace bexorel {
namespace {

// The first rows of the demo input's Regular table, as the main window
// hands them over.
CompareSubject demoSubject(std::size_t rows)
{
    static Engine engine;
    static bool ran = false;
    if (!ran) {
        const char* const odds[5][2] = {{"2.2", "2.4"}, {"1.9", "2.05"}, {"3.1", "3.4"}, {"1.6", "1.7"}, {"2.7", "2.9"}};
        InputDocument t;
        for (int i = 0; i < 5; ++i)
            t.events.push_back({odds[i][0], odds[i][1], {}});
        t.confidence = "0.95";
        t.fund = "100";
        t.minStake = "1";
        t.target = "1000";
        engine.runAnalysis(t, StakingMode::Regular, {}, 1);
        engine.sortResults(kSortReliableRounds);
        ran = true;
    }
    CompareSubject s;
    for (std::size_t r = 1; r <= rows; ++r)
        s.rows.push_back(checkInputFor(engine.table()[static_cast<std::uint32_t>(r)], engine.events(),
                                       {100, 1000, 1, 0.95L, StakingMode::Regular}));
    s.commentLines = "# Input file: demo.bxr\n";
    s.inputName = "demo";
    return s;
}

struct ExportDialogs : test::AnsweredDialogs {
    QString exportAnswer;
    QString exportFileName(QWidget*, const QString&, const QString&) override { return exportAnswer; }
};

class CompareWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<CompareWindow>(dialogs, printService);
        // Few paths: the tests look at the window; the figures are the library's.
        field("PathsEd").setText("400");
    }
    void TearDown() override { window.reset(); }

    QLineEdit& field(const char* name) { return *window->findChild<QLineEdit*>(name); }
    QPushButton& button(const char* name) { return *window->findChild<QPushButton*>(name); }
    bool compareAndWait(const CompareSubject& subject)
    {
        QSignalSpy ended(window.get(), &CompareWindow::comparisonEnded);
        window->compare(subject);
        return !ended.isEmpty() || ended.wait(60000);
    }
    // The source row shown at place r of the sorted table.
    std::size_t sourceRow(int r)
    {
        auto* proxy = static_cast<QSortFilterProxyModel*>(window->table().model());
        return static_cast<std::size_t>(proxy->mapToSource(proxy->index(r, 0)).row());
    }

    ExportDialogs dialogs;
    PrintService printService{dialogs};
    std::unique_ptr<CompareWindow> window;
};

// The table holds the library's figures at the window's settings; a click on
// a header sorts by that figure; the best row by the figure chosen is marked.
TEST_F(CompareWindowTest, TableSortsAndMarksTheBestRow)
{
    const CompareSubject subject = demoSubject(8);
    ASSERT_TRUE(compareAndWait(subject));
    CompareModel& model = window->model();
    ASSERT_EQ(model.rowCount(), 8);
    ASSERT_TRUE(model.results()->completed);
    CheckSettings s;
    s.paths = 400;
    const CompareResults direct = runComparison(subject.rows, s);
    for (std::size_t r = 0; r < 8; ++r)
        for (std::size_t c = 0; c < compareColumns().size(); ++c)
            EXPECT_EQ(model.data(model.index(static_cast<int>(r), static_cast<int>(c)), Qt::DisplayRole).toString().toStdString(),
                      compareCell(direct, r, c, true));

    // Sorted by the share under raise, highest first.
    window->table().sortByColumn(5, Qt::DescendingOrder);
    for (int r = 1; r < 8; ++r) EXPECT_GE(*model.number(sourceRow(r - 1), 5), *model.number(sourceRow(r), 5));
    window->table().sortByColumn(1, Qt::AscendingOrder);
    EXPECT_LE(model.results()->rows[sourceRow(0)].label, model.results()->rows[sourceRow(1)].label);

    // Best by the lowest break-even factor, then by the share under stop.
    for (const int figure : {8, 1}) {
        window->findChild<QComboBox*>("BestBox")->setCurrentIndex(figure);
        const BestFigure& f = bestFigures()[static_cast<std::size_t>(figure)];
        ASSERT_TRUE(model.bestRow());
        const double best = *model.number(*model.bestRow(), f.column);
        for (std::size_t r = 0; r < 8; ++r)
            EXPECT_TRUE(f.higherBetter ? *model.number(r, f.column) <= best : *model.number(r, f.column) >= best);
        const QModelIndex at = model.index(static_cast<int>(*model.bestRow()), 0);
        EXPECT_TRUE(model.data(at, Qt::FontRole).value<QFont>().bold());
    }
}

// One point a row; the point under the pointer is named; a click selects
// its row here and in the main table, a double click asks for its check.
TEST_F(CompareWindowTest, ChartPointsChooseRows)
{
    ASSERT_TRUE(compareAndWait(demoSubject(6)));
    QScatterSeries& points = window->points();
    ASSERT_EQ(points.count(), 6);
    QSignalSpy chosen(window.get(), &CompareWindow::rowChosen);
    QSignalSpy check(window.get(), &CompareWindow::checkRequested);
    for (int i : {4, 1}) {
        const QPointF p = points.at(i);
        const CompareRow* row = nullptr;
        int place = 0;
        for (std::size_t r = 0; r < 6; ++r) {
            const CompareRow& c = window->model().results()->rows[r];
            if (static_cast<double>(c.breakEvenFactor) == p.x() && 100.0 * static_cast<double>(c.reachStop.value) == p.y()) {
                row = &c;
                place = static_cast<int>(r) + 1;
            }
        }
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(window->pointName(p).startsWith(QStringLiteral("Row %1: %2,").arg(place).arg(QString::fromStdString(row->label))))
            << window->pointName(p).toStdString();
        emit points.clicked(p);
        ASSERT_EQ(chosen.size(), 1);
        EXPECT_EQ(chosen.takeFirst().at(0).toInt(), place);
        const QModelIndexList selected = window->table().selectionModel()->selectedRows();
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(sourceRow(selected[0].row()) + 1, static_cast<std::size_t>(place));
        emit points.doubleClicked(p);
        ASSERT_EQ(check.size(), 1);
        EXPECT_EQ(check.takeFirst().at(0).toInt(), place);
        chosen.clear();
    }
}

// Stop ends the comparison with the rows done so far; a changed setting
// starts it again, to the end.
TEST_F(CompareWindowTest, StopAndSettingChange)
{
    field("PathsEd").setText("1000000");
    QSignalSpy ended(window.get(), &CompareWindow::comparisonEnded);
    window->compare(demoSubject(20));
    EXPECT_TRUE(window->running());
    button("StopBut").click();
    ASSERT_TRUE(!ended.isEmpty() || ended.wait(60000));
    EXPECT_FALSE(window->running());
    EXPECT_FALSE(window->model().results()->completed);
    EXPECT_TRUE(window->message().startsWith("Stopped:")) << window->message().toStdString();
    field("PathsEd").setText("300");
    emit field("PathsEd").editingFinished();
    ASSERT_TRUE(ended.size() > 1 || ended.wait(60000));
    EXPECT_TRUE(window->model().results()->completed);
    EXPECT_EQ(window->model().results()->settings.paths, 300u);
}

// Print: one page with the table's text; Export: the run's comment lines,
// the settings, a header and one line a row.
TEST_F(CompareWindowTest, PrintAndExport)
{
    ASSERT_TRUE(compareAndWait(demoSubject(5)));
    QTemporaryDir dir;
    const QString pdf = dir.filePath("compare.pdf");
    test::printToPdf(printService.printer(), pdf);
    dialogs.printAnswer = [](QPrintDialog&) { return true; };
    button("PrintBut").click();
    const QString text = QString::fromUtf8(test::runTool("pdftotext", {"-layout", pdf, "-"})).simplified();
    EXPECT_TRUE(text.contains("Comparison of 5 rows (regular)")) << text.toStdString();
    for (const QString& line : window->tableText().split('\n', Qt::SkipEmptyParts).mid(2, 6))
        EXPECT_TRUE(text.contains(line.simplified())) << line.toStdString();

    dialogs.exportAnswer = dir.filePath("compare.csv");
    button("ExportBut").click();
    QFile f(dialogs.exportAnswer);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[0], "# Input file: demo.bxr");
    EXPECT_TRUE(lines[1].startsWith("# 400 paths a row"));
    EXPECT_TRUE(lines[2].startsWith("row,label,tableRounds,modelRounds,reachStop,reachRaise"));
    EXPECT_TRUE(lines[3].startsWith("1," + QString::fromStdString(window->model().results()->rows[0].label) + ","));
}

}  // namespace
}  // namespace bexorel
