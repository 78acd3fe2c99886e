#include "about_box.h"

namespace bexorel {

TForm4::TForm4(QWidget* parent) : QDialog(parent)
{
    setObjectName("TForm4");
    setWindowTitle("About Bexorel");
}

}  // namespace bexorel
