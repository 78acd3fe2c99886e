// SPDX-License-Identifier: GPL-3.0-or-later
#include "graph/graph_printout.h"

#include <algorithm>

#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QPrinter>

#include "graph/graph_picture.h"
#include "graph/plot_painter.h"
#include "report/bet_block.h"
#include "report/date_text.h"
#include "report/graph_page_layout.h"

namespace bexorel {

namespace {

QFont fontOf(const char* family, int points)
{
    QFont font{QString::fromLatin1(family)};
    font.setPointSize(points);
    return font;
}

void drawCentred(QPainter& painter, int PW, int y, const std::string& text)
{
    const int width = painter.fontMetrics().horizontalAdvance(QString::fromStdString(text));
    drawTextAt(painter, {centredX(PW, width), y}, text);
}

// A line wider than the room right of its left edge is cut in the middle,
// with an ellipsis: of a file named with its whole path, the start of the
// path and the file's own name stay on the page.
void fitLines(std::vector<ReportLine>& lines, const QFontMetrics& metrics, int room)
{
    for (ReportLine& line : lines) {
        const QString text = QString::fromStdString(line.text);
        if (metrics.horizontalAdvance(text) > room)
            line.text = metrics.elidedText(text, Qt::ElideMiddle, room).toStdString();
    }
}

}  // namespace

void printGraphPage(QPrinter& printer, const GraphPrintData& data, const GraphPens& pens)
{
    const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
    const int PW = page.width();
    const int dpiY = printer.logicalDpiY();
    const std::string separator = QLocale().decimalPoint().toStdString();
    // The same in every locale: a four-digit year and the offset from UTC.
    const std::string printedAt = printedDateTime(localTimeNow());

    const QFont reportFont = fontOf("Arial", 10);
    const QFontMetrics reportMetrics(reportFont, &printer);
    const TextWidth textWidth = [&reportMetrics](const std::string& text) {
        return reportMetrics.horizontalAdvance(QString::fromStdString(text));
    };
    std::vector<ReportLine> report = reportLines(data, separator);
    const int firstLeft = graphLeftMargin(PW);
    fitLines(report, reportMetrics, PW - firstLeft);
    int reportWidth = 0;
    for (const ReportLine& line : report) reportWidth = std::max(reportWidth, textWidth(line.text));
    const BetBlockPage blockPage{data, separator, printedAt, PW, report.back().k + 1, reportWidth, textWidth};

    // The block under the report; beside it where the page is too short for
    // that and wide enough (landscape).
    auto placeBlock = [&blockPage](int left, bool beside) -> BetBlockPlacement {
        if (beside)
            if (std::optional<BetBlockPlacement> b = betBlockBeside(blockPage, left)) return *b;
        return betBlockBelow(blockPage, left);
    };
    auto layoutWith = [&](bool beside) {
        return graphPageLayout(PW, page.height(), dpiY, data.plot, [&](int left) {
            return placeBlock(left, beside).lineCount(blockPage.reportLineCount);
        });
    };
    GraphPageLayout layout = layoutWith(false);
    bool beside = false;
    if (!layout.fitsPage) {
        if (const GraphPageLayout b = layoutWith(true); b.fitsPage) {
            layout = b;
            beside = true;
        }
    }
    const BetBlockPlacement block = placeBlock(layout.m, beside);

    // A graph drawn smaller leaves a wider margin.
    if (layout.m > firstLeft) fitLines(report, reportMetrics, PW - layout.m);

    QPainter painter;
    if (!painter.begin(&printer)) return;
    painter.setPen(Qt::black);

    painter.setFont(fontOf("Times New Roman", 8));
    for (const AxisLabel& label : layout.labels) drawTextAt(painter, label.at, label.text);

    painter.setFont(fontOf("Arial", 12));
    drawCentred(painter, PW, layout.titleY, graphCaption(std::nullopt).toStdString());

    painter.setFont(fontOf("Arial", 14));
    drawCentred(painter, PW, layout.labelY, printedVariantLabel(data));

    painter.setFont(reportFont);
    for (const ReportLine& line : report)
        drawTextAt(painter, {layout.m, reportLineY(layout, line.k)}, line.text);
    int k = block.firstLine;
    for (const std::string& line : block.lines) drawTextAt(painter, {block.x, reportLineY(layout, k++)}, line);

    drawPlot(painter, layout.graph,
             {pens.plainPen, pens.framePen, pens.framePen, pens.plainPen, pens.blankPen, pens.dotPen});
    painter.end();
}

}  // namespace bexorel
