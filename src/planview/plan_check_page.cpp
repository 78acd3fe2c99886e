// SPDX-License-Identifier: GPL-3.0-or-later
// The plan check on paper and as a picture: the figures as the window shows
// them and both charts, drawn again for the surface (vectors on a PDF or an
// SVG); the page adds the variant, its bets and the inputs above them.
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>

#include "planview/plan_charts.h"
#include "planview/plan_check_window.h"
#include "report/date_text.h"
#include "report/bet_block.h"
#include "report/graph_page_layout.h"
#include "report/run_record.h"
#include "widgets/decimal_separator.h"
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

// A line of the figures' table: its columns are padded with blanks and it
// stays whole; any other line (the variant, the groups with their names,
// the settings) breaks between its words.
bool tableLine(const QString& line) { return line.contains(QStringLiteral("  ")); }

// The line broken between its words within the width, each further part
// indented; a word wider than the width stands alone.
QStringList wrappedLine(const QString& line, const QFontMetricsF& metrics, double width)
{
    if (tableLine(line) || metrics.horizontalAdvance(line) <= width) return {line};
    QStringList out;
    QString current;
    for (const QString& word : line.split(' ', Qt::SkipEmptyParts)) {
        const QString candidate = current.isEmpty() ? word : current + ' ' + word;
        if (!current.isEmpty() && metrics.horizontalAdvance(candidate) > width) {
            out << current;
            current = QStringLiteral("    ") + word;
        } else {
            current = candidate;
        }
    }
    if (!current.isEmpty()) out << current;
    return out;
}

// The figures in a fixed-width font: at most `largest` points, smaller only
// where a line of the table would not fit the width; the other lines wrap.
struct FittedText {
    QFont font;
    QStringList lines;
};

FittedText fittedText(const QPaintDevice* device, double width, const QStringList& lines, double largest)
{
    QFont font = fixedFont();
    font.setPointSizeF(largest);
    double size = largest;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QFontMetricsF metrics(font, device);
        double widest = 1;
        for (const QString& line : lines)
            if (tableLine(line)) widest = std::max(widest, metrics.horizontalAdvance(line));
        if (widest <= width) break;
        // A font drawn at whole device pixels may come out a little wider
        // than its size asks: measure again.
        size *= std::min(0.98, width / widest);
        font.setPointSizeF(size);
    }
    const QFontMetricsF metrics(font, device);
    FittedText out{font, {}};
    for (const QString& line : lines) out.lines << wrappedLine(line, metrics, width);
    return out;
}

// The lines in a fixed-width font as large as fits the area, at most
// `largest` points; returns the height taken.
double drawFittedText(QPainter& painter, const QRectF& area, const QStringList& lines, double largest)
{
    FittedText text = fittedText(painter.device(), area.width(), lines, largest);
    QFontMetricsF metrics(text.font, painter.device());
    // The picture has no second page: a smaller font where the lines are
    // too many for its height.
    const double tall = metrics.lineSpacing() * std::max<qsizetype>(1, text.lines.size());
    if (tall > area.height()) {
        text = fittedText(painter.device(), area.width(), lines, text.font.pointSizeF() * area.height() / tall);
        metrics = QFontMetricsF(text.font, painter.device());
    }
    painter.setFont(text.font);
    double y = area.top() + metrics.ascent();
    for (const QString& line : text.lines) {
        painter.drawText(QPointF(area.left(), y), line);
        y += metrics.lineSpacing();
    }
    return text.lines.size() * metrics.lineSpacing();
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

bool PlanCheckWindow::savePicture(const QString& fileName, QString* reason)
{
    QString why;
    if (!reason) reason = &why;
    if (!results_) {
        *reason = QStringLiteral("there is no check to draw");
        return false;
    }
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
    return writePictureFile(fileName, bytes, *reason);
}

bool PlanCheckWindow::printPage(QPrinter& printer)
{
    if (!subject_ || !results_) return false;
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    const QRectF paper(0, 0, page.width(), page.height());
    const int dpi = printer.resolution();
    const GraphPrintData& data = subject_->page;
    const std::string separator = localeDecimalSeparator();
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
    // The figures are the run's: where the inputs shown are not, say so.
    if (data.inputsChanged) head << QString::fromUtf8(kInputsChangedNote);
    const TextWidth textWidth = [&bodyMetrics](const std::string& text) {
        return static_cast<int>(std::ceil(bodyMetrics.horizontalAdvance(QString::fromStdString(text))));
    };
    const double half = paper.width() / 2;
    const double gap = dpi / 12.0;
    double left = y, right = y;
    for (const QString& line : head) {
        for (const QString& part : wrappedLine(line, bodyMetrics, half - gap)) {
            painter.drawText(QPointF(0, left + bodyMetrics.ascent()), part);
            left += bodyMetrics.lineSpacing();
        }
    }
    for (const std::string& line :
         betBlockLines(data, separator, printedAt, static_cast<int>(paper.width() - half), textWidth)) {
        painter.drawText(QPointF(half, right + bodyMetrics.ascent()), QString::fromStdString(line));
        right += bodyMetrics.lineSpacing();
    }
    y = std::max(left, right) + bodyMetrics.lineSpacing();

    // The figures across the page at their size, going on on a new page
    // where this one ends; the charts under them, each as wide as the page,
    // or on a page of their own where too little room is left.
    const FittedText text = fittedText(painter.device(), paper.width(), linesOf(figuresText()), 8);
    painter.setFont(text.font);
    const QFontMetricsF metrics(text.font, painter.device());
    for (const QString& line : text.lines) {
        if (y + metrics.lineSpacing() > paper.bottom()) {
            if (!printer.newPage()) return painter.end() && false;
            y = 0;
        }
        painter.drawText(QPointF(0, y + metrics.ascent()), line);
        y += metrics.lineSpacing();
    }
    y += gap;
    const double smallest = 2 * dpi;  // two inches a chart
    if ((paper.bottom() - y - gap) / 2 < std::min(smallest, paper.height() / 3)) {
        if (!printer.newPage()) return painter.end() && false;
        y = 0;
    }
    const double scale = dpi / kScreenDpi;
    const double chartHeight = std::min((paper.bottom() - y - gap) / 2, paper.width() * 0.45);
    const QRectF fan(0, y, paper.width(), chartHeight);
    const QRectF rounds(0, fan.bottom() + gap, paper.width(), chartHeight);
    drawChart(painter, fan, fillFanChart, charts_, fan.size() / scale);
    drawChart(painter, rounds, fillRoundsChart, charts_, rounds.size() / scale);
    return painter.end();
}

}  // namespace bexorel
