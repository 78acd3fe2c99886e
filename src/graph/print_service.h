// The one print dialog (PrintDialog1) and printer shared by both print-outs;
// the printer chosen stays selected for the next print-out.
#pragma once

#include <memory>

class QPrinter;
class QWidget;

namespace bexorel {

class PrintService {
public:
    PrintService();
    ~PrintService();
    QPrinter& printer();
    // Shows the dialog; false when the user cancels.
    bool exec(QWidget* parent);

private:
    std::unique_ptr<QPrinter> printer_;
};

}  // namespace bexorel
