// SPDX-License-Identifier: GPL-3.0-or-later
// The plan check on paper and as a picture: the figures as the window shows
// them and both charts, drawn again for the surface (vectors on a PDF or an
// SVG); the page adds the variant, its bets and the inputs above them.
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

#include "planview/plan_charts.h"
#include "planview/plan_check_window.h"
#include "report/date_text.h"
#include "report/bet_block.h"
#include "report/graph_page_layout.h"
#include "widgets/drawing.h"
#include "widgets/picture_file.h"

namespace bexorel {

namespace {

constexpr int kPictureWidth = 1400;
constexpr int kPictureHeight = 900;
// The pixels of a picture or a chart drawn on the screen.
constexpr double kScreenDpi = kPictureDpi;

using ChartFill = void (*)(QChart&, const PlanChartData&);

// A chart of `logical` size (screen pixels) drawn into the target: on a
// surface of more dots per inch the whole chart, fonts included, grows.
void drawChart(QPainter& painter, const QRectF& target, ChartFill fill, const PlanChartData& data,
               const QSizeF& logical)
{
    QGraphicsScene scene;
    auto* chart = new QChart;
    scene.addItem(chart);
    fill(*chart, data);
    chart->setGeometry(QRectF(QPointF(0, 0), logical));
    if (chart->layout()) chart->layout()->activate();
    scene.setSceneRect(QRectF(QPointF(0, 0), logical));
    scene.render(&painter, target, QRectF(QPointF(0, 0), logical));
}

QFont fixedFont() { return QFontDatabase::systemFont(QFontDatabase::FixedFont); }

// The lines in a fixed-width font as large as fits the area, at most
// `largest` points; returns the height taken.
double drawFittedText(QPainter& painter, const QRectF& area, const QStringList& lines, double largest)
{
    QFont font = fixedFont();
    font.setPointSizeF(largest);
    painter.setFont(font);
    QFontMetricsF metrics(painter.font(), painter.device());
    double widest = 1;
    for (const QString& line : lines) widest = std::max(widest, metrics.horizontalAdvance(line));
    const double scale =
        std::min({1.0, area.width() / widest, area.height() / (metrics.lineSpacing() * std::max<qsizetype>(1, lines.size()))});
    font.setPointSizeF(largest * scale);
    painter.setFont(font);
    metrics = QFontMetricsF(painter.font(), painter.device());
    double y = area.top() + metrics.ascent();
    for (const QString& line : lines) {
        painter.drawText(QPointF(area.left(), y), line);
        y += metrics.lineSpacing();
    }
    return lines.size() * metrics.lineSpacing();
}

QStringList linesOf(const QString& text)
{
    QStringList lines = text.split('\n');
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

}  // namespace

void PlanCheckWindow::paintPicture(QPainter& painter, const QRectF& area, int dpi)
{
    const double scale = dpi / kScreenDpi;
    const double gap = 8 * scale;
    const QRectF text(area.left(), area.top(), area.width() * 0.48, area.height());
    const QRectF charts(text.right() + gap, area.top(), area.right() - text.right() - gap, area.height());
    painter.setPen(Qt::black);
    const double used = drawFittedText(painter, text, linesOf(figuresText()), 9);
    // The rounds chart under the figures where there is room, the fan then
    // as high as the picture; else both beside the figures.
    QRectF fan(charts.left(), charts.top(), charts.width(), (charts.height() - gap) / 2);
    QRectF rounds(charts.left(), fan.bottom() + gap, charts.width(), fan.height());
    const QRectF below(text.left(), text.top() + used + gap, text.width(), text.height() - used - gap);
    if (below.height() >= 280 * scale) {
        fan = charts;
        rounds = below;
    }
    drawChart(painter, fan, fillFanChart, charts_, fan.size() / scale);
    drawChart(painter, rounds, fillRoundsChart, charts_, rounds.size() / scale);
}

bool PlanCheckWindow::savePicture(const QString& fileName)
{
    if (!results_) return false;
    const QRectF area(0, 0, kPictureWidth, kPictureHeight);
    const QRectF inner = area.adjusted(10, 10, -10, -10);
    const int dpi = kPictureDpi;
    QByteArray bytes;
    if (isSvgName(fileName)) {
        bytes = svgBytes(area.size().toSize(), windowTitle(), [&](QPainter& painter) {
            painter.fillRect(area, Qt::white);
            paintPicture(painter, inner, dpi);
        });
    } else {
        QImage image = screenImage(area.size().toSize());
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        paintPicture(painter, inner, dpi);
        painter.end();
        bytes = pngBytes(image);
    }
    return writePictureFile(fileName, bytes);
}

bool PlanCheckWindow::printPage(QPrinter& printer)
{
    if (!subject_ || !results_) return false;
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    const QRectF paper(0, 0, page.width(), page.height());
    const int dpi = printer.resolution();
    const GraphPrintData& data = subject_->page;
    const std::string separator = QLocale().decimalPoint().toStdString();
    const std::string printedAt = printedDateTime(localTimeNow());

    QPainter painter;
    if (!painter.begin(&printer)) return false;
    painter.setPen(Qt::black);
    painter.setFont(pointFont(QStringLiteral("Arial"), 14));
    const QString heading = QString::fromUtf8("Plan check \u2014 ") + QString::fromStdString(subject_->input.variant.label) +
                            (results_->completed ? QString() : QStringLiteral(": STOPPED before its end"));
    QFontMetricsF titleMetrics(painter.font(), painter.device());
    painter.drawText(QPointF(0, titleMetrics.ascent()), heading);
    double y = titleMetrics.lineSpacing() * 1.5;

    // The inputs, then the bets as the graph page lists them.
    painter.setFont(pointFont(QStringLiteral("Arial"), 9));
    const QFontMetricsF bodyMetrics(painter.font(), painter.device());
    QStringList head;
    for (const ReportLine& line : reportLines(data, separator))
        if (line.k <= 4) head << QString::fromStdString(line.text);
    const TextWidth textWidth = [&bodyMetrics](const std::string& text) {
        return static_cast<int>(bodyMetrics.horizontalAdvance(QString::fromStdString(text)));
    };
    const double half = paper.width() / 2;
    double left = y, right = y;
    for (const QString& line : head) {
        painter.drawText(QPointF(0, left + bodyMetrics.ascent()), line);
        left += bodyMetrics.lineSpacing();
    }
    for (const std::string& line :
         betBlockLines(data, separator, printedAt, static_cast<int>(half), textWidth)) {
        painter.drawText(QPointF(half, right + bodyMetrics.ascent()), QString::fromStdString(line));
        right += bodyMetrics.lineSpacing();
    }
    y = std::max(left, right) + bodyMetrics.lineSpacing();

    // The figures across the page, in at most half of what is left; the
    // charts under them, each as wide as the page.
    const double gap = dpi / 12.0;
    const QRectF figures(0, y, paper.width(), (paper.bottom() - y) / 2);
    y += drawFittedText(painter, figures, linesOf(figuresText()), 8) + gap;
    const double scale = dpi / kScreenDpi;
    const double chartHeight = std::min((paper.bottom() - y - gap) / 2, paper.width() * 0.45);
    const QRectF fan(0, y, paper.width(), chartHeight);
    const QRectF rounds(0, fan.bottom() + gap, paper.width(), chartHeight);
    drawChart(painter, fan, fillFanChart, charts_, fan.size() / scale);
    drawChart(painter, rounds, fillRoundsChart, charts_, rounds.size() / scale);
    return painter.end();
}

}  // namespace bexorel
