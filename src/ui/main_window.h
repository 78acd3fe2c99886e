// SPDX-License-Identifier: GPL-3.0-or-later
// The main window TForm1: the inputs, the run control, the results and the
// file commands of Bexorel 2.
//
// The windows and controls keep the names of the program's first design,
// which its users' guide, its tests and its object names share:
//   TForm1        the main window            TForm2      the graph window
//   TForm4        the About box              Events      the events grid
//   Results       the results grid           FileBox     the input file box
//   ConfEd, FundEd, MinStakeEd, TargetEd     the four input fields
//   NewBut, OpenBut, SaveBut, PrintBut       the file and print buttons
//   StartBut, StopBut                        Start and Stop
//   VarCounter    the count of variants tried
//   StatusBar1    the status bar (mode, file, notes)
//   File1, Edit1, Sort1, MenuMode, Run1, Help1  the menus
//   Start1, Stop1, MenuRegular, MenuKelly, BexorelGuide1, About1,
//   MenuNew, MenuOpen, MenuSave, MenuSaveCurrent, MenuPrint, MenuExit,
//   MenuImportEvents, MenuExport, MenuCheckPlan, MenuCopyEvents, MenuPasteEvents,
//   MenuFairFromMarket
//                                            their items
// A handler is named for the control and the event it answers
// (StartButtonClick, ResultsDblClick, FormCloseQuery).
#pragma once

#include <QMainWindow>

#include <memory>
#include <optional>
#include <string>

#include "graph/graph_print_source.h"
#include "planview/plan_check_window.h"
#include "report/fair_odds.h"
#include "report/input_model.h"
#include "report/run_record.h"
#include "ui/program_dir.h"
#include "ui/run_controller.h"

class QAction;
class QActionGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QModelIndex;
class QRadioButton;
class QToolButton;

namespace bexorel {

class Dialogs;
class EventsGrid;
class InputFiles;
class LedgerMenu;
class NumberField;
class PrintService;
class ResultsGrid;
class StatusPanels;
class RunProgressView;
class TForm2;
class TForm4;
class CompareWindow;

class TForm1 : public QMainWindow, public GraphPrintSource {
    Q_OBJECT
public:
    // programDir becomes the current directory; threads as Engine::enumerate.
    TForm1(const QString& programDir, Dialogs& dialogs, PrintService& printService,
           unsigned threads = 0, QWidget* parent = nullptr);
    // The files are listed from both folders and saved into folders.saveDir.
    TForm1(const FileFolders& folders, Dialogs& dialogs, PrintService& printService,
           unsigned threads = 0, QWidget* parent = nullptr);
    ~TForm1() override;

    Engine& engine() { return *engine_; }
    bool runInProgress() const { return run_->isActive(); }
    QString programDir() const { return programDir_; }
    QString defaultInputName() const;
    // The file the inputs were last loaded from or saved to; empty after New.
    QString currentFile() const;
    // True when the events or fields differ from what was last loaded or saved.
    bool inputsModified() const;
    // Loads a file as Open loads the one chosen: the file box shows its list
    // name when it lies in a listed folder, else its whole path. A file that
    // cannot be read loads as an empty one, and the user is told why; false then.
    bool openInputFile(const QString& path);
    TForm2& graphWindow() { return *graphForm_; }

    // The inputs as the fields and the events grid hold them: the cells'
    // stored texts, or with typed the text of a cell's open editor in place
    // of the cell's own.
    InputDocument document(bool typed = false) const;
    // Shows the inputs in the fields and the event columns they hold; a
    // loaded file is shown in a cleared grid.
    void show(const InputDocument& inputs);
    using QMainWindow::show;
    // The locale's decimal separator, as the fields and cells are typed with it.
    std::string decimalSeparator() const;
    PlanCheckWindow& planCheckWindow() { return *checkForm_; }
    CompareWindow& compareWindow() { return *compareForm_; }
    LedgerMenu& ledgerMenu() { return *ledgerMenu_; }

    // The page of the current row of Results, as its figures and the
    // fields stand now.
    GraphPrintData currentPrintData() const;
    // The page of the variant the graph window shows, whatever row is
    // current: that of the double click, with the fields as they are now
    // (the current row's before the window has shown any).
    GraphPrintData graphPrintData() const override;

    // The inputs of the run whose results the table shows (that run's while
    // it goes); null while the table shows none. Everything that reads the
    // results with their inputs reads these, never the engine's parameters,
    // which a refused Start has partly overwritten.
    const RunRecord* resultsRun() const { return resultsRun_ ? &*resultsRun_ : nullptr; }
    // The inputs typed (or the mode) differ from those of the results shown.
    bool runInputsChanged() const;

public slots:
    // Run control.
    void StartButtonClick();
    void StopButClick();
    void UpdateRunControls();
    // Sort choices.
    void ProbSortClick();
    void RoundSortClick();
    void AvRoundSortClick();
    void GrowthSortClick();
    void AvGrowthSortClick();
    void LineSortClick();
    void StaticSortClick();
    // Modes, help, exit.
    void MenuRegularClick();
    void MenuKellyClick();
    void HelpButClick();
    void About1Click();
    void MenuExitClick();
    void PrintButClick();
    // File commands.
    void FillFileList();
    void LoadInputFile();
    void ClearEventsAndResults();
    void FileBoxChange();
    void NewButtonClick();
    void OpenButClick();
    void SaveButClick();
    // Writes the inputs over the current file; without one, as Save does.
    void MenuSaveCurrentClick();
    // Events from elsewhere: a file of events (CSV) read into the grid, the
    // clipboard's text pasted into it, the grid's events copied out.
    void MenuImportEventsClick();
    void EventsPaste();
    void EventsCopy();
    // Fair from Market...: on a Fair cell, the fair odds of the event's
    // outcome among its market's prices, written into the cell as a cell
    // shows odds. The method last used is offered again for the rest of the
    // session (the settings file holds only the current input file).
    void EventsFairFromMarket();
    // The grids.
    void EventsKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void EventsExit();
    void ResultsExit();
    void ResultsDblClick(QPoint pos);
    // Return on a cell of the results: its graph, as a double click on it.
    void ResultsReturnPressed();
    // "Check Plan..." of the results' popup menu: the row becomes the
    // current one, and the plan-check window checks it.
    void ResultsCheckPlan(int dataRow);
    // "Check Plan..." of the graph's popup menu: the variant plotted.
    void GraphCheckPlan();
    // "Compare Plans..." of the Run menu and the results' popup menu: the
    // first rows shown (at most kCompareRows) in the comparison window.
    void ComparePlansClick();

signals:
    // The end of a run, after its results and messages have been shown.
    void runFinished();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildToolbar(QWidget* client);
    void buildInputs(QWidget* client);
    void buildSortChoices(QWidget* client);
    void buildStatusBar(QWidget* client);
    void buildMenus();
    void buildLedgerMenu();
    void FormCreate();
    bool FormCloseQuery();
    void FormActivate();
    void FormDeactivate();

    // Draws and shows the graph of the record of a cell of Results; false,
    // and nothing changes, when the cell shows no record that has a graph.
    bool showGraphOf(const QModelIndex& cell);
    // The box with Start's message, the reason beside it in the status bar
    // and the cell in editing.
    void reportBadOdds(int column, int row, const QString& message);
    // The note of an odds cell in the status bar, while the cell holds the
    // text it was given for; an empty note clears it.
    void noteOdds(int column, int row, const QString& note);
    void chooseSort(int index);
    // Checks the radio button and the Sort menu item of a choice, and only that.
    void checkSortChoice(int index);
    int checkedSortChoice() const;
    void showResults(SortKey key);
    // What the plan check of the current row reads: the variant and the
    // inputs of the run that made the table.
    PlanCheckSubject planCheckSubject() const;
    // The input texts of the graph print-out's report: the fields as they are now.
    void fillPrintFields(GraphPrintData& d) const;
    // The values of the run that made the table, for a check; none before a run.
    std::optional<CheckRun> checkRunOfResults() const;
    void createCompareWindow();
    void applyResults(const ShownResults& shown);
    void clearResults();
    // The third panel of the status bar says whether runInputsChanged().
    void watchRunInputs();
    void showRunInputsMark();
    void onRunFinished(const QString& error);
    // Puts the events of a text into the grid in place of those it holds,
    // the fields as they are; a text that is not events changes nothing and
    // is reported as coming from `source`. False when refused.
    bool takeEventsText(const std::string& text, const QString& source, const QString& refused);
    struct OddsNote {
        int column = 0, row = 0;
        QString text, note;
    } oddsNote_;
    QString programDir_;
    QString saveDir_;
    QString importDir_;  // where the last file of events came from
    InputFiles* files_ = nullptr;  // the file commands and the unsaved state
    Dialogs& dialogs_;
    PrintService& printService_;
    unsigned threads_;
    std::unique_ptr<Engine> engine_;
    RunController* run_ = nullptr;
    TForm2* graphForm_ = nullptr;
    TForm4* aboutForm_ = nullptr;
    PlanCheckWindow* checkForm_ = nullptr;
    CompareWindow* compareForm_ = nullptr;
    LedgerMenu* ledgerMenu_ = nullptr;
    QMenu* Ledger1 = nullptr;
    std::optional<PlanCheckSubject> graphSubject_;  // of the variant the graph plots
    std::optional<RunRecord> graphRun_;             // the run that made it
    bool exitConfirmed_ = false;
    std::optional<RunRecord> resultsRun_;
    bool stopRequested_ = false;  // the user stopped the run going

    // Controls, named as the window's design names them.
    QToolButton *NewBut = nullptr, *OpenBut = nullptr, *SaveBut = nullptr, *PrintBut = nullptr,
                *StartBut = nullptr, *StopBut = nullptr;
    QComboBox* FileBox = nullptr;
    NumberField *ConfEd = nullptr, *FundEd = nullptr, *MinStakeEd = nullptr, *TargetEd = nullptr;
    EventsGrid* Events = nullptr;
    QGroupBox* SortGroup = nullptr;
    QRadioButton* sortButtons_[7] = {};
    ResultsGrid* Results = nullptr;
    StatusPanels* StatusBar1 = nullptr;
    QLabel* VarCounter = nullptr;
    RunProgressView* RunProgressPanel = nullptr;  // over the third panel during a run
    QMenu *File1 = nullptr, *Edit1 = nullptr, *Sort1 = nullptr, *MenuMode = nullptr, *Run1 = nullptr,
          *Help1 = nullptr;
    QAction *MenuNew = nullptr, *MenuOpen = nullptr, *MenuSave = nullptr, *MenuPrint = nullptr,
            *MenuExit = nullptr, *MenuSaveCurrent = nullptr, *MenuImportEvents = nullptr, *MenuExport = nullptr,
            *MenuCheckPlan = nullptr;
    QAction *MenuCopyEvents = nullptr, *MenuPasteEvents = nullptr, *MenuFairFromMarket = nullptr;
    FairMethod fairMethod_ = FairMethod::Multiplicative;  // the method Fair from Market last used
    QAction *MenuRegular = nullptr, *MenuKelly = nullptr;
    QAction* ComparePlans1 = nullptr;
    QAction *Start1 = nullptr, *Stop1 = nullptr, *BexorelGuide1 = nullptr, *About1 = nullptr;
    QAction* sortItems_[7] = {};
};

}  // namespace bexorel
