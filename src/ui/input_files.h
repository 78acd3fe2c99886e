// SPDX-License-Identifier: GPL-3.0-or-later
// The input files of the main window: the file list in FileBox, New, Open,
// Save and Save As, and the unsaved state of the inputs with the question
// before they are dropped and the title's mark.
#pragma once

#include <QObject>
#include <QString>

#include <string>

#include "document/regular_file.h"
#include "report/input_model.h"
#include "ui/program_dir.h"

class QComboBox;

namespace bexorel {

class Dialogs;
class EventsGrid;
class NumberField;
class TForm1;

// The controls that show the inputs: the four fields in the window's order
// (ConfEd, FundEd, MinStakeEd, TargetEd), the events grid and the file box.
struct InputControls {
    NumberField* fields[4] = {};
    EventsGrid* events = nullptr;
    QComboBox* fileBox = nullptr;
};

class InputFiles : public QObject {
    Q_OBJECT
public:
    // The inputs are read from and shown in the window through its
    // document() and show(); the files are listed from both folders and
    // saved into folders.saveDir.
    InputFiles(TForm1& window, const InputControls& controls, const FileFolders& folders, Dialogs& dialogs);

    // At start-up: the file of the last exit (or the default) is listed,
    // loaded and taken as the inputs last loaded.
    void start();
    // At exit: the file box's text is remembered for the next start.
    void rememberFileBox() const;

    QString defaultInputName() const { return defaultInputName_; }
    QString currentFile() const { return currentFile_; }
    // True when the events or fields differ from what was last loaded or saved.
    bool inputsModified() const;
    // What is typed in an open cell counts.
    bool hasUnsavedInputs();
    // Asks before unsaved inputs are dropped; false when the user keeps them.
    bool confirmDiscard();

    // The file commands, as the window's handlers call them.
    void fillFileList();
    void loadFileBoxItem();
    void fileBoxChanged();
    void newInputs();
    void open();
    bool openInputFile(const QString& path);
    bool saveWithDialog();
    bool saveCurrent();

    // Why a file could not be read, as the window says it after "Cannot read X: ".
    static QString readFailure(const std::string& reason);

private:
    struct BoxState {
        QString text;
        bool item = false;
        int cursor = 0;
    };

    QString resolveInputFile(const QString& name) const;
    bool isListedFolder(const QString& dir) const;
    void addFileBoxItem(const QString& name);
    void selectFileBoxItem(const QString& name);
    // Loads the file into the fields and the grid; why it could not be read
    // (readFailure), empty when it was.
    QString loadFile(const QString& path);
    void forgetCurrentFile();
    // The count of events written, -1 when the file could not be written.
    int saveTo(const QString& path);
    // Asks before the current file is written over when it has changed since
    // it was loaded or saved; false when the user cancels.
    bool mayOverwriteCurrent();
    void watchInputs();
    void markClean(int savedColumns = -1);
    void showModified();
    // What the unsaved-inputs question (`saved` false) or a save's warning
    // (true) says of the events a save does not write: those behind an empty
    // Fair cell, or from an event whose line would not read back as its two
    // odds (unwritableCell) on; empty when a save writes every event.
    QString eventsNotSaved(bool saved = false) const;
    // Why the inputs cannot be saved at all: a field whose line would move
    // every value behind it (unwritableField); empty when they can.
    QString fieldNotSaved() const;
    BoxState fileBoxState() const;
    void restoreFileBox(const BoxState& state);

    TForm1& window_;
    InputControls c_;
    FileFolders folders_;
    Dialogs& dialogs_;
    QString defaultInputName_;
    QString currentFile_;
    FileIdentity currentIdentity_;  // of currentFile_ as last loaded or saved
    InputDocument clean_;           // the inputs as last loaded or saved
    BoxState cleanBox_;
};

}  // namespace bexorel
