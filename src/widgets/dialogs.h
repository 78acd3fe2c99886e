// SPDX-License-Identifier: GPL-3.0-or-later
// Every message box and dialog of the windows, behind one interface so that
// tests can answer them: the boxes, the file dialogs of the input files, of
// Export and of Save Image, the print dialog, Fair from Market and the beep.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <optional>

#include "report/fair_odds.h"

class QDialog;
class QPrintDialog;
class QWidget;

namespace bexorel {

inline constexpr const char* kBoxTitle = "Bexorel 2";
// The object name of the export's save dialog.
inline constexpr const char* kExportDialogName = "ExportDialog";

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Yes/No question with a question icon; true for Yes.
    virtual bool question(QWidget* parent, const QString& text) = 0;
    // Warning with an OK button.
    virtual void warning(QWidget* parent, const QString& text) = 0;
    // The chosen input file's path, empty when the user cancels.
    virtual QString openFileName(QWidget* parent, const QString& dir, const QString& fileName) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& dir, const QString& fileName) = 0;
    // The CSV file that Export writes, starting in dir with the name
    // proposed; empty when the user cancels.
    virtual QString exportFileName(QWidget* parent, const QString& dir, const QString& fileName) = 0;
    // The picture that Save Image writes, PNG or SVG, starting in the
    // pictures folder with the name proposed; the suffix follows the type
    // chosen. Empty when the user cancels.
    virtual QString pictureFileName(QWidget* parent, const QString& proposed) = 0;
    // Runs the print dialog (the print service's one); true when the user
    // accepts it.
    virtual bool runPrintDialog(QPrintDialog& dialog) = 0;
    // A file of events to import (CSV or text), empty when the user cancels.
    virtual QString openEventsFileName(QWidget* parent, const QString& dir) = 0;
    virtual void beep() = 0;

    // The answer to unsaved inputs: save them, drop them, or cancel the command.
    enum class Unsaved { Save, Discard, Cancel };
    // The standard Save / Discard / Cancel question, with a warning icon.
    virtual Unsaved askUnsaved(QWidget* parent, const QString& text, const QString& detail) = 0;
    // Asks before a file that has changed since it was loaded or saved is
    // written over, with the buttons Overwrite and Cancel; true for Overwrite.
    virtual bool askOverwrite(QWidget* parent, const QString& text, const QString& detail) = 0;
    // "Fair from Market..." for the event of that letter, opened at the
    // method given: the fair odds of the outcome chosen and the method that
    // gave them; nothing when the user cancels.
    struct FairChoice {
        long double odds = 0;
        FairMethod method = FairMethod::Multiplicative;
    };
    virtual std::optional<FairChoice> fairFromMarket(QWidget* parent, QChar event, FairMethod method) = 0;
    // Folders the input files' dialogs offer beside their starting folder.
    virtual void setPlaces(const QStringList& folders) { (void)folders; }
    // A ledger (*.bxl) to open, or to create when `create`; empty when the
    // user cancels (as here: a dialog that answers nothing).
    virtual QString ledgerFileName(QWidget* parent, const QString& dir, bool create);
    // Runs a dialog of the program's own (Record Round..., Settle Round...);
    // true when the user accepts it.
    virtual bool runDialog(QDialog& dialog);
};

// The real boxes and dialogs.
class QtDialogs : public Dialogs {
public:
    bool question(QWidget* parent, const QString& text) override;
    void warning(QWidget* parent, const QString& text) override;
    QString openFileName(QWidget* parent, const QString& dir, const QString& fileName) override;
    QString saveFileName(QWidget* parent, const QString& dir, const QString& fileName) override;
    QString exportFileName(QWidget* parent, const QString& dir, const QString& fileName) override;
    QString pictureFileName(QWidget* parent, const QString& proposed) override;
    bool runPrintDialog(QPrintDialog& dialog) override;
    QString openEventsFileName(QWidget* parent, const QString& dir) override;
    void beep() override;
    Unsaved askUnsaved(QWidget* parent, const QString& text, const QString& detail) override;
    bool askOverwrite(QWidget* parent, const QString& text, const QString& detail) override;
    std::optional<FairChoice> fairFromMarket(QWidget* parent, QChar event, FairMethod method) override;
    void setPlaces(const QStringList& folders) override { places_ = folders; }
    QString ledgerFileName(QWidget* parent, const QString& dir, bool create) override;

private:
    QStringList places_;
};

}  // namespace bexorel
