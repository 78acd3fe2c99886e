// SPDX-License-Identifier: GPL-3.0-or-later
// The main window TForm1: the inputs, the run control, the results and the
// file commands of Bexorel 2.
#pragma once

#include <QMainWindow>

#include <memory>
#include <string>

#include "report/graph_types.h"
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
    ~TForm1() override;

    Engine& engine() { return *engine_; }
    bool runInProgress() const { return run_->isActive(); }
    QString programDir() const { return programDir_; }
    QString defaultInputName() const { return defaultInputName_; }
    TForm2& graphWindow() { return *graphForm_; }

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
    // The grids.
    void EventsKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void EventsExit();
    void ResultsExit();
    void ResultsDblClick(QPoint pos);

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
    void applyResults(const ShownResults& shown);
    void clearResults();
    void onRunFinished(const QString& error);
    void selectFileBoxItem(const QString& name);
    std::string decimalSeparator() const;

    QString programDir_;
    QString defaultInputName_;
    Dialogs& dialogs_;
    PrintService& printService_;
    unsigned threads_;
    std::unique_ptr<Engine> engine_;
    RunController* run_ = nullptr;
    TForm2* graphForm_ = nullptr;
    TForm4* aboutForm_ = nullptr;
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
            *MenuExit = nullptr;
    QAction *MenuRegular = nullptr, *MenuKelly = nullptr;
    QAction *Start1 = nullptr, *Stop1 = nullptr, *BexorelGuide1 = nullptr, *About1 = nullptr;
    QAction* sortItems_[7] = {};
};

}  // namespace bexorel
