// SPDX-License-Identifier: GPL-3.0-or-later
// A run from Start to its end or to Stop, and the controls while it goes.
#include <QAction>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <atomic>
#include <chrono>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "engine/thread_count.h"
#include "ui/form_fixture.h"
#include "engine/input_columns.h"
#include "ui/run_controller.h"
#include "ui/run_progress_view.h"
#include "ui/status_bar.h"

namespace bexorel::test {
namespace {

// Demo-like inputs: 81 variants tried, 40 stored.
const std::vector<std::string> kDemo = {"0.95", "100", "1", "1000", "2.2 2.4", "1.9 2.05",
                                        "3.1 3.4", "1.6 1.7", "2.7 2.9"};

// Each test first writes the input file and opens the window, then drives it through its click
// handlers. Controls are looked up by object name, so renaming one in the form breaks the lists of
// names below.
class RunControlTest : public FormTest {
protected:
    // The file has to be on disk before open(), because the window takes its inputs from it while
    // starting up; the tests then run without typing anything.
    void openWith(const std::string& bytes)
    {
        writeFile("BEXOREL.BXR", bytes);
        open();
    }
    // For tests that ask isVisible() or send keys: Qt reports a child as visible only when its
    // window is shown too.
    void openActive(const std::string& bytes)
    {
        openWith(bytes);
        showActive();
    }
    // Gives one answer for three kinds of object, so a list of names can mix actions, menus and
    // widgets. The menu lookup has to come before the widget one: a QMenu is also a QWidget, but
    // whether its entry can be opened is held by its menu action.
    bool enabled(const char* name) const
    {
        if (auto* a = form->findChild<QAction*>(name)) return a->isEnabled();
        if (auto* m = form->findChild<QMenu*>(name)) return m->menuAction()->isEnabled();
        return find<QWidget>(name)->isEnabled();
    }
};

TEST_F(RunControlTest, IdleAtStartUp)
{
    openWith(inputFile(kDemo));
    for (const char* name : {"StartBut", "Start1", "File1", "MenuMode", "NewBut", "OpenBut",
                             "SaveBut", "PrintBut", "FileBox", "Events", "Results", "ConfEd",
                             "MenuImportEvents", "MenuPasteEvents", "MenuCopyEvents"})
        EXPECT_TRUE(enabled(name)) << name;
    for (const char* name : {"StopBut", "Stop1", "Sort1"}) EXPECT_FALSE(enabled(name)) << name;
    // isHidden() and not isVisible(): the window itself is not shown in this test, so isVisible()
    // would be false for any child, whereas isHidden() tells whether the button itself was hidden.
    EXPECT_FALSE(find<QToolButton>("StartBut")->isHidden());
    EXPECT_EQ(form->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(results().toolTip(), "");
    EXPECT_TRUE(find<QRadioButton>("RoundSort")->isChecked());
    EXPECT_TRUE(find<QAction>("MenuReliableR")->isChecked());
    EXPECT_TRUE(find<QAction>("MenuRegular")->isChecked());
    EXPECT_EQ(find<StatusPanels>("StatusBar1")->panelText(0), " Mode: Regular");
    EXPECT_EQ(find<StatusPanels>("StatusBar1")->panelText(1), " Computed variants:");
    EXPECT_EQ(counter(), "");
    EXPECT_EQ(results().horizontalHeaderItem(2)->text(), "  R95");
    EXPECT_EQ(results().rowCount(), 6);
}

TEST_F(RunControlTest, RunToTheEndShowsTheEnginesRows)
{
    openWith(inputFile(kDemo));
    runToEnd();
    EXPECT_EQ(counter(), "81");
    EXPECT_TRUE(dialogs.calls.empty());
    EXPECT_EQ(dialogs.beeps, 0);
    expectGridShows(engineRows(StakingMode::Regular));
    // Fewer than the 81 of the counter: variants tried and variants stored are separate figures,
    // and the table lists the stored ones.
    EXPECT_EQ(results().filledRows(), 40);
    EXPECT_FALSE(results().currentIndex().isValid());
    EXPECT_TRUE(enabled("Sort1"));
    EXPECT_TRUE(enabled("StartBut"));
    EXPECT_EQ(results().toolTip(), "Double-click to see graph");
    EXPECT_EQ(form->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(RunControlTest, KellyRunChecksItsSortChoiceAndMayBeep)
{
    // Eleven events in Kelly mode store more than 5000 variants.
    std::vector<std::string> lines = {"0.95", "100", "1", "10000"};
    // The part after the point is joined as text, not counted as a decimal: i = 1 gives "2.1 2.0",
    // i = 10 gives "2.10 2.9" and i = 11 gives "2.11 2.10". The tenth line is therefore the one
    // pair whose second figure is the larger.
    for (int i = 1; i <= 11; ++i)
        lines.push_back("2." + std::to_string(i) + " 2." + std::to_string(i - 1));
    openWith(inputFile(lines));
    // The mode is changed before the run starts, since the results of a finished run do not follow
    // a later change of mode.
    form->MenuKellyClick();
    EXPECT_EQ(find<StatusPanels>("StatusBar1")->panelText(0), " Mode: Kelly");
    runToEnd();
    EXPECT_GT(form->engine().table().variantCount, 5000);
    EXPECT_EQ(dialogs.beeps, 1);
    EXPECT_TRUE(find<QRadioButton>("AvGrowthSort")->isChecked());
    EXPECT_TRUE(find<QAction>("MenuAveGrowth")->isChecked());
    expectGridShows(engineRows(StakingMode::Kelly));
    // The table stops at 100 rows although the engine holds more than 5000 variants.
    EXPECT_EQ(results().filledRows(), 100);
}

TEST_F(RunControlTest, VariantsLeftOutAfterArithmeticErrorsAreToldAfterTheResults)
{
    // Odds of 1.01 make win probabilities round to 1, where the Kelly
    // portion is 0 and its logarithm divides by zero.
    std::vector<std::string> lines = {"0.95", "100", "1", "1000"};
    for (int i = 0; i < 6; ++i) lines.push_back("1.01 20");
    openWith(inputFile(lines));
    form->MenuKellyClick();
    runToEnd();
    const std::uint64_t skipped = form->engine().variantsSkipped();
    ASSERT_GT(skipped, 0u);
    const auto warnings = dialogs.messages("warning");
    ASSERT_EQ(warnings.size(), 1u);
    // How many of how many, why, and that the variants shown are whole.
    const QString tried = QString::number(form->engine().state().variantsTried);
    EXPECT_TRUE(warnings[0].startsWith(QString::number(skipped) + " of the " + tried + " variants"))
        << warnings[0].toStdString();
    EXPECT_TRUE(warnings[0].contains("exceed the range of the computer's arithmetic"));
    EXPECT_TRUE(warnings[0].endsWith("Every variant shown is computed in full."));
    EXPECT_GT(results().filledRows(), 0);
    expectGridShows(engineRows(StakingMode::Kelly));
}

TEST_F(RunControlTest, RunningStateThenStopWithNoThenYes)
{
    openActive(inputFile(kDemo));
    runToEnd();  // the results of a previous run
    ASSERT_TRUE(form->engine().state().resultsReady);
    setLongRunInputs();

    form->StartButtonClick();
    ASSERT_TRUE(form->runInProgress());
    EXPECT_EQ(form->cursor().shape(), Qt::WaitCursor);
    EXPECT_TRUE(find<QToolButton>("StartBut")->isHidden());
    for (const char* name : {"StopBut", "Stop1"}) EXPECT_TRUE(enabled(name)) << name;
    for (const char* name : {"StartBut", "Start1", "Sort1", "File1", "MenuNew", "MenuExit",
                             "MenuMode", "MenuKelly", "NewBut", "OpenBut", "SaveBut", "PrintBut",
                             "FileBox", "Events", "Results", "ConfEd", "FundEd", "MinStakeEd",
                             "TargetEd", "MenuImportEvents", "MenuPasteEvents"})
        EXPECT_FALSE(enabled(name)) << name;
    for (const char* name : {"Run1", "Help1", "About1", "BexorelGuide1", "ProbSort", "MenuCopyEvents"})
        EXPECT_TRUE(enabled(name)) << name;
    // The previous run stored variants: the hint stays.
    EXPECT_EQ(results().toolTip(), "Double-click to see graph");
    // Disabled menus take their shortcuts with them.
    QTest::keySequence(form.get(), QKeySequence("Ctrl+N"));
    EXPECT_EQ(events().cellText(1, 1), "2.1");

    // Far enough into the run to have stored some variants.
    ASSERT_TRUE(QTest::qWaitFor([this] { return counter().toUInt() >= 20000; }, 60000));
    dialogs.answers = {false};
    // While the question is open the run's clock stands.
    RunProgress& progress = form->findChild<RunController*>()->progress();
    dialogs.onQuestion = [&progress](const QString&) {
        const double at = progress.runSeconds();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(progress.runSeconds(), at);
    };
    form->StopButClick();
    dialogs.onQuestion = {};
    EXPECT_EQ(dialogs.messages("question"), std::vector<QString>{"Stop computations?"});
    EXPECT_TRUE(dialogs.messages("warning").empty());
    EXPECT_TRUE(form->runInProgress());

    dialogs.answers = {true};
    form->StopButClick();
    EXPECT_EQ(dialogs.messages("warning"), std::vector<QString>{"Set of results will be incomplete"});
    waitForEnd();
    EXPECT_FALSE(form->runInProgress());
    EXPECT_TRUE(enabled("StartBut"));
    EXPECT_FALSE(enabled("StopBut"));
    EXPECT_EQ(form->cursor().shape(), Qt::ArrowCursor);
    // The variants stored so far, sorted by reliable rounds.
    const Engine& e = form->engine();
    EXPECT_LT(e.state().variantsTried, 396686u);
    EXPECT_EQ(counter(), QString::number(e.state().variantsTried));
    ASSERT_GT(results().filledRows(), 1);
    for (int r = 2; r <= results().filledRows(); ++r)
        EXPECT_LE(results().shownRecord(r - 1)->reliableRounds, results().shownRecord(r)->reliableRounds);
}

TEST_F(RunControlTest, WhileTheIncompleteWarningIsOpenTheBarAndTimeLeftStandStill)
{
    openActive(inputFile(kDemo));
    auto* view = find<RunProgressView>("RunProgress");
    setLongRunInputs();
    form->StartButtonClick();
    ASSERT_TRUE(form->runInProgress());
    EXPECT_TRUE(view->following());
    bool followedDuringWarning = true;
    dialogs.onWarning = [&](const QString&) { followedDuringWarning = view->following(); };
    dialogs.answers = {true};
    form->StopButClick();
    ASSERT_EQ(dialogs.messages("warning"), std::vector<QString>{"Set of results will be incomplete"});
    EXPECT_FALSE(followedDuringWarning);
    waitForEnd();
    EXPECT_TRUE(view->isHidden());
}

// The status bar's bar of the share done and the time left: shown from
// Start, filled once the share is known, the time left after the first
// seconds, gone when the run ends.
TEST_F(RunControlTest, ProgressBarAndTimeLeftDuringARun)
{
    openActive(inputFile(kDemo));
    auto* view = find<RunProgressView>("RunProgress");
    EXPECT_TRUE(view->isHidden());
    // Twelve events whose run lasts well past the first seconds; it is stopped.
    setEvents({{"2.2", "2.4"}, {"1.9", "2.05"}, {"3.1", "3.4"}, {"1.6", "1.7"}, {"2.7", "2.9"}, {"4", "4.4"},
               {"1.45", "1.5"}, {"2.05", "2.2"}, {"2.5", "2.7"}, {"1.8", "1.95"}, {"3.5", "3.8"}, {"1.3", "1.35"}});
    form->StartButtonClick();
    ASSERT_TRUE(form->runInProgress());
    EXPECT_TRUE(view->isVisible());
    // Waits for the text itself and not for a fixed time, as the moment of the first estimate
    // depends on the machine; the limit is 60 seconds.
    ASSERT_TRUE(QTest::qWaitFor([view] { return !view->timeLeft().isEmpty(); }, 60000));
    // Anchored at both ends, so "about 12 s left" and "about 3 min left" pass, but a fraction, a
    // negative number or extra text does not.
    EXPECT_TRUE(QRegularExpression("^about [0-9]+ (s|min) left$").match(view->timeLeft()).hasMatch())
        << view->timeLeft().toStdString();
    EXPECT_GE(view->percent(), 0);
    EXPECT_LE(view->percent(), 100);
    dialogs.answers = {true};
    form->StopButClick();
    waitForEnd();
    EXPECT_TRUE(view->isHidden());
}

// A question about the run asked just as the run comes to its end: the run
// ends while the box is open, shown at once or only after the answer.
struct OutlivingCase {
    const char* name;
    // True lets the window handle the end of the run before the answer; false holds that back
    // until the box has returned.
    bool shownWhileOpen;
};
const OutlivingCase kOutliving[] = {{"results shown while the box is open", true},
                                    {"results shown after the answer", false}};

// Makes a race repeatable: the fake question box does not return until the run has ended, so the
// answer arrives too late in each test.
class QuestionOutlivesTheRunTest : public RunControlTest {
protected:
    // Leaves a run going, a Yes queued and the waiting hook installed. The caller then clicks the
    // control that asks the question, which sets off the hook.
    void startEndingRun(bool shownWhileOpen)
    {
        openActive(inputFile(kDemo));  // a run without progress points: it cannot be held
        form->StartButtonClick();
        ASSERT_TRUE(form->runInProgress());
        dialogs.answers = {true};
        // Both branches wait for the same end but differ in the event loop. qWaitFor() keeps
        // handling events, so the window learns of the end and shows the results. The sleep loop
        // blocks the window's thread, so the run is over while the window still counts it as in
        // progress.
        dialogs.onQuestion = [this, shownWhileOpen](const QString&) {
            RunController* run = form->findChild<RunController*>();
            if (shownWhileOpen)
                ASSERT_TRUE(QTest::qWaitFor([this] { return !form->runInProgress(); }, 60000));
            else
                while (!run->hasEnded()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        };
    }
};

TEST_F(QuestionOutlivesTheRunTest, StopAfterTheEndReportsNothingIncomplete)
{
    for (const OutlivingCase& c : kOutliving) {
        SCOPED_TRACE(c.name);
        startEndingRun(c.shownWhileOpen);
        form->StopButClick();
        // Needed for the second case, where the window has yet to handle the end when the click
        // returns.
        waitForEnd();
        EXPECT_EQ(dialogs.messages("question"), std::vector<QString>{"Stop computations?"});
        // The answer was Yes, yet the set is complete, so the warning of a stopped run must not
        // appear.
        EXPECT_TRUE(dialogs.messages("warning").empty());
        EXPECT_EQ(counter(), "81");
        expectGridShows(engineRows(StakingMode::Regular));
        // The next case opens its own window. The recorded calls outlive this one, so they are
        // cleared too, or the second case would find two questions.
        form.reset();
        dialogs.calls.clear();
    }
}

TEST_F(QuestionOutlivesTheRunTest, ExitAnsweredYesAfterTheEndCloses)
{
    for (const OutlivingCase& c : kOutliving) {
        SCOPED_TRACE(c.name);
        startEndingRun(c.shownWhileOpen);
        // Set up before the click so that the signal cannot be missed.
        QSignalSpy ended(form->findChild<RunController*>(), &RunController::finished);
        form->MenuExitClick();
        // With the results shown while the box was open, the signal has already come during the
        // click, and waiting for another would time out. In the other case it is still to come,
        // and the window closes after it.
        if (!c.shownWhileOpen) {
            ASSERT_TRUE(ended.wait(60000));
        }
        EXPECT_FALSE(form->isVisible());
        EXPECT_FALSE(form->runInProgress());
        EXPECT_EQ(dialogs.messages("question"), std::vector<QString>{"Exit Bexorel?"});
        EXPECT_EQ(readFile("Bexorel.ini"), "BEXOREL.BXR\r\n");
        form.reset();
        dialogs.calls.clear();
    }
}

// A run that ends with an error shows it after the results stored so far;
// the inputs stay as typed, and the window is ready for the next Start.
class RunErrorTest : public RunControlTest {
protected:
    void expectEndedWith(const QString& error, const InputDocument& typed)
    {
        EXPECT_FALSE(form->runInProgress());
        const auto warnings = dialogs.messages("warning");
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0], "The computations ended with an error: " + error);
        for (int c = 1; c <= kMaxEvents; ++c) {
            EXPECT_EQ(events().cellText(c, 1).toStdString(), test::columnOf(typed, c).fair) << c;
            EXPECT_EQ(events().cellText(c, 2).toStdString(), test::columnOf(typed, c).line) << c;
        }
        EXPECT_EQ(field("FundEd").text().toStdString(), typed.fund);
        EXPECT_EQ(field("TargetEd").text().toStdString(), typed.target);
        EXPECT_EQ(field("MinStakeEd").text().toStdString(), typed.minStake);
        EXPECT_EQ(field("ConfEd").text().toStdString(), typed.confidence);
        EXPECT_FALSE(form->engine().state().running.load());
        for (const char* name : {"StartBut", "Start1", "File1", "Events", "FundEd"})
            EXPECT_TRUE(enabled(name)) << name;
        EXPECT_FALSE(enabled("StopBut"));
        EXPECT_EQ(form->cursor().shape(), Qt::ArrowCursor);
    }
};

TEST_F(RunErrorTest, NoThreadForTheRun)
{
    openWith(inputFile(kDemo));
    const InputDocument typed = windowTexts();
    form->engine().seams.startThread = [](std::function<void()>) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    };
    runToEnd();
    expectEndedWith("cannot start a thread: " +
                        QString::fromStdString(std::make_error_code(std::errc::resource_unavailable_try_again).message()),
                    typed);
    EXPECT_EQ(results().filledRows(), 0);

    form->engine().seams = {};
    dialogs.calls.clear();
    runToEnd();
    EXPECT_TRUE(dialogs.calls.empty());
    expectGridShows(engineRows(StakingMode::Regular));
}

TEST_F(RunErrorTest, MemoryThatRunsOutEndsTheRunWithAMessage)
{
    // Memory runs out for the run's thread, then on a thread of the run.
    openWith(inputFile(kDemo));
    InputDocument typed = windowTexts();
    form->engine().seams.startThread = [](std::function<void()>) -> std::thread { throw std::bad_alloc(); };
    runToEnd();
    expectEndedWith("out of memory", typed);
    EXPECT_EQ(results().filledRows(), 0);

    form->engine().seams = {};
    dialogs.calls.clear();
    runToEnd();
    EXPECT_TRUE(dialogs.calls.empty());
    expectGridShows(engineRows(StakingMode::Regular));

    if (availableProcessors() < 2) GTEST_SKIP() << "the run is sequential on one processor";
    setLongRunInputs();
    typed = windowTexts();
    dialogs.calls.clear();
    form->engine().seams.atBatch = [](bool) { throw std::bad_alloc(); };
    runToEnd();
    expectEndedWith("out of memory", typed);
}

TEST_F(RunErrorTest, ErrorWhileEvaluatingOnAThreadOfTheRun)
{
    if (availableProcessors() < 2) GTEST_SKIP() << "the run is sequential on one processor";
    openWith(inputFile(kDemo));
    setLongRunInputs();
    const InputDocument typed = windowTexts();
    std::atomic<int> batches{0};
    form->engine().seams.atBatch = [&batches](bool handingOver) {
        if (!handingOver && ++batches == 2000) throw std::runtime_error("injected fault");
    };
    runToEnd();
    expectEndedWith("injected fault", typed);
    EXPECT_GT(form->engine().state().variantsTried, 0u);
    EXPECT_EQ(counter(), QString::number(form->engine().state().variantsTried));
}

TEST_F(RunControlTest, SortMenuStaysDisabledAfterARunWithoutVariants)
{
    openWith(inputFile({"0.95", "100", "1", "10000", "2.1 2.0", "2.2 2.1"}));
    runToEnd();
    EXPECT_EQ(form->engine().table().variantCount, 0);
    EXPECT_FALSE(form->engine().state().resultsReady);
    EXPECT_FALSE(enabled("Sort1"));
    EXPECT_EQ(results().toolTip(), "");
    EXPECT_EQ(counter(), QString::number(form->engine().state().variantsTried));
}

TEST_F(RunControlTest, ModeSwitchLeavesTheResults)
{
    openWith(inputFile(kDemo));
    runToEnd();
    const QStringList first = resultRow(1);
    form->MenuKellyClick();
    EXPECT_TRUE(find<QAction>("MenuKelly")->isChecked());
    EXPECT_FALSE(find<QAction>("MenuRegular")->isChecked());
    // Compares the row's text from before the switch, so a recalculation or a new sort order would
    // be noticed.
    EXPECT_EQ(resultRow(1), first);
    form->MenuRegularClick();
    EXPECT_EQ(find<StatusPanels>("StatusBar1")->panelText(0), " Mode: Regular");
}

TEST_F(RunControlTest, WindowIsFixedAndTheAboutBoxModal)
{
    open();
    showActive();
    EXPECT_EQ(form->windowTitle(), "Bexorel 2[*]");  // shown as "Bexorel 2" until inputs change
    EXPECT_FALSE(form->isWindowModified());
    EXPECT_EQ(form->centralWidget()->size(), QSize(730, 410));
    // Equal minimum and maximum sizes are what keep the window from being resized.
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    // Fills the bottom edge of the central widget: 386 + 24 = 410, its full height.
    EXPECT_EQ(find<QWidget>("StatusBar1")->geometry(), QRect(0, 386, 730, 24));
    EXPECT_EQ(find<QWidget>("Results")->geometry(), QRect(16, 219, 697, 153));

    QString shown;
    // Queued before the box opens, because About1Click() does not return while the box is up; the
    // timer fires inside the box's own event loop. Without the close() there the test would hang.
    // The name stays empty if no modal box is found.
    QTimer::singleShot(0, [&shown] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            shown = box->objectName();
            box->close();
        }
    });
    form->About1Click();  // returns once the box is closed
    EXPECT_EQ(shown, "TForm4");
}

}  // namespace
}  // namespace bexorel::test
