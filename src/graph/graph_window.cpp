#include "graph_window.h"

#include "print_service.h"

namespace bexorel {

TForm2::TForm2(PrintService& printService, QWidget* parent)
    : QDialog(parent), printService_(printService)
{
    setObjectName("TForm2");
    setWindowTitle("Macro-probability vs Static portion");
    setFixedSize(355, 340);
}

void TForm2::plotVariant(const PlotInput&) {}

}  // namespace bexorel
