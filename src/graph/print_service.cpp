/*
 * Creates one high-resolution QPrinter with the service and runs a new dialog on it at each exec,
 * so printer() carries the settings last accepted.
 */
#include "print_service.h"

#include <QPrintDialog>
#include <QPrinter>

namespace bexorel {

PrintService::PrintService() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}
// Defined here, where the types held by the unique_ptr members are complete.
PrintService::~PrintService() = default;
QPrinter& PrintService::printer() { return *printer_; }

bool PrintService::exec(QWidget* parent)
{
    QPrintDialog dialog(printer_.get(), parent);
    dialog.setObjectName("PrintDialog1");
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace bexorel
