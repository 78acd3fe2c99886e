// SPDX-License-Identifier: GPL-3.0-or-later
// "Compare Plans..." in the Run menu: the comparison window compares every
// row shown with the run's inputs; a row chosen there becomes the current
// row here, and a double click checks its plan.
#include <QAction>
#include <QLineEdit>
#include <QSignalSpy>

#include "check/plan_check.h"
#include "compareview/compare_model.h"
#include "compareview/compare_window.h"
#include "ui/form_fixture.h"

namespace bexorel::test {
namespace {

const std::vector<std::string> kDemo = {"0.95", "100", "1", "1000", "2.2 2.4", "1.9 2.05",
                                        "3.1 3.4", "1.6 1.7", "2.7 2.9"};

class CompareMenuTest : public FormTest {
protected:
    void TearDown() override
    {
        form->compareWindow().close();
        form->planCheckWindow().close();
        FormTest::TearDown();
    }
};

TEST_F(CompareMenuTest, ComparesTheRowsShownAndLeadsBackToThem)
{
    writeFile("BEXOREL.BXR", inputFile(kDemo));
    open();
    showActive();
    auto* item = form->findChild<QAction*>("ComparePlans1");
    ASSERT_TRUE(item);
    runToEnd();
    ASSERT_EQ(results().filledRows(), 40);
    ASSERT_TRUE(item->isEnabled());
    CompareWindow& compare = form->compareWindow();
    compare.findChild<QLineEdit*>("PathsEd")->setText("300");
    QSignalSpy ended(&compare, &CompareWindow::comparisonEnded);
    item->trigger();
    ASSERT_TRUE(!ended.isEmpty() || ended.wait(60000));
    EXPECT_TRUE(compare.isVisible());
    const CompareResults* r = compare.model().results();
    ASSERT_TRUE(r);
    ASSERT_EQ(r->rows.size(), 40u);
    EXPECT_TRUE(r->completed);
    // Each row is the one shown at its place, with the run's values.
    for (int place : {1, 17, 40}) {
        EXPECT_EQ(r->rows[static_cast<std::size_t>(place - 1)].label, resultRow(place)[0].trimmed().toStdString());
        EXPECT_EQ(r->rows[static_cast<std::size_t>(place - 1)].tableRounds, results().shownRecord(place)->reliableRounds);
    }
    emit compare.rowChosen(5);
    EXPECT_EQ(results().currentRow(), 4);
    // The row's plan check opens at the comparison's settings and shows its figures.
    PlanCheckWindow& check = form->planCheckWindow();
    QSignalSpy checked(&check, &PlanCheckWindow::checkEnded);
    emit compare.checkRequested(7);
    EXPECT_TRUE(check.isVisible());
    EXPECT_TRUE(check.windowTitle().endsWith(resultRow(7)[0].trimmed()));
    ASSERT_TRUE(!checked.isEmpty() || checked.wait(60000));
    ASSERT_TRUE(check.results());
    EXPECT_EQ(check.results()->settings.paths, 300u);
    EXPECT_EQ(check.results()->simulation.reachWithinHorizon.value, r->rows[6].reachStop.value);
    EXPECT_EQ(check.results()->exact.roundsForConfidence, r->rows[6].modelRounds);
}

}  // namespace
}  // namespace bexorel::test
