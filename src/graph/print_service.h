// SPDX-License-Identifier: GPL-3.0-or-later
// The one print dialog (PrintDialog1) and printer shared by both print-outs;
// the printer chosen stays selected for the next print-out.
#pragma once

#include <functional>
#include <memory>

class QPrintDialog;
class QPrinter;
class QWidget;

namespace bexorel {

class PrintService {
public:
    // Runs the dialog; true when the user accepts it.
    using DialogRunner = std::function<bool(QPrintDialog& dialog)>;

    PrintService();
    ~PrintService();
    QPrinter& printer();
    // Shows the dialog; false when the user cancels. With no printer
    // installed the printer prints to a PDF file, which the dialog names.
    bool exec(QWidget* parent);

    // Replaces how the dialog is run (tests answer it without showing it).
    void setDialogRunner(DialogRunner runner) { runner_ = std::move(runner); }

private:
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPrintDialog> dialog_;
    DialogRunner runner_;
};

}  // namespace bexorel
