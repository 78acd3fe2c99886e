// The graph window TForm2: the probability of reaching the target against the
// static portion for one variant.
#pragma once

#include <QDialog>

#include "graph_types.h"

class QPrinter;

namespace bexorel {

class PrintService;

class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(PrintService& printService, QWidget* parent = nullptr);

    // Redraws the plot area for the variant; the caller shows the window.
    void plotVariant(const PlotInput& input);
    void setPrintSource(GraphPrintSource* source) { printSource_ = source; }

private:
    PrintService& printService_;
    GraphPrintSource* printSource_ = nullptr;
};

}  // namespace bexorel
