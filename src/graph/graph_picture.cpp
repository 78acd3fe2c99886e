// SPDX-License-Identifier: GPL-3.0-or-later
#include "graph/graph_picture.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include "graph/plot_painter.h"
#include "report/plot_geometry.h"
#include "widgets/picture_file.h"

namespace bexorel {

namespace {

// Draws the graph window's picture on a painter in two layers and writes it to a file.
// drawEmptyGraph fills the whole surface and sets the labels; drawVariantPlot then covers just the
// plot area, so a new variant can be painted over the last one without redrawing the ground.
// Saving as SVG runs both steps again on a fresh painter, while PNG takes the pixels of the image
// passed in. The caller must therefore keep that image and the plotted variant in step.
const char* const kCaption = "Macro-probability vs Static portion";

QFont labelFont()
{
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}

// The SVG of the picture. The generator gives the size in millimetres; in
// pixels the picture opens at the window's size everywhere.
QByteArray svgOf(const std::optional<PlotInput>& plotted, const GraphPens& pens)
{
    // The image's 96 dots per inch, so that the labels keep their size.
    QByteArray text = svgBytes(QSize(kGraphWidth, kGraphHeight), graphCaption(plotted), [&](QPainter& painter) {
        drawEmptyGraph(painter);
        if (plotted) drawVariantPlot(painter, *plotted, pens);
    });
    static const QRegularExpression size(QStringLiteral("<svg width=\"[^\"]*\" height=\"[^\"]*\""));
    const QRegularExpressionMatch found = size.match(QString::fromUtf8(text));
    // When the tag has another form than the pattern expects, the text stays as the generator
    // wrote it.
    if (found.hasMatch())
        text.replace(found.captured(0).toUtf8(),
                     QStringLiteral("<svg width=\"%1\" height=\"%2\"").arg(kGraphWidth).arg(kGraphHeight).toUtf8());
    return text;
}

}  // namespace

void drawEmptyGraph(QPainter& painter)
{
    painter.fillRect(QRect(0, 0, kGraphWidth, kGraphHeight), QColor(220, 220, 220));
    painter.setFont(labelFont());
    painter.setPen(Qt::black);
    for (const AxisLabel& label : axisLabels()) drawTextAt(painter, label.at, label.text);
}

void drawVariantPlot(QPainter& painter, const PlotInput& input, const GraphPens& pens)
{
    // A QRect made of two points includes both, so one is taken off the exclusive far corner: with
    // that corner at x = 300 the last white column would be 299.
    painter.fillRect(QRect(QPoint(kPlotAreaTopLeft.x, kPlotAreaTopLeft.y),
                           QPoint(kPlotAreaBeyond.x - 1, kPlotAreaBeyond.y - 1)),
                     Qt::white);
    drawPlot(painter, plotGeometry(input, PlotSurface::Screen),
             {pens.gridPen, pens.framePen, pens.curvePen, pens.gridPen, pens.blankPen, pens.dotPen});
}

QString graphCaption(const std::optional<PlotInput>& plotted)
{
    QString caption = QString::fromLatin1(kCaption);
    if (plotted && !plotted->names.empty()) {
        // A window manager cuts a long title in its middle: the variant
        // first, so that it stays in sight.
        const QString label = QString::fromUtf8(plotted->record.label);
        return (label.isEmpty() ? QString() : label + QString::fromUtf8(" \u2014 ")) + caption +
               QString::fromUtf8(" \u2014 ") + QString::fromStdString(plotted->names);
    }
    if (plotted && plotted->record.label[0] != '\0')
        caption += QString::fromUtf8(" \u2014 ") + QString::fromUtf8(plotted->record.label);
    return caption;
}

bool saveGraphPicture(const QString& fileName, const QImage& image,
                      const std::optional<PlotInput>& plotted, const GraphPens& pens, QString& reason)
{
    return writePictureFile(fileName, isSvgName(fileName) ? svgOf(plotted, pens) : pngBytes(image), reason);
}

}  // namespace bexorel
