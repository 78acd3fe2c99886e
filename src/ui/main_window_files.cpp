// SPDX-License-Identifier: GPL-3.0-or-later
// The input files of TForm1: the file list in FileBox, loading, New, Open
// and Save, and the question before unsaved inputs are dropped.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

#include <cerrno>
#include <cstring>

#include "widgets/dialogs.h"
#include "document/file_save.h"
#include "ui/events_grid.h"
#include "ui/number_field.h"
#include "document/input_file.h"
#include "document/regular_file.h"
#include "ui/main_window.h"
#include "ui/program_dir.h"
#include "document/settings_file.h"

namespace bexorel {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

std::string localPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// The index at which a name takes its sorted place in the box's list.
int sortedPlace(const QComboBox& box, const QString& name)
{
    int i = 0;
    while (i < box.count() && QString::compare(box.itemText(i), name) < 0) ++i;
    return i;
}

bool sameDirectory(const QString& a, const QString& b)
{
    const auto canonical = [](const QString& d) {
        const QString c = QFileInfo(d).canonicalFilePath();
        return c.isEmpty() ? QDir::cleanPath(QDir(d).absolutePath()) : c;
    };
    return QString::compare(canonical(a), canonical(b), Qt::CaseInsensitive) == 0;
}

// The list's name of a file: no directory, upper-cased, whole, so that the
// item finds the file again.
QString itemName(const QString& path)
{
    return qs(upperAscii(QFileInfo(path).fileName().toStdString()));
}

constexpr int kFieldCount = 4;

QString cannotReadText(const QString& file, const QString& error)
{
    return QString("Cannot read %1: %2. It is loaded as an empty file.").arg(native(file), error);
}

}  // namespace

QString TForm1::resolveInputFile(const QString& name) const
{
    for (const QString& dir : FileFolders{programDir_, saveDir_}.listed()) {
        const QString path = findFileInDir(dir, name);
        if (!path.isEmpty()) return path;
    }
    return {};
}

bool TForm1::isListedFolder(const QString& dir) const
{
    for (const QString& listed : FileFolders{programDir_, saveDir_}.listed())
        if (sameDirectory(dir, listed)) return true;
    return false;
}

void TForm1::addFileBoxItem(const QString& name)
{
    // demo.bxr and DEMO.BXR side by side give one item.
    if (FileBox->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0) return;
    FileBox->insertItem(sortedPlace(*FileBox, name), name);
}

void TForm1::FillFileList()
{
    for (const QString& dir : FileFolders{programDir_, saveDir_}.listed()) {
        const auto entries = QDir(dir).entryInfoList({"*.BXR"}, QDir::Files, QDir::Unsorted);
        for (const QFileInfo& entry : entries) addFileBoxItem(itemName(entry.fileName()));
    }
    // The first item inserted became current by itself: only the default counts.
    FileBox->setCurrentIndex(
        FileBox->findText(defaultInputName_, Qt::MatchExactly | Qt::MatchCaseSensitive));
    if (FileBox->currentIndex() < 0) FileBox->setEditText({});
}

void TForm1::selectFileBoxItem(const QString& name)
{
    const int i = FileBox->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0) FileBox->setCurrentIndex(i);
}

QString TForm1::loadFile(const QString& path)
{
    InputValues values;  // a file that cannot be read loads as an empty one
    std::string reason;
    // A pipe or a device may never end, or wait for a writer: the reader
    // opens without waiting and reads regular files only.
    const bool opened = readInputFile(localPath(path), values, &reason, &currentIdentity_);
    QString error;
    if (!reason.empty())
        error = opened ? QString("it is not a regular file") : readFailure(reason);
    currentFile_ = QFileInfo(path).absoluteFilePath();
    show(loadedTexts(values, decimalSeparator()));
    return error;
}

InputDocument TForm1::document(bool typed) const
{
    InputTexts texts;
    texts.confidence = ConfEd->text().toStdString();
    texts.fund = FundEd->text().toStdString();
    texts.minStake = MinStakeEd->text().toStdString();
    texts.target = TargetEd->text().toStdString();
    const auto text = [&](int c, int row) {
        return (typed ? Events->typedText(c, row) : Events->cellText(c, row)).toStdString();
    };
    for (int c = 1; c <= kMaxEvents; ++c) {
        texts.fair[c] = text(c, 1);
        texts.line[c] = text(c, 2);
    }
    InputDocument doc = documentOf(texts);
    // A name typed into a column without odds counts too: it is not lost
    // without the unsaved mark.
    for (int c = 1; c <= kMaxEvents; ++c) {
        std::string name = text(c, EventsGrid::kNameRow);
        if (name.empty()) continue;
        if (doc.events.size() < static_cast<std::size_t>(c)) doc.events.resize(static_cast<std::size_t>(c));
        doc.events[static_cast<std::size_t>(c) - 1].name = std::move(name);
    }
    return doc;
}

void TForm1::show(const InputDocument& inputs)
{
    ConfEd->setShownText(qs(inputs.confidence));
    FundEd->setShownText(qs(inputs.fund));
    MinStakeEd->setShownText(qs(inputs.minStake));
    TargetEd->setShownText(qs(inputs.target));
    Events->finishEdit();
    for (std::size_t i = 0; i < inputs.events.size() && i < static_cast<std::size_t>(kMaxEvents); ++i) {
        const int column = static_cast<int>(i) + 1;
        Events->setCellText(column, 1, qs(inputs.events[i].fair));
        Events->setCellText(column, 2, qs(inputs.events[i].line));
        Events->setCellText(column, EventsGrid::kNameRow, qs(inputs.events[i].name));
    }
}

QString TForm1::readFailure(const std::string& reason)
{
    // Bounded as the runner and Import Events bound their files.
    if (reason == kInputTooLarge) return "it is larger than 1 MiB, far more than twelve events take";
    return qs(reason);
}

void TForm1::forgetCurrentFile()
{
    currentFile_.clear();
    currentIdentity_ = {};
}

void TForm1::LoadInputFile()
{
    const QString path = resolveInputFile(FileBox->currentText());
    forgetCurrentFile();
    if (path.isEmpty()) return;
    const QString error = loadFile(path);
    // A file too large to be an input file is said, as Open says it (other
    // files that cannot be read load as empty ones without a word). After
    // the change or the start-up that loaded it: at start-up the window is
    // not shown yet.
    if (error == readFailure(kInputTooLarge))
        QTimer::singleShot(0, this, [this, text = cannotReadText(path, error)] { dialogs_.warning(this, text); });
}

void TForm1::ClearEventsAndResults()
{
    Events->finishEdit();
    Events->clearEvents();
    clearResults();
    engine_->state.resultsReady = false;
    UpdateRunControls();
}

void TForm1::FileBoxChange()
{
    if (inputsModified()) {
        const BoxState wanted = fileBoxState();
        // The question is about the inputs of the name shown before the
        // change; cancelled, the box is back as it was, the cursor where the
        // change was made.
        BoxState before = cleanBox_;
        before.cursor = 0;
        while (before.cursor < before.text.size() && before.cursor < wanted.text.size() &&
               before.text[before.cursor] == wanted.text[before.cursor])
            ++before.cursor;
        restoreFileBox(before);
        if (!confirmDiscard()) return;
        restoreFileBox(wanted);
    }
    ClearEventsAndResults();
    LoadInputFile();
    markClean();
}

void TForm1::NewButtonClick()
{
    if (!confirmDiscard()) return;
    ClearEventsAndResults();
    FileBox->setCurrentIndex(-1);
    FileBox->setEditText({});
    forgetCurrentFile();
    markClean();
}

void TForm1::OpenButClick()
{
    if (!confirmDiscard()) return;
    const QString path = dialogs_.openFileName(this, programDir_, defaultInputName_);
    if (path.isEmpty()) return;
    openInputFile(path);
}

bool TForm1::openInputFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isDir()) {
        dialogs_.warning(this, QString("Cannot open %1: %2.")
                                   .arg(native(path), info.isDir() ? "it is a folder"
                                                                   : "there is no such file"));
        return false;
    }
    ClearEventsAndResults();
    const QString file = info.absoluteFilePath();
    const QString name = itemName(file);
    if (isListedFolder(info.absolutePath()) && QFileInfo(resolveInputFile(name)) == info) {
        // A file added since start-up takes its place in the list.
        addFileBoxItem(name);
        selectFileBoxItem(name);
    } else {
        // Read where it is. The list's name would load another file (a copy
        // of that name in the user's folder, another spelling) or none: the
        // box names it in full, so that its text loads this file again.
        FileBox->setCurrentIndex(-1);
        FileBox->setEditText(native(file));
    }
    const QString error = loadFile(file);
    markClean();
    if (error.isEmpty()) return true;
    dialogs_.warning(this, cannotReadText(file, error));
    return false;
}

void TForm1::SaveButClick() { saveWithDialog(); }

void TForm1::MenuSaveCurrentClick() { saveCurrent(); }

bool TForm1::saveCurrent()
{
    // Without a file, or beside a program that cannot be written, Save shows
    // where the file goes.
    if (currentFile_.isEmpty() || !canWriteIn(QFileInfo(currentFile_).absolutePath()))
        return saveWithDialog();
    if (!mayOverwriteCurrent()) return false;
    const int saved = saveTo(currentFile_);
    if (saved < 0) return false;
    markClean(saved);
    return true;
}

int TForm1::saveTo(const QString& path)
{
    Events->commitEdit();
    const InputDocument doc = savedPart(document());
    if (const QString field = fieldNotSaved(); !field.isEmpty()) {
        dialogs_.warning(this, QString("Cannot save %1.\n\n%2").arg(native(path), field));
        return -1;
    }
    std::string error;
    FileIdentity saved;
    if (!writeFileAtomically(localPath(path), writeInputFile(doc), error, &saved)) {
        QString text = QString("Cannot save %1: %2").arg(native(path), qs(error));
        // Beside a program that cannot be written, say where saving works.
        if (!sameDirectory(QFileInfo(path).absolutePath(), saveDir_))
            text += QString("\n\nInput files can be saved in %1.").arg(native(saveDir_));
        dialogs_.warning(this, text);
        return -1;
    }
    currentFile_ = QFileInfo(path).absoluteFilePath();
    currentIdentity_ = saved;
    const std::size_t written = firstUnwritable(doc);
    if (written < doc.events.size())
        dialogs_.warning(this, eventsNotSaved(true) +
                                   "\n\nEach Fair and Line cell is saved as one value: a cell that is empty, "
                                   "holds only blanks or holds two values would load back as other odds, and "
                                   "an empty one would take the next event's Fair odds as its Line odds.");
    return static_cast<int>(written);
}

bool TForm1::mayOverwriteCurrent()
{
    // Another window, another program or a copy made meanwhile: what is in
    // the file now would be lost without a word. What is not a regular file
    // is not replaced at all: the save says why.
    const FileIdentity now = fileIdentity(localPath(currentFile_));
    if (!now.regular || now == currentIdentity_) return true;
    return dialogs_.askOverwrite(
        this, QString("%1 has changed since it was loaded or saved.").arg(native(currentFile_)),
        "Overwrite it with the inputs shown here, or cancel and keep it?");
}

bool TForm1::saveWithDialog()
{
    Events->commitEdit();
    const QString path = dialogs_.saveFileName(this, saveDir_, FileBox->currentText());
    if (path.isEmpty()) return false;
    const int saved = saveTo(path);
    if (saved < 0) return false;

    const QString name = itemName(path);
    if (isListedFolder(QFileInfo(path).absolutePath())) {
        addFileBoxItem(name);
        selectFileBoxItem(name);
    } else {
        FileBox->setCurrentIndex(-1);
        FileBox->setEditText(name);
    }
    markClean(saved);
    return true;
}

// The unsaved state: the inputs as they were last loaded or saved, against
// the inputs on show.

void TForm1::markClean(int savedColumns)
{
    clean_ = document();
    // A save writes the events up to the first empty Fair cell, or up to
    // the first whose line would not read back: the ones behind are not in
    // the file.
    if (savedColumns >= 0 && clean_.events.size() > static_cast<std::size_t>(savedColumns))
        clean_.events.resize(static_cast<std::size_t>(savedColumns));
    cleanBox_ = fileBoxState();
    showModified();
}

// What is being typed in a cell counts before it is stored.
bool TForm1::inputsModified() const { return document(true) != clean_; }

void TForm1::showModified() { setWindowModified(inputsModified()); }

void TForm1::watchInputs()
{
    for (QLineEdit* field : {ConfEd, FundEd, MinStakeEd, TargetEd})
        connect(field, &QLineEdit::textChanged, this, &TForm1::showModified);
    connect(Events, &QTableWidget::itemChanged, this, &TForm1::showModified);
    connect(Events, &EventsGrid::typedTextChanged, this, &TForm1::showModified);
    dialogs_.setPlaces(FileFolders{programDir_, saveDir_}.listed());
    markClean();
}

bool TForm1::hasUnsavedInputs()
{
    Events->commitEdit();  // what is typed in an open cell counts
    return inputsModified();
}

bool TForm1::confirmDiscard()
{
    if (!hasUnsavedInputs()) return true;
    const QString name = FileBox->currentText();
    const QString text = name.isEmpty() ? QString("Save the changes to the inputs?")
                                        : QString("Save the changes to %1?").arg(name);
    QString detail = "The events or fields differ from what was last loaded or saved.";
    for (const QString& note : {fieldNotSaved(), eventsNotSaved()})
        if (!note.isEmpty()) detail += "\n\n" + note;
    switch (dialogs_.askUnsaved(this, text, detail)) {
    case Dialogs::Unsaved::Save: return saveCurrent();
    case Dialogs::Unsaved::Discard: return true;
    case Dialogs::Unsaved::Cancel: break;
    }
    return false;
}

QString TForm1::eventsNotSaved(bool saved) const
{
    // A save writes the events up to the first empty Fair cell, and of
    // those the ones before the first that would not read back.
    const InputDocument doc = savedPart(document());
    int end = static_cast<int>(doc.events.size()) + 1;
    const std::size_t written = firstUnwritable(doc);
    QString cell;
    if (written < doc.events.size()) {
        end = static_cast<int>(written) + 1;
        const UnwritableCell bad = *unwritableCell(doc.events[written]);
        const QChar letter(eventLetter(end));
        cell = QString(bad.state) == "is empty"
                   ? QString("The empty %1 cell of %2").arg(bad.cell).arg(letter)
                   : QString("The %1 cell of %2, which %3,").arg(bad.cell).arg(letter).arg(bad.state);
    } else {
        cell = QString("The empty Fair cell of %1").arg(QChar(eventLetter(end)));
    }
    QStringList lost;
    for (int c = end; c <= kMaxEvents; ++c)
        if (!Events->cellText(c, 1).isEmpty() || !Events->cellText(c, 2).isEmpty() ||
            !Events->cellText(c, EventsGrid::kNameRow).isEmpty())
            lost << QString(QChar(eventLetter(c)));
    if (lost.isEmpty()) return {};
    const QString last = lost.takeLast();
    const QString letters = lost.isEmpty() ? last : lost.join(", ") + " and " + last;
    return QString("%1 ends the events that are saved: the odds of %2 %3.")
        .arg(cell, letters, saved ? "are not saved" : "will not be saved");
}

QString TForm1::fieldNotSaved() const
{
    const auto bad = unwritableField(document());
    if (!bad) return {};
    const QLineEdit* fields[kFieldCount] = {ConfEd, FundEd, MinStakeEd, TargetEd};
    return QString("The %1 field %2: the inputs cannot be saved until it holds a value. Each field is "
                   "saved as a line of one value, and a line without one would move every value behind it "
                   "up one line when the file is loaded.")
        .arg(fields[bad->index]->toolTip(), bad->state);
}

TForm1::BoxState TForm1::fileBoxState() const
{
    const int i = FileBox->currentIndex();
    return {FileBox->currentText(), i >= 0 && FileBox->itemText(i) == FileBox->currentText(),
            FileBox->lineEdit()->cursorPosition()};
}

void TForm1::restoreFileBox(const BoxState& state)
{
    const int i = state.item
                      ? FileBox->findText(state.text, Qt::MatchExactly | Qt::MatchCaseSensitive)
                      : -1;
    FileBox->setCurrentIndex(i);
    FileBox->setEditText(state.text);  // also over a typed text beside the same item
    FileBox->lineEdit()->setCursorPosition(state.cursor);
}

}  // namespace bexorel
