// SPDX-License-Identifier: GPL-3.0-or-later
// The controls and menus of TForm1, placed at their design positions in a
// fixed client area of 730 by 410 pixels under the menu bar.
#include <QActionGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QToolButton>

#include "ui/events_grid.h"
#include "ui/number_field.h"
#include "ui/main_window.h"
#include "ui/results_grid.h"
#include "ui/sort_choices.h"
#include "ui/run_progress_view.h"
#include "ui/status_bar.h"

namespace bexorel {

namespace {

// The panel owns the button, so no caller deletes it. Only x varies: at 30 pixels wide, buttons
// placed at 7, 37, 67, 97 and 127 touch without overlapping.
QToolButton* toolButton(QWidget* panel, const char* name, const char* icon, const char* hint, int x)
{
    auto* b = new QToolButton(panel);
    b->setObjectName(name);
    b->setIcon(QIcon(QString(":/icons/") + icon));
    b->setIconSize(QSize(24, 24));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);  // tool buttons leave the focus where it is
    b->setToolTip(hint);
    b->setGeometry(x, 0, 30, 30);
    return b;
}

// Only width and y differ between fields. The x positions are fixed in buildInputs, 14 for the
// label and 64 for the edit.
struct FieldLayout {
    const char* label;
    const char* name;
    const char* hint;
    const char* text;
    int width;
    int y;
};

// The order is a contract: buildInputs pairs row i with entry i of its own pointer array and of
// kFieldLabelNames, so a row moved here alone would put the wrong caption on a field.
constexpr FieldLayout kFields[4] = {
    {"Conf P", "ConfEd", "Confidence probability", "0,95", 37, 67},
    {"Fund", "FundEd", "Available fund", "10,00", 61, 100},
    {"Min stk", "MinStakeEd", "Minimum stake", "5,00", 37, 132},
    {"Target", "TargetEd", "Target fund", "10000", 61, 165},
};
constexpr const char* kFieldLabelNames[4] = {"ConfLabel", "FundLabel", "MinStakeLabel",
                                             "TargetLabel"};

}  // namespace

void TForm1::buildToolbar(QWidget* client)
{
    auto* panel = new QFrame(client);
    panel->setObjectName("ToolPanel");
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setGeometry(0, 0, 730, 30);
    NewBut = toolButton(panel, "NewBut", "new.svg", "New", 7);
    OpenBut = toolButton(panel, "OpenBut", "open.svg", "Open Input File", 37);
    SaveBut = toolButton(panel, "SaveBut", "save.svg", "Save Input File", 67);
    PrintBut = toolButton(panel, "PrintBut", "print.svg", "Print Form", 97);
    // Start lies over Stop and is hidden during a run.
    StopBut = toolButton(panel, "StopBut", "stop.svg", "Stop", 127);
    // Start is created after Stop because a later sibling is stacked on top. Hiding Start in
    // UpdateRunControls is then enough to uncover Stop at the same place.
    StartBut = toolButton(panel, "StartBut", "start.svg", "Start", 127);
    StopBut->setEnabled(false);
    connect(NewBut, &QToolButton::clicked, this, &TForm1::NewButtonClick);
    connect(OpenBut, &QToolButton::clicked, this, &TForm1::OpenButClick);
    connect(SaveBut, &QToolButton::clicked, this, &TForm1::SaveButClick);
    connect(PrintBut, &QToolButton::clicked, this, &TForm1::PrintButClick);
    connect(StartBut, &QToolButton::clicked, this, &TForm1::StartButtonClick);
    connect(StopBut, &QToolButton::clicked, this, &TForm1::StopButClick);

    FileBox = new QComboBox(panel);
    FileBox->setObjectName("FileBox");
    // This comes before the calls below that need the line edit: lineEdit() returns null on a box
    // that is not editable.
    FileBox->setEditable(true);
    // Enter must not add the typed text to the list, which gets its names through addFileBoxItem
    // in sorted order.
    FileBox->setInsertPolicy(QComboBox::NoInsert);
    FileBox->setCompleter(nullptr);  // the typed text is the file name, as typed
    FileBox->setFocusPolicy(Qt::ClickFocus);
    FileBox->setToolTip("Input File");
    FileBox->setGeometry(157, 3, 145, 24);
    // Both signals come from the user's actions only. Code that calls setCurrentIndex or
    // setEditText, as restoreFileBox does, therefore does not start FileBoxChange again from
    // within itself.
    connect(FileBox, &QComboBox::activated, this, &TForm1::FileBoxChange);
    // This fires at each keystroke, so a file loads as soon as the typed name resolves; until then
    // the events stay cleared and there is no current file.
    connect(FileBox->lineEdit(), &QLineEdit::textEdited, this, &TForm1::FileBoxChange);
}

void TForm1::buildInputs(QWidget* client)
{
    Events = new EventsGrid(client);
    // Three rows of 25 pixels under the letters: Fair, Line and Name, above
    // the sort choices.
    Events->setGeometry(150, 67, 563, 103);
    connect(Events, &EventsGrid::keyDown, this, &TForm1::EventsKeyDown);
    connect(Events, &EventsGrid::exited, this, &TForm1::EventsExit);
    connect(Events, &EventsGrid::pasteRequested, this, &TForm1::EventsPaste);
    connect(Events, &EventsGrid::copyRequested, this, &TForm1::EventsCopy);
    connect(Events, &EventsGrid::fairRequested, this, &TForm1::EventsFairFromMarket);

    NumberField** fields[4] = {&ConfEd, &FundEd, &MinStakeEd, &TargetEd};
    QWidget* previous = Events;
    for (int i = 0; i < 4; ++i) {
        const FieldLayout& f = kFields[i];
        auto* label = new QLabel(f.label, client);
        label->setObjectName(kFieldLabelNames[i]);
        label->setGeometry(14, f.y + 4, 48, 13);
        auto* edit = new NumberField(f.text, client);
        edit->setObjectName(f.name);
        edit->setToolTip(f.hint);
        edit->setGeometry(64, f.y, f.width, 21);
        setTabOrder(previous, edit);
        previous = edit;
        *fields[i] = edit;
    }

    Results = new ResultsGrid(client);
    Results->setGeometry(16, 219, 697, 153);
    setTabOrder(previous, Results);
    connect(Results, &ResultsGrid::exited, this, &TForm1::ResultsExit);
    connect(Results, &ResultsGrid::doubleClickedAt, this, &TForm1::ResultsDblClick);
    connect(Results, &ResultsGrid::returnPressed, this, &TForm1::ResultsReturnPressed);
}

void TForm1::buildSortChoices(QWidget* client)
{
    SortGroup = new QGroupBox("Sort", client);
    SortGroup->setObjectName("SortGroup");
    SortGroup->setGeometry(150, 176, 317, 36);
    // The caption sits on the frame's top line, as in a classic group box.
    SortGroup->setStyleSheet(
        "QGroupBox#SortGroup { border: 1px solid palette(mid); margin-top: 6px; }"
        "QGroupBox#SortGroup::title { subcontrol-origin: margin; left: 7px; padding: 0 2px; }");
    for (int i = 0; i < 7; ++i) {
        // The index i is shared by kSortChoices, sortButtons_ and sortItems_, and is what
        // chooseSort receives, so the button and the menu item of one choice must keep the same
        // index.
        const SortChoice& s = kSortChoices[i];
        auto* b = new QRadioButton(SortGroup);
        b->setObjectName(s.button);
        b->setToolTip(s.hint);
        // The button is a child of the group, so the client coordinates are reduced by the group's
        // origin (150, 176). The y of 191 becomes 15 inside the frame.
        b->setGeometry(s.x - 150, 191 - 176, 17, 17);
        // The clicked signal, unlike toggled, stays silent on setChecked, so checking a button
        // from code does not sort.
        connect(b, &QRadioButton::clicked, this, [this, i] { chooseSort(i); });
        sortButtons_[i] = b;
    }
    sortButtons_[kRoundSort]->setChecked(true);
}

void TForm1::buildStatusBar(QWidget* client)
{
    // A third panel says when the inputs differ from those of the results.
    StatusBar1 = new StatusPanels({110, 190, 50}, client);
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setGeometry(0, 386, 730, 24);
    StatusBar1->setPanelText(0, " Mode: Regular");
    StatusBar1->setPanelText(1, " Computed variants:");
    // The counter is a child of the client, not of the bar, so its position is in client
    // coordinates: y 393 to 408 lies within the bar's 386 to 410. It has to stay raised or the bar
    // would cover it.
    VarCounter = new QLabel(client);
    VarCounter->setObjectName("VarCounter");
    VarCounter->setGeometry(236, 393, 53, 15);
    VarCounter->raise();
    // The share done and the time left lie over the third panel during a
    // run, when that panel has nothing to say.
    RunProgressPanel = new RunProgressView(StatusBar1);
    // These coordinates are relative to the bar, unlike the counter's. The view ends at 302 + 424
    // = 726, inside the bar's width of 730.
    RunProgressPanel->setGeometry(302, 3, 424, 20);
}

void TForm1::buildMenus()
{
    auto item = [this](QMenu* menu, const char* name, const char* caption, auto slot,
                       const QKeySequence& key = {}) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenuBar* bar = menuBar();

    File1 = bar->addMenu("&File");
    File1->setObjectName("File1");
    MenuNew = item(File1, "MenuNew", "&New", &TForm1::NewButtonClick, QKeySequence("Ctrl+N"));
    MenuOpen = item(File1, "MenuOpen", "&Open...", &TForm1::OpenButClick, QKeySequence("Ctrl+O"));
    MenuSave = item(File1, "MenuSave", "&Save...", &TForm1::SaveButClick, QKeySequence("Ctrl+S"));
    MenuPrint = item(File1, "MenuPrint", "&Print Form...", &TForm1::PrintButClick,
                     QKeySequence("Ctrl+P"));
    MenuSaveCurrent = item(File1, "MenuSaveCurrent", "Save to &Current File",
                           &TForm1::MenuSaveCurrentClick);
    File1->addSeparator();
    MenuImportEvents = item(File1, "MenuImportEvents", "&Import Events...", &TForm1::MenuImportEventsClick);
    // What the results' popup menu offers, where a user looks first.
    MenuExport = item(File1, "MenuExport", "&Export Results...", [this] { Results->exportAction()->trigger(); });
    File1->addSeparator();
    MenuExit = item(File1, "MenuExit", "E&xit", &TForm1::MenuExitClick, QKeySequence("Ctrl+X"));

    // Ctrl+C and Ctrl+V stay the fields' and the cells' own: the grid's
    // Ctrl+V pastes events where no cell is being edited.
    Edit1 = bar->addMenu("&Edit");
    Edit1->setObjectName("Edit1");
    MenuCopyEvents = item(Edit1, "MenuCopyEvents", "&Copy Events", &TForm1::EventsCopy,
                          QKeySequence("Ctrl+Shift+C"));
    MenuPasteEvents = item(Edit1, "MenuPasteEvents", "&Paste Events", &TForm1::EventsPaste,
                           QKeySequence("Ctrl+Shift+V"));
    Edit1->addSeparator();
    MenuFairFromMarket = item(Edit1, "MenuFairFromMarket", "&Fair from Market...", &TForm1::EventsFairFromMarket,
                              QKeySequence(kFairFromMarketKey));

    Sort1 = bar->addMenu("&Sort");
    Sort1->setObjectName("Sort1");
    auto* sortGroup = new QActionGroup(this);
    for (int i = 0; i < 7; ++i) {
        QAction* a = Sort1->addAction(kSortChoices[i].caption);
        a->setObjectName(kSortChoices[i].item);
        a->setCheckable(true);
        sortGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] { chooseSort(i); });
        sortItems_[i] = a;
    }
    sortItems_[kRoundSort]->setChecked(true);
    Sort1->menuAction()->setEnabled(false);

    MenuMode = bar->addMenu("&Mode");
    MenuMode->setObjectName("MenuMode");
    auto* modeGroup = new QActionGroup(this);
    MenuRegular = item(MenuMode, "MenuRegular", "&Regular", &TForm1::MenuRegularClick);
    MenuKelly = item(MenuMode, "MenuKelly", "&Kelly", &TForm1::MenuKellyClick);
    for (QAction* a : {MenuRegular, MenuKelly}) {
        a->setCheckable(true);
        modeGroup->addAction(a);
    }
    MenuRegular->setChecked(true);

    Run1 = bar->addMenu("&Run");
    Run1->setObjectName("Run1");
    Start1 = item(Run1, "Start1", "Start", &TForm1::StartButtonClick, QKeySequence(Qt::Key_F9));
    Stop1 = item(Run1, "Stop1", "Stop", &TForm1::StopButClick, QKeySequence(Qt::Key_F10));
    Stop1->setEnabled(false);
    Run1->addSeparator();
    MenuCheckPlan = item(Run1, "MenuCheckPlan", "Check &Plan...",
                         [this] { ResultsCheckPlan(Results->currentDataRow()); });
    // Export and Check Plan only where there is a result to act on.
    connect(File1, &QMenu::aboutToShow, this,
            [this] { MenuExport->setEnabled(File1->menuAction()->isEnabled() && Results->exportAction()->isEnabled()); });
    connect(Run1, &QMenu::aboutToShow, this, [this] {
        MenuCheckPlan->setEnabled(!runInProgress() && Results->shownRecord(Results->currentDataRow()));
    });
    ComparePlans1 = item(Run1, "ComparePlans1", "&Compare Plans...", &TForm1::ComparePlansClick);

    buildLedgerMenu();

    Help1 = bar->addMenu("&Help");
    Help1->setObjectName("Help1");
    BexorelGuide1 = item(Help1, "BexorelGuide1", "Bexorel Guide", &TForm1::HelpButClick,
                         QKeySequence(Qt::Key_F1));
    About1 = item(Help1, "About1", "&About...", &TForm1::About1Click);
}

}  // namespace bexorel
