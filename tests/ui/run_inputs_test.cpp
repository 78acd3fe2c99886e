// SPDX-License-Identifier: GPL-3.0-or-later
// The results keep the inputs of the run that made them: after a refused
// Start (whose checks have already stored the new fund and odds in the
// engine) the table, the copy, the tooltip, the export and the graph
// print-out still give that run's amounts; every place a user bets from
// gives them to the cent; the status bar and the page say when the inputs
// have changed since the run.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include "graph/graph_window.h"
#include "graph/pdf_readback.h"
#include "report/results_export.h"
#include "report/table_readers.h"
#include "ui/form_fixture.h"
#include "ui/status_bar.h"
#include "ui/tooltip_probe.h"

namespace bexorel::test {
namespace {

// The amounts of one row to the cent: the aside, then each group's stake.
using Amounts = std::vector<std::string>;

class RunInputsTest : public FormTest {
protected:
    void SetUp() override
    {
        open();
        showActive();
        // The demo file's events with a fund whose amounts need more digits
        // than the table's: an aside of 96681.44 shows as 96681.00.
        setEvents({{"2.2", "2.4"}, {"1.9", "2.05"}, {"3.1", "3.4"}, {"1.6", "1.7"}, {"2.7", "2.9"}});
        field("ConfEd").setText("0.95");
        field("FundEd").setText("100000");
        field("MinStakeEd").setText("1");
        field("TargetEd").setText("1000000");
        ASSERT_TRUE(pdfDir.isValid());
        dialogs.printAnswer = [](QPrintDialog&) { return true; };
    }

    // What a fresh engine gives for the texts: the rows and the amounts of
    // each row, in the order of the key.
    void runFresh(const InputDocument& texts, int key)
    {
        fresh = std::make_unique<Engine>();
        fresh->runAnalysis(texts, StakingMode::Regular, {});
        fresh->sortResults(static_cast<SortKey>(key));
        freshRows = showResults(*fresh, ".").rows;
    }
    Amounts freshAmounts(int r) const
    {
        const VariantRecord& rec = fresh->table()[static_cast<std::uint32_t>(r)];
        Amounts out{centAmount(asideAmount(rec, fresh->params().fund))};
        for (const GroupStake& g : groupStakes(rec, fresh->events(), fresh->params().fund))
            out.push_back(centAmount(g.stake));
        return out;
    }

    // A refused Start after new Line odds for A, a new fund and a target
    // below it.
    void refuseStart()
    {
        events().setCellText(1, 2, "4");
        field("FundEd").setText("200000");
        field("TargetEd").setText("150000");
        form->StartButtonClick();
        ASSERT_EQ(dialogs.messages("warning"), std::vector<QString>{kMsgBadTarget});
        ASSERT_EQ(form->engine().params().fund, 200000);  // the check stored it before refusing
    }

    QString statusNote() const { return find<StatusPanels>("StatusBar1")->panelText(2); }

    Rows exported()
    {
        const QString file = path("plan.csv");
        QTimer::singleShot(0, [file] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->selectFile(file);
            static_cast<QDialog*>(dialog)->accept();
        });
        results().exportAction()->trigger();
        return readCsv(readFile("plan.csv"));
    }

    // The graph print-out of the current row, read back as text.
    QString printedPage()
    {
        const QString pdf = pdfDir.filePath("graph.pdf");
        QFile::remove(pdf);
        printToPdf(printService.printer(), pdf);
        form->graphWindow().findChild<QAction*>("Print1")->trigger();
        return QString::fromUtf8(runTool("pdftotext", {"-layout", pdf, "-"}));
    }

    QTemporaryDir pdfDir;
    std::unique_ptr<Engine> fresh;
    std::vector<ResultRow> freshRows;
};

TEST_F(RunInputsTest, ARefusedStartChangesNoFigureOfTheTableItsCopyTooltipExportOrPrintOut)
{
    runToEnd();
    const InputDocument ran = windowTexts();
    refuseStart();

    // Re-sorted after the refusal: the run's rows, not the refused fund's.
    form->LineSortClick();
    runFresh(ran, kSortLineSum);
    expectGridShows(freshRows);
    ASSERT_GE(freshRows.size(), 3u);

    // Copy: the cells as shown.
    results().copyAllAction()->trigger();
    const Rows copied = readTsv(QApplication::clipboard()->text().toStdString());
    ASSERT_EQ(copied.size(), freshRows.size() + 1);
    EXPECT_EQ(copied[1][7], QString::fromStdString(freshRows[0][7]).trimmed().toStdString());

    // Tooltip, export and print-out: the run's amounts to the cent.
    const Amounts amounts = freshAmounts(1);
    const QString tip = toolTipOver(results(), 0, 3);
    for (const std::string& a : amounts) EXPECT_TRUE(tip.contains(QString::fromStdString(a))) << a << "\n" << tip.toStdString();

    const Rows csv = exported();
    ASSERT_GT(csv.size(), 5u);
    EXPECT_NE(csv[2][0].find("fund 100000;"), std::string::npos) << csv[2][0];
    EXPECT_NE(csv[3][0].find("A 2.2 / 2.4;"), std::string::npos) << csv[3][0];
    const std::vector<std::string>& first = csv[5];
    EXPECT_EQ(first[0], QString::fromStdString(freshRows[0][0]).trimmed().toStdString());
    EXPECT_EQ(first[7], amounts[0]);
    for (std::size_t g = 1; g < amounts.size(); ++g) EXPECT_EQ(first[7 + 3 * g], amounts[g]) << "x" << g;

    const QString page = printedPage();
    if (page.isEmpty()) GTEST_SKIP() << "pdftotext is not available";
    // The report's inputs are the fields as they are now, and the page says
    // that they are not the run's; the bets are the run's.
    EXPECT_TRUE(page.contains("Fund: 200000")) << page.toStdString();
    EXPECT_TRUE(page.contains(kInputsChangedNote)) << page.toStdString();
    EXPECT_TRUE(page.contains("x1 : " + QString::fromStdString(amounts[1]))) << page.toStdString();
    EXPECT_TRUE(page.contains(", stake " + QString::fromStdString(amounts[1]))) << page.toStdString();
    EXPECT_TRUE(page.contains("x0 kept aside: " + QString::fromStdString(amounts[0]))) << page.toStdString();
    if (freshRows[0][0].find('A') != std::string::npos) {
        EXPECT_TRUE(page.contains("A 2.4"));
    }
    EXPECT_FALSE(page.contains("A 4 ")) << page.toStdString();
}

TEST_F(RunInputsTest, EveryPlaceABetIsPlacedFromGivesTheSameAmountsToTheCent)
{
    runToEnd();
    runFresh(windowTexts(), kSortReliableRounds);
    const Amounts amounts = freshAmounts(1);
    // The table keeps five and four significant digits; the amounts need more.
    ASSERT_EQ(freshRows[0][7], "96681.00");
    ASSERT_EQ(amounts[0], "96681.44");
    ASSERT_NE(freshRows[0][8], amounts[1]);
    EXPECT_EQ(results().textAt(0, 8).toStdString(), freshRows[0][8]);

    const QString tip = toolTipOver(results(), 0, 1);
    const Rows csv = exported();
    const QString page = printedPage();
    for (std::size_t g = 0; g < amounts.size(); ++g) {
        SCOPED_TRACE(testing::Message() << "x" << g);
        const QString amount = QString::fromStdString(amounts[g]);
        EXPECT_TRUE(tip.contains("<td align=\"right\">" + amount + "</td>")) << tip.toStdString();
        EXPECT_EQ(csv[5][g == 0 ? 7 : 7 + 3 * g], amounts[g]);
        if (page.isEmpty()) continue;
        if (g == 0) {
            EXPECT_TRUE(page.contains("x0 kept aside: " + amount)) << page.toStdString();
        } else {
            EXPECT_TRUE(page.contains(QString("x%1 : ").arg(g) + amount)) << page.toStdString();
            EXPECT_TRUE(page.contains(", stake " + amount)) << page.toStdString();
        }
    }
    // Inputs as they ran: no note on the page.
    EXPECT_FALSE(page.contains(kInputsChangedNote));
}

TEST_F(RunInputsTest, TheStatusBarSaysWhenTheInputsDifferFromThoseOfTheResults)
{
    EXPECT_EQ(statusNote(), "");
    runToEnd();
    EXPECT_EQ(statusNote(), "");
    const QString changed = QString(" ") + kInputsChangedNote;
    field("FundEd").setText("120000");
    EXPECT_EQ(statusNote(), changed);
    // The same value typed otherwise is the same input.
    field("FundEd").setText("1e5");
    EXPECT_EQ(statusNote(), "");
    events().setCellText(2, 1, "1,9");
    EXPECT_EQ(statusNote(), "");
    events().setCellText(2, 1, "1.95");
    EXPECT_EQ(statusNote(), changed);
    events().setCellText(2, 1, "1.9");
    // An event added behind the last one is read by the next Start.
    events().setCellText(6, 1, "3");
    EXPECT_EQ(statusNote(), changed);
    events().setCellText(6, 1, "");
    EXPECT_EQ(statusNote(), "");
    form->MenuKellyClick();
    EXPECT_EQ(statusNote(), changed);
    form->MenuRegularClick();
    EXPECT_EQ(statusNote(), "");

    // A refused Start keeps the results and the note; an accepted one ends it.
    refuseStart();
    EXPECT_EQ(statusNote(), changed);
    field("TargetEd").setText("2000000");
    runToEnd();
    EXPECT_EQ(statusNote(), "");
    // New empties the results: nothing to differ from.
    field("FundEd").setText("5");
    form->ClearEventsAndResults();
    EXPECT_EQ(statusNote(), "");
}

}  // namespace
}  // namespace bexorel::test
