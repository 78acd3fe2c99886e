// SPDX-License-Identifier: GPL-3.0-or-later
#include "graph/plot_painter.h"

#include <QPainter>
#include <QPolygon>

namespace bexorel {

namespace {

// Turns finished pixel geometry into painter calls; nothing is scaled here, so the positions must
// already suit the surface. drawPlot sets the order, in which later parts cover earlier ones: grid
// cells, frame, the two dotted lines, then the curve. drawSegment and drawPolyline leave their pen
// set on the painter, which drawPlot undoes by saving and restoring its state.
QPoint toPoint(Pixel p) { return {p.x, p.y}; }

}  // namespace

void drawOutline(QPainter& painter, const Outline& outline, const QPen& pen)
{
    // fillRect takes only the colour and knows nothing of Qt::NoPen, so an invisible pen has to be
    // turned away here.
    if (pen.style() == Qt::NoPen || pen.color().alpha() == 0) return;
    // Four filled bars: exact pixels on the screen and on paper alike.
    const int x1 = std::min(outline.first.x, outline.second.x);
    const int x2 = std::max(outline.first.x, outline.second.x);
    const int y1 = std::min(outline.first.y, outline.second.y);
    const int y2 = std::max(outline.first.y, outline.second.y);
    // A pen of width 0 still draws one pixel in Qt, so the bars are at least that thick.
    const int w = std::max(1, pen.width());
    const QColor colour = pen.color();
    // Both corners belong to the outline: from x = 10 to x = 20 the bar is 11 pixels wide.
    const int width = x2 - x1 + 1;
    const int height = y2 - y1 + 1;
    painter.fillRect(QRect(x1, y1, width, w), colour);
    // The bottom and right bars are moved inwards by their width: with y2 = 50 and w = 2 the rows
    // 49 and 50 are filled.
    painter.fillRect(QRect(x1, y2 - w + 1, width, w), colour);
    painter.fillRect(QRect(x1, y1, w, height), colour);
    painter.fillRect(QRect(x2 - w + 1, y1, w, height), colour);
}

void drawSegment(QPainter& painter, const Segment& segment, const QPen& pen)
{
    painter.setPen(pen);
    painter.drawLine(toPoint(segment.from), toPoint(segment.to));
}

void drawPolyline(QPainter& painter, const std::vector<Pixel>& points, const QPen& pen)
{
    // Either part of the curve may be empty or a single point, which makes no line.
    if (points.size() < 2) return;
    QPolygon polygon;
    for (Pixel p : points) polygon << toPoint(p);
    painter.setPen(pen);
    painter.drawPolyline(polygon);
}

void drawTextAt(QPainter& painter, Pixel at, const std::string& text)
{
    // drawText places the baseline, so the ascent is added to the top edge: a top of 100 with an
    // ascent of 9 gives a baseline at 109.
    painter.drawText(QPoint(at.x, at.y + painter.fontMetrics().ascent()),
                     QString::fromStdString(text));
}

void drawPlot(QPainter& painter, const PlotGeometry& plot, const PlotPens& pens)
{
    for (const Outline& cell : plot.grid) drawOutline(painter, cell, pens.grid);
    drawOutline(painter, plot.frame, pens.frame);
    // Lines and curve never leave the framed area: the margin around it
    // holds the labels and, on paper, the report.
    painter.save();
    // The rectangle includes both corners, so the frame's own pixels lie inside the clip.
    // Intersecting keeps a clip the caller has already set.
    painter.setClipRect(QRect(QPoint(plot.frame.first.x, plot.frame.first.y),
                              QPoint(plot.frame.second.x, plot.frame.second.y)),
                        Qt::IntersectClip);
    for (const Segment& line : {plot.confidenceLine, plot.portionLine}) {
        drawSegment(painter, line, pens.blank);
        drawSegment(painter, line, pens.dot);
    }
    drawPolyline(painter, plot.curve.withinLimit, pens.withinLimit);
    drawPolyline(painter, plot.curve.beyondLimit, pens.beyondLimit);
    painter.restore();
}

}  // namespace bexorel
