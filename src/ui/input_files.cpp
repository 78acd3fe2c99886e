// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/input_files.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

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

QString cannotReadText(const QString& file, const QString& error)
{
    return QString("Cannot read %1: %2. It is loaded as an empty file.").arg(native(file), error);
}

}  // namespace

InputFiles::InputFiles(TForm1& window, const InputControls& controls, const FileFolders& folders, Dialogs& dialogs)
    : QObject(&window), window_(window), c_(controls), folders_(folders), dialogs_(dialogs),
      defaultInputName_(kDefaultInputName)
{
}

void InputFiles::start()
{
    // The settings file of the last exit, else the one beside the program.
    // Read without waiting, and only when it is a regular file: a FIFO of
    // that name must not keep the window from appearing.
    QString remembered;
    const QString ini = resolveInputFile(kSettingsFileName);
    std::string bytes, reason;
    if (!ini.isEmpty() && readRegularFile(localPath(ini), 1024, bytes, reason))
        remembered = qs(settingsLine(bytes));
    // A file opened from another folder is remembered with its whole path;
    // no item of the list is that name, so the default input file is loaded.
    const bool bareName = QFileInfo(remembered).fileName() == remembered;
    if (bareName && !resolveInputFile(remembered).isEmpty())
        defaultInputName_ = qs(upperAscii(remembered.toStdString()));
    fillFileList();
    loadFileBoxItem();
    watchInputs();
}

void InputFiles::rememberFileBox() const
{
    std::string error;
    writeFileAtomically(localPath(QDir(folders_.saveDir).filePath(kSettingsFileName)),
                        settingsBytes(c_.fileBox->currentText().toStdString()), error);
}

QString InputFiles::resolveInputFile(const QString& name) const
{
    for (const QString& dir : folders_.listed()) {
        const QString path = findFileInDir(dir, name);
        if (!path.isEmpty()) return path;
    }
    return {};
}

bool InputFiles::isListedFolder(const QString& dir) const
{
    for (const QString& listed : folders_.listed())
        if (sameDirectory(dir, listed)) return true;
    return false;
}

void InputFiles::addFileBoxItem(const QString& name)
{
    // demo.bxr and DEMO.BXR side by side give one item.
    if (c_.fileBox->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0) return;
    c_.fileBox->insertItem(sortedPlace(*c_.fileBox, name), name);
}

void InputFiles::fillFileList()
{
    for (const QString& dir : folders_.listed()) {
        const auto entries = QDir(dir).entryInfoList({"*.BXR"}, QDir::Files, QDir::Unsorted);
        for (const QFileInfo& entry : entries) addFileBoxItem(itemName(entry.fileName()));
    }
    // The first item inserted became current by itself: only the default counts.
    c_.fileBox->setCurrentIndex(
        c_.fileBox->findText(defaultInputName_, Qt::MatchExactly | Qt::MatchCaseSensitive));
    if (c_.fileBox->currentIndex() < 0) c_.fileBox->setEditText({});
}

void InputFiles::selectFileBoxItem(const QString& name)
{
    const int i = c_.fileBox->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0) c_.fileBox->setCurrentIndex(i);
}

QString InputFiles::loadFile(const QString& path)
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
    window_.show(loadedTexts(values, window_.decimalSeparator()));
    return error;
}

QString InputFiles::readFailure(const std::string& reason)
{
    // Bounded as the runner and Import Events bound their files.
    if (reason == kInputTooLarge) return "it is larger than 1 MiB, far more than twelve events take";
    return qs(reason);
}

void InputFiles::forgetCurrentFile()
{
    currentFile_.clear();
    currentIdentity_ = {};
}

void InputFiles::loadFileBoxItem()
{
    const QString path = resolveInputFile(c_.fileBox->currentText());
    forgetCurrentFile();
    if (path.isEmpty()) return;
    const QString error = loadFile(path);
    // A file too large to be an input file is said, as Open says it (other
    // files that cannot be read load as empty ones without a word). After
    // the change or the start-up that loaded it: at start-up the window is
    // not shown yet.
    if (error == readFailure(kInputTooLarge))
        QTimer::singleShot(0, this, [this, text = cannotReadText(path, error)] { dialogs_.warning(&window_, text); });
}

void InputFiles::fileBoxChanged()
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
    window_.ClearEventsAndResults();
    loadFileBoxItem();
    markClean();
}

void InputFiles::newInputs()
{
    if (!confirmDiscard()) return;
    window_.ClearEventsAndResults();
    c_.fileBox->setCurrentIndex(-1);
    c_.fileBox->setEditText({});
    forgetCurrentFile();
    markClean();
}

void InputFiles::open()
{
    if (!confirmDiscard()) return;
    const QString path = dialogs_.openFileName(&window_, folders_.programDir, defaultInputName_);
    if (path.isEmpty()) return;
    openInputFile(path);
}

bool InputFiles::openInputFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isDir()) {
        dialogs_.warning(&window_, QString("Cannot open %1: %2.")
                                   .arg(native(path), info.isDir() ? "it is a folder"
                                                                   : "there is no such file"));
        return false;
    }
    window_.ClearEventsAndResults();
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
        c_.fileBox->setCurrentIndex(-1);
        c_.fileBox->setEditText(native(file));
    }
    const QString error = loadFile(file);
    markClean();
    if (error.isEmpty()) return true;
    dialogs_.warning(&window_, cannotReadText(file, error));
    return false;
}

bool InputFiles::saveCurrent()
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

int InputFiles::saveTo(const QString& path)
{
    c_.events->commitEdit();
    const InputDocument doc = savedPart(window_.document());
    if (const QString field = fieldNotSaved(); !field.isEmpty()) {
        dialogs_.warning(&window_, QString("Cannot save %1.\n\n%2").arg(native(path), field));
        return -1;
    }
    std::string error;
    FileIdentity saved;
    if (!writeFileAtomically(localPath(path), writeInputFile(doc), error, &saved)) {
        QString text = QString("Cannot save %1: %2").arg(native(path), qs(error));
        // Beside a program that cannot be written, say where saving works.
        if (!sameDirectory(QFileInfo(path).absolutePath(), folders_.saveDir))
            text += QString("\n\nInput files can be saved in %1.").arg(native(folders_.saveDir));
        dialogs_.warning(&window_, text);
        return -1;
    }
    currentFile_ = QFileInfo(path).absoluteFilePath();
    currentIdentity_ = saved;
    const std::size_t written = firstUnwritable(doc);
    if (written < doc.events.size())
        dialogs_.warning(&window_, eventsNotSaved(true) +
                                   "\n\nEach Fair and Line cell is saved as one value: a cell that is empty, "
                                   "holds only blanks, holds two values or has a sign but is not American odds "
                                   "would load back as other odds, and "
                                   "an empty one would take the next event's Fair odds as its Line odds.");
    return static_cast<int>(written);
}

bool InputFiles::mayOverwriteCurrent()
{
    // Another window, another program or a copy made meanwhile: what is in
    // the file now would be lost without a word. What is not a regular file
    // is not replaced at all: the save says why.
    const FileIdentity now = fileIdentity(localPath(currentFile_));
    if (!now.regular || now == currentIdentity_) return true;
    return dialogs_.askOverwrite(
        &window_, QString("%1 has changed since it was loaded or saved.").arg(native(currentFile_)),
        "Overwrite it with the inputs shown here, or cancel and keep it?");
}

bool InputFiles::saveWithDialog()
{
    c_.events->commitEdit();
    const QString path = dialogs_.saveFileName(&window_, folders_.saveDir, c_.fileBox->currentText());
    if (path.isEmpty()) return false;
    const int saved = saveTo(path);
    if (saved < 0) return false;

    const QString name = itemName(path);
    if (isListedFolder(QFileInfo(path).absolutePath())) {
        addFileBoxItem(name);
        selectFileBoxItem(name);
    } else {
        c_.fileBox->setCurrentIndex(-1);
        c_.fileBox->setEditText(name);
    }
    markClean(saved);
    return true;
}

// The unsaved state: the inputs as they were last loaded or saved, against
// the inputs on show.

void InputFiles::markClean(int savedColumns)
{
    clean_ = window_.document();
    // A save writes the events up to the first empty Fair cell, or up to
    // the first whose line would not read back: the ones behind are not in
    // the file.
    if (savedColumns >= 0 && clean_.events.size() > static_cast<std::size_t>(savedColumns))
        clean_.events.resize(static_cast<std::size_t>(savedColumns));
    cleanBox_ = fileBoxState();
    showModified();
}

// What is being typed in a cell counts before it is stored.
bool InputFiles::inputsModified() const { return window_.document(true) != clean_; }

void InputFiles::showModified() { window_.setWindowModified(inputsModified()); }

void InputFiles::watchInputs()
{
    for (QLineEdit* field : c_.fields) connect(field, &QLineEdit::textChanged, this, &InputFiles::showModified);
    connect(c_.events, &QTableWidget::itemChanged, this, &InputFiles::showModified);
    connect(c_.events, &EventsGrid::typedTextChanged, this, &InputFiles::showModified);
    dialogs_.setPlaces(folders_.listed());
    markClean();
}

bool InputFiles::hasUnsavedInputs()
{
    c_.events->commitEdit();  // what is typed in an open cell counts
    return inputsModified();
}

bool InputFiles::confirmDiscard()
{
    if (!hasUnsavedInputs()) return true;
    const QString name = c_.fileBox->currentText();
    const QString text = name.isEmpty() ? QString("Save the changes to the inputs?")
                                        : QString("Save the changes to %1?").arg(name);
    QString detail = "The events or fields differ from what was last loaded or saved.";
    for (const QString& note : {fieldNotSaved(), eventsNotSaved()})
        if (!note.isEmpty()) detail += "\n\n" + note;
    switch (dialogs_.askUnsaved(&window_, text, detail)) {
    case Dialogs::Unsaved::Save: return saveCurrent();
    case Dialogs::Unsaved::Discard: return true;
    case Dialogs::Unsaved::Cancel: break;
    }
    return false;
}

QString InputFiles::eventsNotSaved(bool saved) const
{
    // A save writes the events up to the first empty Fair cell, and of
    // those the ones before the first that would not read back.
    const InputDocument doc = savedPart(window_.document());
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
        if (!c_.events->cellText(c, 1).isEmpty() || !c_.events->cellText(c, 2).isEmpty() ||
            !c_.events->cellText(c, EventsGrid::kNameRow).isEmpty())
            lost << QString(QChar(eventLetter(c)));
    if (lost.isEmpty()) return {};
    const QString last = lost.takeLast();
    const QString letters = lost.isEmpty() ? last : lost.join(", ") + " and " + last;
    return QString("%1 ends the events that are saved: the odds of %2 %3.")
        .arg(cell, letters, saved ? "are not saved" : "will not be saved");
}

QString InputFiles::fieldNotSaved() const
{
    const auto bad = unwritableField(window_.document());
    if (!bad) return {};
    return QString("The %1 field %2: the inputs cannot be saved until it holds a value. Each field is "
                   "saved as a line of one value, and a line without one would move every value behind it "
                   "up one line when the file is loaded.")
        .arg(c_.fields[bad->index]->toolTip(), bad->state);
}

InputFiles::BoxState InputFiles::fileBoxState() const
{
    const int i = c_.fileBox->currentIndex();
    return {c_.fileBox->currentText(), i >= 0 && c_.fileBox->itemText(i) == c_.fileBox->currentText(),
            c_.fileBox->lineEdit()->cursorPosition()};
}

void InputFiles::restoreFileBox(const BoxState& state)
{
    const int i = state.item
                      ? c_.fileBox->findText(state.text, Qt::MatchExactly | Qt::MatchCaseSensitive)
                      : -1;
    c_.fileBox->setCurrentIndex(i);
    c_.fileBox->setEditText(state.text);  // also over a typed text beside the same item
    c_.fileBox->lineEdit()->setCursorPosition(state.cursor);
}

}  // namespace bexorel
