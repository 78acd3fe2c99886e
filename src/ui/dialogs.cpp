// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace bexorel {

namespace {

// Puts the program's questions, warnings, file choices and beep on the screen through Qt. Opening
// and saving share one routine, which gets the accept mode and the dialog's object name from its
// caller and hands back a single path. The calls that show a box return only after it is closed.
constexpr const char* kInputFilter = "Bexorel Files (*.bxr)";

QString runFileDialog(QWidget* parent, QFileDialog::AcceptMode mode, const char* name,
                      const QString& dir, const QString& fileName)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(name);
    dialog.setAcceptMode(mode);
    // Opening takes a file that exists, while saving must also accept a name that is still new.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setNameFilter(kInputFilter);
    // Added to a typed name that has no extension.
    dialog.setDefaultSuffix("bxr");
    dialog.setDirectory(dir);
    dialog.selectFile(fileName);
    // Cancelling gives an empty string, which callers must check before they use the path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

}  // namespace

bool QtDialogs::question(QWidget* parent, const QString& text)
{
    // Yes is the default, so Enter accepts. Closing the box without a choice counts as No, because
    // only Yes gives true.
    return QMessageBox::question(parent, kBoxTitle, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

void QtDialogs::warning(QWidget* parent, const QString& text)
{
    QMessageBox::warning(parent, kBoxTitle, text, QMessageBox::Ok);
}

QString QtDialogs::openFileName(QWidget* parent, const QString& dir, const QString& fileName)
{
    return runFileDialog(parent, QFileDialog::AcceptOpen, "OpenDialog1", dir, fileName);
}

// The save dialog asks before it overwrites an existing file.
QString QtDialogs::saveFileName(QWidget* parent, const QString& dir, const QString& fileName)
{
    return runFileDialog(parent, QFileDialog::AcceptSave, "SaveDialog1", dir, fileName);
}

void QtDialogs::beep() { QApplication::beep(); }

}  // namespace bexorel
