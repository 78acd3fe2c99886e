#include "window_printout.h"

#include <QImage>
#include <QPrinter>

namespace bexorel {

void printWindowImage(QPrinter&, const QImage&) {}

}  // namespace bexorel
