// SPDX-License-Identifier: GPL-3.0-or-later
// The main window TForm1: the inputs, the run control, the results and the
// file commands of Bexorel 2.
#pragma once

#include <QMainWindow>

#include <memory>
#include <optional>
#include <string>

#include "planview/plan_check_window.h"
#include "report/graph_types.h"
#include "ui/program_dir.h"
#include "ui/run_controller.h"

class QAction;
class QActionGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolButton;

namespace bexorel {

class Dialogs;
class EventsGrid;
class PrintService;
class ResultsGrid;
class StatusPanels;
class TForm2;
class TForm4;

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
    QString defaultInputName() const { return defaultInputName_; }
    // The file the inputs were last loaded from or saved to; empty after New.
    QString currentFile() const { return currentFile_; }
    // True when the events or fields differ from what was last loaded or saved.
    bool inputsModified() const;
    // Loads a file as Open loads the one chosen: the file box shows its list
    // name when it lies in a listed folder, else its whole path. A file that
    // cannot be read loads as an empty one, and the user is told why; false then.
    bool openInputFile(const QString& path);
    TForm2& graphWindow() { return *graphForm_; }
    PlanCheckWindow& planCheckWindow() { return *checkForm_; }

    GraphPrintData currentPrintData() const override;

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
    // The grids.
    void EventsKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void EventsExit();
    void ResultsExit();
    void ResultsDblClick(QPoint pos);
    // "Check Plan..." of the results' popup menu: the row becomes the
    // current one, and the plan-check window checks it.
    void ResultsCheckPlan(int dataRow);
    // "Check Plan..." of the graph's popup menu: the variant plotted.
    void GraphCheckPlan();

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
    void FormCreate();
    bool FormCloseQuery();
    void FormActivate();
    void FormDeactivate();

    void reportBadOdds(int column, int row);
    void chooseSort(int index);
    // Checks the radio button and the Sort menu item of a choice, and only that.
    void checkSortChoice(int index);
    int checkedSortChoice() const;
    void showResults(int key);
    // What the plan check of the current row reads: the variant and the
    // inputs of the run that made the table.
    PlanCheckSubject planCheckSubject() const;
    void applyResults(const ShownResults& shown);
    void clearResults();
    void onRunFinished(const QString& error);
    void selectFileBoxItem(const QString& name);
    // Unsaved inputs.
    void watchInputs();
    QStringList shownInputTexts() const;
    void markClean(int savedColumns = -1);
    void showModified();
    bool hasUnsavedInputs();
    // Asks before unsaved inputs are dropped; false when the user keeps them.
    bool confirmDiscard();
    bool saveWithDialog();
    bool saveCurrent();
    // The count of events written, -1 when the file could not be written.
    int saveTo(const QString& path);
    // Files.
    QString resolveInputFile(const QString& name) const;
    bool isListedFolder(const QString& dir) const;
    void addFileBoxItem(const QString& name);
    QString loadFile(const QString& path);
    struct BoxState {
        QString text;
        bool item = false;
        int cursor = 0;
    };
    BoxState fileBoxState() const;
    void restoreFileBox(const BoxState& state);
    std::string decimalSeparator() const;

    QString programDir_;
    QString saveDir_;
    QString defaultInputName_;
    QString currentFile_;
    QStringList cleanTexts_;
    BoxState cleanBox_;
    Dialogs& dialogs_;
    PrintService& printService_;
    unsigned threads_;
    std::unique_ptr<Engine> engine_;
    RunController* run_ = nullptr;
    TForm2* graphForm_ = nullptr;
    TForm4* aboutForm_ = nullptr;
    PlanCheckWindow* checkForm_ = nullptr;
    std::optional<PlanCheckSubject> graphSubject_;  // of the variant the graph plots
    bool exitConfirmed_ = false;

    // Controls, named as the window's design names them.
    QToolButton *NewBut = nullptr, *OpenBut = nullptr, *SaveBut = nullptr, *PrintBut = nullptr,
                *StartBut = nullptr, *StopBut = nullptr;
    QComboBox* FileBox = nullptr;
    QLineEdit *ConfEd = nullptr, *FundEd = nullptr, *MinStakeEd = nullptr, *TargetEd = nullptr;
    EventsGrid* Events = nullptr;
    QGroupBox* SortGroup = nullptr;
    QRadioButton* sortButtons_[7] = {};
    ResultsGrid* Results = nullptr;
    StatusPanels* StatusBar1 = nullptr;
    QLabel* VarCounter = nullptr;
    QMenu *File1 = nullptr, *Sort1 = nullptr, *MenuMode = nullptr, *Run1 = nullptr,
          *Help1 = nullptr;
    QAction *MenuNew = nullptr, *MenuOpen = nullptr, *MenuSave = nullptr, *MenuPrint = nullptr,
            *MenuExit = nullptr, *MenuSaveCurrent = nullptr;
    QAction *MenuRegular = nullptr, *MenuKelly = nullptr;
    QAction *Start1 = nullptr, *Stop1 = nullptr, *BexorelGuide1 = nullptr, *About1 = nullptr;
    QAction* sortItems_[7] = {};
};

}  // namespace bexorel
