// SPDX-License-Identifier: GPL-3.0-or-later
#include "graph/graph_printout.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

#include "graph/graph_picture.h"
#include "graph/plot_painter.h"
#include "report/date_text.h"
#include "report/graph_page_plan.h"
#include "widgets/decimal_separator.h"
#include "widgets/drawing.h"

namespace bexorel {

namespace {

// Prints the graph with its report, on as many pages as the plan asks for. Texts are measured with
// the printer's own font metrics before any painting; graphPagePlan turns the widths into
// positions and a page count, and the loop then paints from that plan alone. Title, variant label
// and the text columns assigned to a page are repeated or split over the pages, while the report
// lines, axis labels and plot go on the first. The report must be painted in the font it was
// measured with, or the planned columns no longer fit.
void drawCentred(QPainter& painter, int PW, int y, const std::string& text)
{
    const int width = painter.fontMetrics().horizontalAdvance(QString::fromStdString(text));
    drawTextAt(painter, {centredX(PW, width), y}, text);
}

}  // namespace

bool printGraphPage(QPrinter& printer, const GraphPrintData& data, const GraphPens& pens)
{
    const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
    const int PW = page.width();
    const int dpiY = printer.logicalDpiY();
    const std::string separator = localeDecimalSeparator();
    // The same in every locale: a four-digit year and the offset from UTC.
    const std::string printedAt = printedDateTime(localTimeNow());

    const QFont reportFont = pointFont(QStringLiteral("Arial"), 10);
    const QFontMetrics reportMetrics(reportFont, &printer);
    const GraphPageTexts texts{
        data, separator, printedAt,
        [&reportMetrics](const std::string& text) {
            return reportMetrics.horizontalAdvance(QString::fromStdString(text));
        },
        [&reportMetrics](const std::string& text, int width) {
            return reportMetrics.elidedText(QString::fromStdString(text), Qt::ElideMiddle, width).toStdString();
        }};
    const GraphPagePlan plan = graphPagePlan(PW, page.height(), dpiY, texts);
    const GraphPageLayout& layout = plan.layout;

    QPainter painter;
    if (!painter.begin(&printer)) return false;
    painter.setPen(Qt::black);
    for (int p = 0; p < plan.pages; ++p) {
        if (p > 0 && !printer.newPage()) {
            painter.end();
            return false;
        }
        painter.setFont(pointFont(QStringLiteral("Arial"), 12));
        drawCentred(painter, PW, layout.titleY, graphCaption(std::nullopt).toStdString());
        painter.setFont(pointFont(QStringLiteral("Arial"), 14));
        drawCentred(painter, PW, layout.labelY, printedVariantLabel(data));
        painter.setFont(reportFont);
        for (const TextColumn& column : plan.block) {
            if (column.page != p) continue;
            int y = column.y;
            for (const std::string& line : column.lines) {
                drawTextAt(painter, {column.x, y}, line);
                y += layout.h;
            }
        }
        if (p > 0) continue;
        for (const ReportLine& line : plan.report)
            drawTextAt(painter, {plan.reportX, reportLineY(layout, line.k)}, line.text);
        painter.setFont(pointFont(QStringLiteral("Times New Roman"), 8));
        for (const AxisLabel& label : layout.labels) drawTextAt(painter, label.at, label.text);
        drawPlot(painter, layout.graph,
                 {pens.plainPen, pens.framePen, pens.framePen, pens.plainPen, pens.blankPen, pens.dotPen});
    }
    return painter.end();
}

}  // namespace bexorel
