// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_window.h"

#include "ui/menu_shortcut_guard.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>

#include <cmath>

#include "compareview/compare_window.h"
#include "check/plan_check.h"
#include "engine/number_text.h"
#include "ui/about_box.h"
#include "ui/input_files.h"
#include "widgets/decimal_separator.h"
#include "widgets/dialogs.h"
#include "ui/events_grid.h"
#include "ui/number_field.h"
#include "graph/graph_window.h"
#include "help/help_viewer.h"
#include "document/input_file.h"
#include "widgets/print_service.h"
#include "ui/program_dir.h"
#include "ui/results_grid.h"
#include "ui/results_grid_export.h"
#include "report/results_export.h"
#include "ledgerview/ledger_menu.h"
#include "ledgerview/ledger_window.h"
#include "ui/sort_choices.h"
#include "ui/status_bar.h"
#include "ui/window_placement.h"
#include "ui/window_printout.h"

namespace bexorel {

namespace {

constexpr int kClientWidth = 730;
constexpr int kClientHeight = 410;

// "MS Sans Serif" 13 pixels high: an 8-point face at 96 dpi.
QFont formFont()
{
    QFont f("MS Sans Serif");
    f.setPixelSize(11);
    return f;
}

}  // namespace

TForm1::TForm1(const QString& programDir, Dialogs& dialogs, PrintService& printService,
               unsigned threads, QWidget* parent)
    : TForm1(FileFolders{programDir, programDir}, dialogs, printService, threads, parent)
{
}

TForm1::TForm1(const FileFolders& folders, Dialogs& dialogs, PrintService& printService,
               unsigned threads, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      programDir_(QDir(folders.programDir).absolutePath()),
      saveDir_(QDir(folders.saveDir).absolutePath()),
      dialogs_(dialogs),
      printService_(printService),
      threads_(threads),
      engine_(std::make_unique<Engine>())
{
    setObjectName("TForm1");
    setWindowTitle("Bexorel 2[*]");  // [*]: marked while the inputs are unsaved
    auto* client = new QWidget(this);
    client->setObjectName("ClientArea");
    client->setFont(formFont());
    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);
    buildToolbar(client);
    buildInputs(client);
    buildSortChoices(client);
    buildStatusBar(client);
    buildMenus();
    files_ = new InputFiles(*this, {{ConfEd, FundEd, MinStakeEd, TargetEd}, Events, FileBox},
                            FileFolders{programDir_, saveDir_}, dialogs_);
    new MenuShortcutGuard(this);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    run_ = new RunController(*engine_, this);
    connect(run_, &RunController::progressed, this,
            [this](quint32 tried) { VarCounter->setText(QString::number(tried)); });
    connect(run_, &RunController::sorted, this,
            [this](std::shared_ptr<const ShownResults> shown) { applyResults(*shown); });
    connect(run_, &RunController::finished, this, &TForm1::onRunFinished);
    connect(Results, &ResultsGrid::exportRequested, this, [this] {
        // Results come from a run; a table filled without one (a test's)
        // is written with the engine's inputs.
        exportStoredVariants(this, dialogs_, *engine_,
                             resultsRun_ ? *resultsRun_
                                         : engine_->runRecord(FileBox->currentText().toStdString(),
                                                              QDateTime::currentSecsSinceEpoch()));
    });

    // The graph window has no parent window, or it would be kept over this
    // one; it does not keep the program going once this window has closed.
    graphForm_ = new TForm2(dialogs_, printService_, nullptr);
    graphForm_->setAttribute(Qt::WA_QuitOnClose, false);
    graphForm_->setPrintSource(this);
    aboutForm_ = new TForm4(this);
    // The plan-check window stands beside the others, as the graph does.
    checkForm_ = new PlanCheckWindow(dialogs_, printService_, nullptr);
    checkForm_->setAttribute(Qt::WA_QuitOnClose, false);
    connect(Results, &ResultsGrid::checkPlanRequested, this, &TForm1::ResultsCheckPlan);
    connect(graphForm_, &TForm2::checkPlanRequested, this, &TForm1::GraphCheckPlan);
    createCompareWindow();
    FormCreate();
    watchRunInputs();
}

TForm1::~TForm1()
{
    // Ends a run still going before the engine goes.
    delete run_;
    run_ = nullptr;
    delete graphForm_;
    graphForm_ = nullptr;
    // Stops a check still going and waits for its threads.
    delete checkForm_;
    checkForm_ = nullptr;
    delete compareForm_;
    compareForm_ = nullptr;
    // The focus moves while the children go: no handler may run on a window
    // that is being destroyed.
    for (QObject* sender : std::initializer_list<QObject*>{Events, Results, FileBox}) {
        sender->disconnect(this);
        sender->disconnect(files_);
    }
    for (QObject* field : std::initializer_list<QObject*>{ConfEd, FundEd, MinStakeEd, TargetEd})
        field->disconnect(files_);
}

void TForm1::FormCreate()
{
    QDir::setCurrent(programDir_);
    Results->clearCellSelection();
    files_->start();
}

std::string TForm1::decimalSeparator() const { return localeDecimalSeparator(); }

bool TForm1::FormCloseQuery()
{
    if (exitConfirmed_) return !run_->isActive();
    const bool running = run_->isActive();
    if (running) run_->hold();
    const bool yes = files_->hasUnsavedInputs() ? files_->confirmDiscard() : dialogs_.question(this, "Exit Bexorel?");
    if (yes) {
        files_->rememberFileBox();
        exitConfirmed_ = true;
        // Nothing is gained by waiting for the run: it ends, then the window closes.
        if (run_->isActive()) engine_->stop();
    }
    if (running) run_->release();
    // The run may have ended while the question was open: then the window
    // closes now, else when the run has ended.
    return yes && !run_->isActive();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (FormCloseQuery()) {
        graphForm_->hide();
        checkForm_->close();
        compareForm_->close();
        ledgerMenu_->ledgerWindow().close();
        event->accept();
    } else
        event->ignore();
}

void TForm1::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            FormActivate();
        else
            FormDeactivate();
    }
    QMainWindow::changeEvent(event);
}

void TForm1::FormActivate()
{
    Results->setToolTip(engine_->state().resultsReady ? kResultsHint : "");
}

void TForm1::FormDeactivate() { Results->setToolTip(""); }

void TForm1::MenuRegularClick()
{
    MenuRegular->setChecked(true);
    StatusBar1->setPanelText(0, " Mode: Regular");
}

void TForm1::MenuKellyClick()
{
    MenuKelly->setChecked(true);
    StatusBar1->setPanelText(0, " Mode: Kelly");
}

void TForm1::HelpButClick() { showHelpContents(this); }

void TForm1::About1Click() { aboutForm_->exec(); }

void TForm1::MenuExitClick() { close(); }

void TForm1::PrintButClick()
{
    if (!printService_.exec(this)) return;
    // The client area as the user sees it, now that the dialog has closed.
    const QImage picture = centralWidget()->grab().toImage();
    if (!printWindowImage(printService_.printer(), picture))
        dialogs_.warning(this, printFailedMessage(printService_.printer()));
}

void TForm1::checkSortChoice(int index)
{
    sortButtons_[index]->setChecked(true);
    sortItems_[index]->setChecked(true);
}

int TForm1::checkedSortChoice() const
{
    for (int i = 0; i < 7; ++i)
        if (sortButtons_[i]->isChecked()) return i;
    return kRoundSort;
}

void TForm1::chooseSort(int index)
{
    checkSortChoice(index);
    showResults(kSortChoices[index].key);
}

void TForm1::ProbSortClick() { chooseSort(kProbSort); }
void TForm1::RoundSortClick() { chooseSort(kRoundSort); }
void TForm1::AvRoundSortClick() { chooseSort(kAvRoundSort); }
void TForm1::GrowthSortClick() { chooseSort(kGrowthSort); }
void TForm1::AvGrowthSortClick() { chooseSort(kAvGrowthSort); }
void TForm1::LineSortClick() { chooseSort(kLineSort); }
void TForm1::StaticSortClick() { chooseSort(kStaticSort); }

void TForm1::EventsKeyDown(int key, Qt::KeyboardModifiers)
{
    if (key != Qt::Key_Delete || Events->isEditing()) return;
    // With the selection cleared there is no column to remove.
    if (!Events->currentIndex().isValid()) return;
    deleteEventColumn(*Events, Events->currentIndex().column() + 1);
}

void TForm1::EventsExit() { Events->clearCellSelection(); }

void TForm1::ResultsExit() { Results->clearCellSelection(); }

namespace {

bool plottable(const VariantRecord* rec) { return rec && withinRoundCap(rec->reliableRounds); }

}  // namespace

void TForm1::ResultsDblClick(QPoint pos)
{
    // Nothing changes when the cell shows no graph: not even the current
    // cell that the double click's first click moved.
    if (!showGraphOf(Results->indexAt(pos))) Results->undoDoubleClickPresses();
}

void TForm1::ResultsReturnPressed() { showGraphOf(Results->currentIndex()); }

bool TForm1::showGraphOf(const QModelIndex& cell)
{
    const VariantRecord* rec = cell.isValid() ? Results->shownRecord(cell.row() + 1) : nullptr;
    if (!plottable(rec)) return false;
    Results->setCurrentCell(cell.row(), cell.column() == 0 ? 1 : cell.column());
    PlotInput plot = plotInputFor(*rec, resultsRun_ ? resultsRun_->params : engine_->params());
    if (resultsRun_) plot.names = namedGroupsText(plot.record.label, resultsRun_->inputs);
    graphForm_->plotVariant(plot);
    graphSubject_ = planCheckSubject();
    graphRun_ = resultsRun_;
    if (!graphForm_->isVisible()) placeBesideWindow(*graphForm_, *this);
    graphForm_->show();
    graphForm_->raise();
    graphForm_->activateWindow();
    return true;
}

void TForm1::ResultsCheckPlan(int dataRow)
{
    if (!Results->shownRecord(dataRow)) return;
    Results->setCurrentCell(dataRow - 1, 1);
    if (!checkForm_->isVisible()) placeBesideWindows(*checkForm_, *this, {graphForm_});
    checkForm_->checkPlan(planCheckSubject());
}

void TForm1::GraphCheckPlan()
{
    if (!graphSubject_) return;
    if (!checkForm_->isVisible()) placeBesideWindows(*checkForm_, *this, {graphForm_});
    checkForm_->checkPlan(*graphSubject_);
}

PlanCheckSubject TForm1::planCheckSubject() const
{
    PlanCheckSubject s;
    s.page = currentPrintData();
    const VariantRecord* rec = Results->shownRecord(Results->currentDataRow());
    if (!rec) return s;
    // The values of the run that made the table, as Compare Plans takes them.
    const std::optional<CheckRun> run = checkRunOfResults();
    if (!run) return s;
    s.input = checkInputFor(*rec, resultsRun_->events, *run);
    nameCheckGroups(s.input, resultsRun_->inputs);
    return s;
}

// The run's values for the check and the comparison: those of the run that
// made the table.
std::optional<CheckRun> TForm1::checkRunOfResults() const
{
    if (!resultsRun_) return std::nullopt;
    return checkRunOf(*resultsRun_);
}

GraphPrintData TForm1::graphPrintData() const
{
    // A graph window that has shown no variant yet prints the current row.
    if (!graphSubject_) return currentPrintData();
    GraphPrintData d = graphSubject_->page;
    fillPrintFields(d);
    const StakingMode mode = MenuRegular->isChecked() ? StakingMode::Regular : StakingMode::Kelly;
    d.inputsChanged = graphRun_ && inputsDifferFrom(*graphRun_, document(), mode);
    return d;
}

void TForm1::fillPrintFields(GraphPrintData& d) const
{
    d.fileBoxText = FileBox->currentText().toStdString();
    d.confText = ConfEd->text().toStdString();
    d.fundText = FundEd->text().toStdString();
    d.minStakeText = MinStakeEd->text().toStdString();
    d.targetText = TargetEd->text().toStdString();
}

GraphPrintData TForm1::currentPrintData() const
{
    GraphPrintData d;
    // The run that made the table, not the engine's parameters that a
    // refused Start has partly overwritten.
    const EventTable& events = resultsRun_ ? resultsRun_->events : engine_->events();
    const AnalysisParams& params = resultsRun_ ? resultsRun_->params : engine_->params();
    const int r = Results->currentDataRow();
    d.cells = Results->rowCells(r);
    if (const VariantRecord* rec = Results->shownRecord(r)) {
        d.plottable = plottable(rec);
        d.plot = plotInputFor(*rec, params);
        d.groupCount = groupCount(*rec);
        d.aside = asideAmount(*rec, params.fund);
        for (const GroupStake& g : groupStakes(*rec, events, params.fund)) d.stakes.push_back(g.stake);
    }
    d.eventLineProb.assign(events.lineProb + 1, events.lineProb + 1 + events.eventCount);
    for (int c = 1; c <= events.eventCount; ++c)
        d.eventNames.push_back(resultsRun_ ? eventName(resultsRun_->inputs, eventLetter(c)) : std::string());
    d.mode = params.mode;
    d.runStopped = resultsRun_ && resultsRun_->stopped();
    d.inputsChanged = runInputsChanged();
    fillPrintFields(d);
    return d;
}

}  // namespace bexorel
