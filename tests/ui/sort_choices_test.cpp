// SPDX-License-Identifier: GPL-3.0-or-later
// The seven sort choices before, after and during a run.
#include <QAction>
#include <QRadioButton>
#include <QTest>

#include "ui/form_fixture.h"
#include "ui/sort_choices.h"

namespace bexorel::test {
namespace {

// Checks that the radio button and the menu item of a sort choice stay in step, and what a choice
// does to the results in the grid. After a run it reorders the stored variants; with no earlier
// results it leaves the grid empty; during a run it holds only until the end, when the run's own
// order returns. The tests with a run in progress first wait for the counter to reach 20000, then
// for the controller's sorted signal, because the sort is not done when the click returns.
class SortChoicesTest : public FormTest {
protected:
    void SetUp() override
    {
        writeFile("BEXOREL.BXR", inputFile({"0.95", "100", "1", "1000", "2.2 2.4", "1.9 2.05",
                                            "3.1 3.4", "1.6 1.7", "2.7 2.9"}));
        open();
    }
    QRadioButton* button(const char* name) const { return find<QRadioButton>(name); }
    QAction* item(const char* name) const { return find<QAction>(name); }
    RunController& controller() const { return *form->findChild<RunController*>(); }
    // Reads one member of the records in grid order, with rows counted from 1, so a sort check on
    // the result is a check of what is on show.
    std::vector<float> shown(float VariantRecord::*field) const
    {
        std::vector<float> out;
        for (int r = 1; r <= results().filledRows(); ++r) out.push_back(results().shownRecord(r)->*field);
        return out;
    }
    void expectOnlyChoiceChecked(int index) const
    {
        // Goes through all seven pairs, so a second button or item left checked fails as well.
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(button(kSortChoices[i].button)->isChecked(), i == index) << kSortChoices[i].button;
            EXPECT_EQ(item(kSortChoices[i].item)->isChecked(), i == index) << kSortChoices[i].item;
        }
    }
};

TEST_F(SortChoicesTest, HintsAndCaptions)
{
    EXPECT_EQ(button("ProbSort")->toolTip(), "Probability of success in a single round");
    EXPECT_EQ(button("StaticSort")->toolTip(), "Aside fund");
    EXPECT_EQ(item("MenuAverageR")->text(), "&Average &number of Rounds");
    EXPECT_EQ(item("MenuLineCoef")->text(), "Reduced &Line odds");
    for (const SortChoice& s : kSortChoices) EXPECT_TRUE(button(s.button)->text().isEmpty());
}

TEST_F(SortChoicesTest, ChoiceBeforeAnyRunRefreshesOnlyTheCounter)
{
    // The buttons have no caption, so the click aims near the corner, at the indicator, instead of
    // the middle that QTest takes by default.
    QTest::mouseClick(button("ProbSort"), Qt::LeftButton, {}, QPoint(8, 8));
    expectOnlyChoiceChecked(kProbSort);
    EXPECT_EQ(counter(), "0");
    EXPECT_EQ(results().rowCount(), 6);
    EXPECT_EQ(results().filledRows(), 0);
    EXPECT_TRUE(resultRow(1).join("").isEmpty());

    runToEnd();  // Start checks the mode's choice again
    expectOnlyChoiceChecked(kRoundSort);
}

TEST_F(SortChoicesTest, EachChoiceReordersTheStoredVariants)
{
    runToEnd();
    // The sort is not stable: the reference goes through the same orders.
    auto reference = std::make_unique<Engine>();
    reference->runAnalysis(windowTexts(), StakingMode::Regular, {});
    reference->sortResults(kSortReliableRounds);
    for (int i = 0; i < 7; ++i) {
        const SortChoice& s = kSortChoices[i];
        SCOPED_TRACE(s.button);
        // Alternately the radio button and the Sort menu item.
        if (i % 2)
            item(s.item)->trigger();
        else
            QTest::mouseClick(button(s.button), Qt::LeftButton, {}, QPoint(8, 8));
        expectOnlyChoiceChecked(i);
        reference->sortResults(static_cast<SortKey>(s.key));
        expectGridShows(showResults(*reference, ".").rows);
        EXPECT_FALSE(results().currentIndex().isValid());
        EXPECT_EQ(form->engine().state().sortKey, kSortReliableRounds);  // left alone
    }
}

TEST_F(SortChoicesTest, ChoiceDuringARunShowsTheVariantsStoredSoFar)
{
    runToEnd();  // the previous run leaves results
    setLongRunInputs();
    form->StartButtonClick();
    ASSERT_TRUE(form->runInProgress());
    ASSERT_TRUE(QTest::qWaitFor([this] { return counter().toUInt() >= 20000; }, 60000));

    // The spy has to exist before the click, or the signal could be missed.
    QSignalSpy sorted(&controller(), &RunController::sorted);
    QTest::mouseClick(button("ProbSort"), Qt::LeftButton, {}, QPoint(8, 8));
    expectOnlyChoiceChecked(kProbSort);
    ASSERT_TRUE(sorted.wait(60000));
    const std::vector<float> p = shown(&VariantRecord::winProb);
    ASSERT_GT(p.size(), 1u);
    // Read backwards the values must ascend, so the grid runs from the highest probability down:
    // 0.9, 0.5, 0.2 passes.
    EXPECT_TRUE(std::is_sorted(p.rbegin(), p.rend()));

    // Yes to the question that Stop asks.
    dialogs.answers = {true};
    form->StopButClick();
    waitForEnd();
    // The run's own order at its end, whatever was chosen meanwhile, and
    // the choice of that order checked.
    const std::vector<float> rounds = shown(&VariantRecord::reliableRounds);
    // This order ascends, the fewest rounds first, unlike the probabilities above.
    EXPECT_TRUE(std::is_sorted(rounds.begin(), rounds.end()));
    expectOnlyChoiceChecked(kRoundSort);
}

TEST_F(SortChoicesTest, ChoiceOfTheRunsOwnOrderMadeDuringItStaysChecked)
{
    // Average number of rounds orders as average round growth, Kelly's key.
    form->MenuKellyClick();
    setLongRunInputs();
    form->StartButtonClick();
    ASSERT_TRUE(QTest::qWaitFor([this] { return counter().toUInt() >= 20000; }, 60000));
    QTest::mouseClick(button("AvRoundSort"), Qt::LeftButton, {}, QPoint(8, 8));
    dialogs.answers = {true};
    form->StopButClick();
    waitForEnd();
    const std::vector<float> growth = shown(&VariantRecord::averageGrowth);
    ASSERT_GT(growth.size(), 1u);
    EXPECT_TRUE(std::is_sorted(growth.rbegin(), growth.rend()));
    // Two choices share this order, so the end of the run must not move the check mark to the
    // other one.
    expectOnlyChoiceChecked(kAvRoundSort);
}

TEST_F(SortChoicesTest, ChoiceDuringARunWithoutPreviousResultsOnlyCounts)
{
    setLongRunInputs();
    form->StartButtonClick();
    ASSERT_TRUE(QTest::qWaitFor([this] { return counter().toUInt() >= 20000; }, 60000));
    QSignalSpy sorted(&controller(), &RunController::sorted);
    form->GrowthSortClick();
    ASSERT_TRUE(sorted.wait(60000));
    // The sort is reported as done, yet the grid stays empty until the run ends.
    EXPECT_EQ(results().filledRows(), 0);
    EXPECT_TRUE(resultRow(1).join("").isEmpty());
    EXPECT_FALSE(counter().isEmpty());
    dialogs.answers = {true};
    form->StopButClick();
    waitForEnd();
    EXPECT_GT(results().filledRows(), 0);
}

}  // namespace
}  // namespace bexorel::test
