// SPDX-License-Identifier: GPL-3.0-or-later
// The comparison on paper: the table as the runner's table text in a
// fixed-width font as large as fits the page's width, on as many pages as
// it takes, then the chart drawn again for the printer (vectors on a PDF),
// on a page of its own when less than a third of the last one is left.
#include <QChart>
#include <QChartView>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

#include "compareview/compare_window.h"

namespace bexorel {

bool CompareWindow::printPage(QPrinter& printer)
{
    const QStringList lines = tableText().split('\n');
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    const QRectF area(0, 0, page.width(), page.height());
    // The widest line sets the size, at most 9 points.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(9);
    painter.setFont(font);
    QFontMetricsF metrics(painter.font(), painter.device());
    double widest = 1;
    for (const QString& l : lines) widest = std::max(widest, metrics.horizontalAdvance(l));
    if (widest > area.width()) {
        font.setPointSizeF(std::max(4.0, 9 * area.width() / widest));
        painter.setFont(font);
        metrics = QFontMetricsF(painter.font(), painter.device());
    }
    const double lineHeight = metrics.lineSpacing();
    double y = metrics.ascent();
    for (const QString& l : lines) {
        if (y > area.height() - metrics.descent()) {
            if (!printer.newPage()) return false;
            y = metrics.ascent();
        }
        painter.drawText(QPointF(0, y), l);
        y += lineHeight;
    }
    double top = y;
    if (area.height() - top < area.height() / 3) {
        if (!printer.newPage()) return false;
        top = 0;
    }
    const QRectF chartArea(0, top, area.width(), std::min(area.height() - top, area.width() * 0.75));
    {
        // The chart as the window holds it, at a size of the screen, scaled to the page.
        const QSizeF logical(900, 900 * chartArea.height() / chartArea.width());
        QChart& c = chart();
        const QRectF before = c.geometry();
        c.setGeometry(QRectF(QPointF(0, 0), logical));
        Chart->scene()->render(&painter, chartArea, QRectF(QPointF(0, 0), logical));
        c.setGeometry(before);
    }
    return painter.end();
}

}  // namespace bexorel
