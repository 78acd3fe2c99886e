// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/print_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

#include "document/file_save.h"
#include "report/print_resolution.h"
#include "widgets/dialogs.h"

namespace bexorel {

namespace {

QString defaultPdfName()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty() || !QDir(dir).exists()) dir = QDir::homePath();
    return QDir(dir).filePath("Bexorel.pdf");
}

}  // namespace

void useUsualResolution(QPrinter& printer)
{
    std::vector<int> reported;
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        const QList<int> own = printer.supportedResolutions();
        reported.assign(own.begin(), own.end());
    }
    printer.setResolution(printResolution(reported));
}

QString printFailedMessage(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return QStringLiteral("The print-out could not be written to %1.")
            .arg(QDir::toNativeSeparators(printer.outputFileName()));
    return QStringLiteral("The print-out could not be printed on %1.").arg(printer.printerName());
}

PrintService::PrintService(Dialogs& dialogs)
    : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)), dialogs_(dialogs)
{
    // Without a printer the print-outs go to a PDF file; the dialog needs a
    // file name to offer, or painting on the printer fails.
    if (QPrinterInfo::availablePrinterNames().isEmpty() || !printer_->isValid()) {
        printer_->setOutputFormat(QPrinter::PdfFormat);
        printer_->setOutputFileName(defaultPdfName());
    }
}

PrintService::~PrintService() = default;
QPrinter& PrintService::printer() { return *printer_; }

bool PrintService::exec(QWidget* parent)
{
    if (!dialog_) {
        dialog_ = std::make_unique<QPrintDialog>(printer_.get());
        dialog_->setObjectName("PrintDialog1");
    }
    // The one dialog belongs to no window; it sits over the one that asks
    // while it is shown.
    QWidget* owner = parent ? parent->window() : nullptr;
    dialog_->setParent(owner, dialog_->windowFlags());
    const bool accepted = dialogs_.runPrintDialog(*dialog_);
    dialog_->setParent(nullptr, dialog_->windowFlags());
    if (!accepted) return false;
    // Qt writes a PDF file by its name: the name is held to the rules of a
    // save first, so that no link another user planted on the way leads
    // the print-out over a file of the user's.
    // (A folder that does not exist makes no print-out either: the window
    // says so once painting fails.)
    const QString file = printer_->outputFileName();
    if (printer_->outputFormat() == QPrinter::PdfFormat && !file.isEmpty() && QFileInfo(file).dir().exists()) {
        std::string error;
        if (!mayWriteFile(QFile::encodeName(file).toStdString(), error)) {
            dialogs_.warning(owner, QStringLiteral("The print-out cannot be written to %1: %2")
                                        .arg(QDir::toNativeSeparators(file),
                                             QString::fromStdString(error)));
            return false;
        }
    }
    useUsualResolution(*printer_);
    return true;
}

}  // namespace bexorel
