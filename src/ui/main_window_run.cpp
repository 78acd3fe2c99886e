// SPDX-License-Identifier: GPL-3.0-or-later
// Start, Stop, the running and idle states and the results display of TForm1.
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>

#include <new>

#include "report/odds_text.h"
#include "report/run_messages.h"
#include "widgets/dialogs.h"
#include "ui/events_grid.h"
#include "ui/number_field.h"
#include "ui/main_window.h"
#include "ui/results_grid.h"
#include "ui/run_progress_view.h"
#include "ui/sort_choices.h"
#include "ui/status_bar.h"

namespace bexorel {

namespace {

constexpr std::uint32_t kBeepAbove = 5000;


}  // namespace

bool TForm1::runInputsChanged() const
{
    if (!resultsRun_ || resultsRun_->end == RunEnd::Running || !engine_->state().resultsReady) return false;
    const StakingMode mode = MenuRegular->isChecked() ? StakingMode::Regular : StakingMode::Kelly;
    return inputsDifferFrom(*resultsRun_, document(), mode);
}

void TForm1::showRunInputsMark()
{
    // A note on odds just typed, while its cell holds that text: why Start
    // refuses them comes first; what a text became yields to the mark.
    if (!oddsNote_.note.isEmpty() && Events->cellText(oddsNote_.column, oddsNote_.row) != oddsNote_.text)
        oddsNote_ = {};
    const QString note = oddsNote_.note.isEmpty()
                             ? QString()
                             : EventsGrid::cellName(oddsNote_.column, oddsNote_.row) + ": " + oddsNote_.note;
    const QString mark = runInputsChanged() ? QString(kInputsChangedNote) : QString();
    const bool refusal = !note.isEmpty() && oddsTextRefusal(oddsNote_.text.toStdString());
    const QString text = refusal || mark.isEmpty() ? note : mark;
    StatusBar1->setPanelText(2, text.isEmpty() ? text : " " + text);
    StatusBar1->setPanelToolTip(2, note.isEmpty() || mark.isEmpty() ? note + mark : note + "\n" + mark);
}

void TForm1::noteOdds(int column, int row, const QString& note)
{
    oddsNote_ = {column, row, Events->cellText(column, row), note};
    showRunInputsMark();
}

void TForm1::watchRunInputs()
{
    for (QLineEdit* field : {ConfEd, FundEd, MinStakeEd, TargetEd})
        connect(field, &QLineEdit::textChanged, this, &TForm1::showRunInputsMark);
    connect(Events, &QTableWidget::itemChanged, this, &TForm1::showRunInputsMark);
    connect(Events, &EventsGrid::oddsNoted, this, &TForm1::noteOdds);
    connect(MenuRegular, &QAction::toggled, this, &TForm1::showRunInputsMark);
}

void TForm1::StartButtonClick()
{
    if (run_->isActive()) return;
    Events->commitEdit();
    const bool regular = MenuRegular->isChecked();
    const InputDocument inputs = document();
    auto session = std::make_unique<RunSession>(*engine_, inputs,
                                                regular ? StakingMode::Regular : StakingMode::Kelly);
    const InputCheck& check = session->check();
    if (check.outcome == CheckOutcome::NoEvents) return;
    if (check.outcome == CheckOutcome::Refused) {
        if (check.field == InputField::OddsCell) {
            reportBadOdds(check.column, check.row, QString::fromStdString(check.message));
            return;
        }
        dialogs_.warning(this, QString::fromStdString(check.message));
        QLineEdit* field = check.field == InputField::MinStake ? MinStakeEd
                           : check.field == InputField::Fund   ? FundEd
                           : check.field == InputField::Target ? TargetEd
                                                               : ConfEd;
        field->setFocus(Qt::OtherFocusReason);
        return;
    }

    // The run has begun.
    Events->finishEdit();
    noteOdds(0, 0, {});
    clearResults();
    resultsRun_ = engine_->runRecord(FileBox->currentText().toStdString(), QDateTime::currentSecsSinceEpoch());
    stopRequested_ = false;
    UpdateRunControls();
    // Checking a button that was not checked runs its handler.
    const int choice = modeSortChoice(regular);
    if (!sortButtons_[choice]->isChecked()) chooseSort(choice);
    Results->setReliableRoundsHeader(QString::fromStdString(engine_->reliableRoundsHeader()));
    run_->start(std::move(session), threads_, decimalSeparator());
    RunProgressPanel->follow(run_);
}

void TForm1::reportBadOdds(int column, int row, const QString& message)
{
    const auto reason = oddsRefusalReason(Events->cellText(column, row).toStdString(),
                                          row == 1 ? OddsSide::Fair : OddsSide::Line, decimalSeparator());
    noteOdds(column, row, QString::fromStdString(reason.value_or("")));
    dialogs_.warning(this, message);
    Events->editCell(column, row);
}

void TForm1::StopButClick()
{
    if (!run_->isActive()) return;
    // The run waits at its next progress point while the user decides.
    run_->hold();
    const bool yes = dialogs_.question(this, "Stop computations?");
    // The run may have come to its end while the question was open: its
    // results are then complete and there is nothing to stop. The run is
    // stopped before the warning shows, so that it cannot end meanwhile.
    if (yes && run_->isActive() && !run_->hasEnded()) {
        engine_->stop();
        stopRequested_ = true;
        // What is left of a stopped run will not be done: the progress
        // stands still.
        RunProgressPanel->freeze();
        dialogs_.warning(this, "Set of results will be incomplete");
    }
    run_->release();
}

void TForm1::onRunFinished(const QString& error)
{
    // The run controller has closed the run.
    RunProgressPanel->stop();
    if (resultsRun_)
        resultsRun_->end = !error.isEmpty() ? RunEnd::Failed : stopRequested_ ? RunEnd::Stopped : RunEnd::Completed;
    showRunInputsMark();
    UpdateRunControls();
    if (exitConfirmed_) {
        close();
        return;
    }
    if (engine_->table().variantCount > kBeepAbove) dialogs_.beep();
    // The run ends in its own order, whatever was chosen during it: the
    // checked choice names that order.
    const SortKey key = engine_->state().sortKey;
    if (kSortChoices[checkedSortChoice()].key != key)
        checkSortChoice(modeSortChoice(engine_->params().mode == StakingMode::Regular));
    QString ended = error;
    try {
        showResults(key);
    } catch (const std::bad_alloc&) {
        ended = QStringLiteral("out of memory");  // the inputs and the grid stay as they are
    }
    if (!ended.isEmpty()) dialogs_.warning(this, "The computations ended with an error: " + ended);
    if (const std::uint64_t skipped = engine_->variantsSkipped())
        dialogs_.warning(this, QString::fromStdString(
                                   leftOutMessage(skipped, engine_->state().variantsTried)));
    emit runFinished();
}

void TForm1::UpdateRunControls()
{
    const bool running = engine_->state().running.load();
    const bool idle = !running;
    const bool ready = engine_->state().resultsReady;
    if (running)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
    StartBut->setVisible(idle);
    StartBut->setEnabled(idle);
    StopBut->setEnabled(running);
    Start1->setEnabled(idle);
    Stop1->setEnabled(running);
    ComparePlans1->setEnabled(idle);
    Sort1->menuAction()->setEnabled(idle && ready);
    // A disabled menu takes its items' shortcuts with it.
    for (QMenu* menu : {File1, MenuMode}) {
        menu->menuAction()->setEnabled(idle);
        for (QAction* a : menu->actions()) a->setEnabled(idle);
    }
    MenuPasteEvents->setEnabled(idle);  // the grid takes no input during a run
    MenuFairFromMarket->setEnabled(idle);
    for (QWidget* w : std::initializer_list<QWidget*>{PrintBut, OpenBut, SaveBut, NewBut, FileBox,
                                                      Events, Results, ConfEd, FundEd, MinStakeEd,
                                                      TargetEd})
        w->setEnabled(idle);
    Results->setToolTip(ready ? kResultsHint : "");
}

void TForm1::showResults(SortKey key)
{
    // During a run the table is the engine's: it is sorted at the next progress point.
    if (run_->isActive()) {
        run_->requestSort(key);
        return;
    }
    engine_->sortResults(key);
    // The amounts from the run that made the table: a refused Start since
    // has overwritten some of the engine's parameters.
    if (!resultsRun_) {
        applyResults(takeResults(*engine_, decimalSeparator()));
        return;
    }
    applyResults(takeResults(*engine_, decimalSeparator(), *resultsRun_));
    if (engine_->state().resultsReady) resultsRun_->sortKey = key;
}

void TForm1::applyResults(const ShownResults& shown)
{
    VarCounter->setText(QString::fromStdString(shown.display.counterText));
    Results->setRunInputs(resultsRun_ ? resultsRun_->inputs : InputDocument{});
    if (shown.display.shown) Results->showRows(shown);
}

void TForm1::clearResults()
{
    Results->clearRows();
    resultsRun_.reset();
    showRunInputsMark();
    engine_->clearResults();
    VarCounter->clear();
}

}  // namespace bexorel
