// SPDX-License-Identifier: GPL-3.0-or-later
#include "graph/graph_printout.h"

#include <QLocale>
#include <QPainter>
#include <QPrinter>

#include "report/graph_page_layout.h"
#include "graph/plot_painter.h"

namespace bexorel {

namespace {

void useFont(QPainter& painter, const char* family, int points)
{
    QFont font{QString::fromLatin1(family)};
    font.setPointSize(points);
    painter.setFont(font);
}

void drawCentred(QPainter& painter, int PW, int y, const std::string& text)
{
    const int width = painter.fontMetrics().horizontalAdvance(QString::fromStdString(text));
    drawTextAt(painter, {centredX(PW, width), y}, text);
}

}  // namespace

void printGraphPage(QPrinter& printer, const GraphPrintData& data, const GraphPens& pens)
{
    const int PW = printer.pageRect(QPrinter::DevicePixel).toRect().width();
    const int dpiY = printer.logicalDpiY();
    const GraphPageLayout layout = graphPageLayout(PW, dpiY, data.plot);
    const std::string separator = QLocale().decimalPoint().toStdString();

    QPainter painter;
    if (!painter.begin(&printer)) return;
    painter.setPen(Qt::black);

    useFont(painter, "Times New Roman", 8);
    for (const AxisLabel& label : layout.labels) drawTextAt(painter, label.at, label.text);

    useFont(painter, "Arial", 12);
    drawCentred(painter, PW, layout.titleY, "Macro-probability vs Static portion");

    useFont(painter, "Arial", 14);
    drawCentred(painter, PW, layout.labelY, printedVariantLabel(data));

    useFont(painter, "Arial", 10);
    for (const ReportLine& line : reportLines(data, separator))
        drawTextAt(painter, {layout.m, reportLineY(layout, line.k)}, line.text);

    drawPlot(painter, layout.graph,
             {pens.plainPen, pens.framePen, pens.framePen, pens.plainPen, pens.blankPen, pens.dotPen});
    painter.end();
}

}  // namespace bexorel
