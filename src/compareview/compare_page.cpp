// SPDX-License-Identifier: GPL-3.0-or-later
// The comparison on paper: the table as the runner's table text in a
// fixed-width font as large as fits the page's width, then the chart drawn
// again for the printer (vectors on a PDF).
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
    double y = metrics.ascent();
    const double lineHeight = metrics.lineSpacing();
    // The table takes what the chart leaves: at least a third of the page for the chart.
    const double tableBottom = area.height() * 2 / 3;
    for (const QString& l : lines) {
        if (y > tableBottom) break;
        painter.drawText(QPointF(0, y), l);
        y += lineHeight;
    }
    const QRectF chartArea(0, std::min(y, tableBottom) + lineHeight, area.width(),
                           area.height() - std::min(y, tableBottom) - lineHeight);
    if (chartArea.height() > 50) {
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
