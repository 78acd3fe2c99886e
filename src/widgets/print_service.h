// SPDX-License-Identifier: GPL-3.0-or-later
// The one print dialog (PrintDialog1) and printer shared by both print-outs;
// the printer chosen stays selected for the next print-out.
#pragma once

#include <QString>

#include <memory>

class QPrintDialog;
class QPrinter;
class QWidget;

namespace bexorel {

class Dialogs;

// Draws at the printer's own resolution nearest to a usual 300 dpi, or at
// 300 dpi for a PDF file: pens that count in printer pixels then have their
// intended weight (at the 1200 dpi of a high-resolution PDF a 2-pixel pen is
// a hair).
void useUsualResolution(QPrinter& printer);

// What a box says when a print-out could not be made on the printer: where
// it was to go (the PDF file or the printer's name).
QString printFailedMessage(const QPrinter& printer);

class PrintService {
public:
    // The dialog is run through dialogs (tests answer it without showing it).
    explicit PrintService(Dialogs& dialogs);
    ~PrintService();
    QPrinter& printer();
    // Shows the dialog; false when the user cancels, or when the PDF file it
    // names may not be written (mayWriteFile: a box says why). With no printer
    // installed the printer prints to a PDF file, which the dialog names.
    // An accepted dialog sets the resolution (useUsualResolution).
    bool exec(QWidget* parent);

private:
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPrintDialog> dialog_;
    Dialogs& dialogs_;
};

}  // namespace bexorel
