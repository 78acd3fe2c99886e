// The print-out of the main window: its client area enlarged and framed.
#pragma once

class QImage;
class QPrinter;

namespace bexorel {

// Prints the picture of the client area on one page of the printer.
void printWindowImage(QPrinter& printer, const QImage& clientArea);

}  // namespace bexorel
