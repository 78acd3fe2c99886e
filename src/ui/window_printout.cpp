// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window_printout.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>

#include "graph/plot_painter.h"
#include "report/window_print_layout.h"

namespace bexorel {

bool printWindowImage(QPrinter& printer, const QImage& clientArea)
{
    const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
    const WindowPrintLayout layout = windowPrintLayout(page.width(), page.height(), printer.logicalDpiY(),
                                                       clientArea.width(), clientArea.height());

    QPainter painter;
    if (!painter.begin(&printer)) return false;
    // Blocks of whole pixels, not a smoothed enlargement, and no lossy
    // compression of the window's picture in a PDF file.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, layout.k == 0);
    painter.setRenderHint(QPainter::LosslessImageRendering);
    painter.drawImage(QRect(layout.left, layout.top, layout.W, layout.H), clientArea,
                      clientArea.rect());
    const Outline frame{{layout.left, layout.top},
                        {layout.left + layout.W - 1, layout.top + layout.H - 1}};
    drawOutline(painter, frame, QPen(Qt::black, layout.frameWidth));
    return painter.end();
}

}  // namespace bexorel
