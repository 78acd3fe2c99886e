// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/dialogs.h"

#include "widgets/fair_market_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>

namespace bexorel {

namespace {

// Runs the application's message boxes and file dialogs modally and turns each outcome into a
// plain value: a bool, an answer or a path. The dialogs for input files and events go through
// runFileDialog(), which also offers the folders kept in places_; those for the export and the
// picture are set up on their own, without these folders. An empty path means that nothing was
// chosen, so callers must test for it before they use the result.
constexpr const char* kInputFilter = "Bexorel Files (*.bxr)";

struct FileKind {
    QStringList filters;
    const char* suffix;
};
const FileKind kInputFiles{{kInputFilter}, "bxr"};

// kind sets the filters and the suffix added to a name typed without one; an empty title leaves
// the dialog its default title.
QString runFileDialog(QWidget* parent, QFileDialog::AcceptMode mode, const char* name,
                      const QString& dir, const QString& fileName, const QStringList& places,
                      const FileKind& kind = kInputFiles, const QString& title = {})
{
    QFileDialog dialog(parent);
    if (!title.isEmpty()) dialog.setWindowTitle(title);
    dialog.setObjectName(name);
    dialog.setAcceptMode(mode);
    // Opening accepts only a file that exists, while saving must also take a new name.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setNameFilters(kind.filters);
    dialog.setDefaultSuffix(kind.suffix);
    // The folders of the file list come first in the dialog's side bar.
    QList<QUrl> sidebar;
    // setSidebarUrls() replaces the whole list, so the dialog's own entries are added again after
    // the places, less those already there: place A with the entries Home and A gives A, Home.
    for (const QString& place : places) sidebar << QUrl::fromLocalFile(place);
    for (const QUrl& url : dialog.sidebarUrls())
        if (!sidebar.contains(url)) sidebar << url;
    dialog.setSidebarUrls(sidebar);
    // The folder is set before the name, so that a bare file name is taken within it.
    dialog.setDirectory(dir);
    dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

}  // namespace

bool QtDialogs::question(QWidget* parent, const QString& text)
{
    // Yes is the default button, so Return gives true; leaving the box in any way but Yes gives
    // false.
    return QMessageBox::question(parent, kBoxTitle, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

void QtDialogs::warning(QWidget* parent, const QString& text)
{
    QMessageBox::warning(parent, kBoxTitle, text, QMessageBox::Ok);
}

QString QtDialogs::openFileName(QWidget* parent, const QString& dir, const QString& fileName)
{
    return runFileDialog(parent, QFileDialog::AcceptOpen, "OpenDialog1", dir, fileName, places_);
}

// The save dialog asks before it overwrites an existing file.
QString QtDialogs::saveFileName(QWidget* parent, const QString& dir, const QString& fileName)
{
    return runFileDialog(parent, QFileDialog::AcceptSave, "SaveDialog1", dir, fileName, places_);
}

QString QtDialogs::exportFileName(QWidget* parent, const QString& dir, const QString& fileName)
{
    QFileDialog dialog(parent, "Export Results");
    dialog.setObjectName(kExportDialogName);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter("CSV Files (*.csv)");
    dialog.setDefaultSuffix("csv");
    dialog.setDirectory(dir);
    dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

QString QtDialogs::pictureFileName(QWidget* parent, const QString& proposed)
{
    // Not the desktop's own dialog: it behaves alike everywhere.
    QFileDialog dialog(parent, QStringLiteral("Save Image"));
    dialog.setObjectName("SaveImageDialog");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("PNG image (*.png)"), QStringLiteral("SVG image (*.svg)")});
    // Matches the first filter, which is the one selected at the start; the handler below changes
    // both together.
    dialog.setDefaultSuffix("png");
    QString dir = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The pictures folder may be unknown or not created yet; the home folder stands in for it.
    if (dir.isEmpty() || !QDir(dir).exists()) dir = QDir::homePath();
    dialog.setDirectory(dir);
    dialog.selectFile(proposed);
    // Keeps the suffix in step with the type chosen. Capturing the dialog by reference is sound
    // because the connection ends with the dialog itself.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        const QString suffix = filter.contains("svg") ? "svg" : "png";
        dialog.setDefaultSuffix(suffix);
        const QFileInfo chosen(dialog.selectedFiles().value(0));
        // Only the last suffix is replaced: plot.v2.png becomes plot.v2.svg when SVG is chosen.
        // With no base name there is nothing to rename.
        if (!chosen.completeBaseName().isEmpty())
            dialog.selectFile(chosen.dir().filePath(chosen.completeBaseName() + "." + suffix));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

bool QtDialogs::runPrintDialog(QPrintDialog& dialog) { return dialog.exec() == QDialog::Accepted; }

QString QtDialogs::openEventsFileName(QWidget* parent, const QString& dir)
{
    // Passed in place of kInputFiles; the second filter lets the user pick a file of any suffix.
    const FileKind events{{"Events (*.csv *.CSV *.tsv *.txt)", "All files (*)"}, "csv"};
    return runFileDialog(parent, QFileDialog::AcceptOpen, "ImportDialog", dir, {}, places_, events,
                         "Import Events");
}

void QtDialogs::beep() { QApplication::beep(); }

QString Dialogs::ledgerFileName(QWidget*, const QString&, bool) { return {}; }

bool Dialogs::runDialog(QDialog& dialog) { return dialog.exec() == QDialog::Accepted; }

QString QtDialogs::ledgerFileName(QWidget* parent, const QString& dir, bool create)
{
    const FileKind ledgers{{"Bexorel Ledgers (*.bxl *.BXL)", "All files (*)"}, "bxl"};
    return runFileDialog(parent, create ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen,
                         create ? "NewLedgerDialog" : "OpenLedgerDialog", dir, {}, places_, ledgers,
                         create ? "New Ledger" : "Open Ledger");
}

Dialogs::Unsaved QtDialogs::askUnsaved(QWidget* parent, const QString& text, const QString& detail)
{
    QMessageBox box(QMessageBox::Warning, kBoxTitle, text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
    box.setObjectName("UnsavedBox");
    box.setInformativeText(detail);
    box.setDefaultButton(QMessageBox::Save);
    // Esc and closing the box count as Cancel, so neither can discard the inputs.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save: return Unsaved::Save;
    case QMessageBox::Discard: return Unsaved::Discard;
    // Takes Cancel, and any other result as well, so that only an explicit answer saves or
    // discards.
    default: return Unsaved::Cancel;
    }
}

bool QtDialogs::askOverwrite(QWidget* parent, const QString& text, const QString& detail)
{
    QMessageBox box(QMessageBox::Warning, kBoxTitle, text, QMessageBox::NoButton, parent);
    box.setObjectName("OverwriteBox");
    box.setInformativeText(detail);
    // The box owns both buttons; the pointers serve to set the defaults and to recognise the
    // answer.
    QPushButton* overwrite = box.addButton("&Overwrite", QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    // The safe answer is the one that Return and Esc give.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    // Overwrite is not a standard button, so the answer is read by comparing the button clicked
    // rather than from the result of exec().
    return box.clickedButton() == overwrite;
}

std::optional<Dialogs::FairChoice> QtDialogs::fairFromMarket(QWidget* parent, QChar event, FairMethod method)
{
    FairMarketDialog dialog(parent, event, method);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const auto odds = dialog.chosenOdds();
    if (!odds) return std::nullopt;
    return FairChoice{*odds, dialog.method()};
}

}  // namespace bexorel
