// SPDX-License-Identifier: GPL-3.0-or-later
// The picture of the graph window, drawn on any surface: the light gray
// ground with the axis labels, then the plot of one variant. The window's
// image and a saved SVG file are drawn from the same geometry.
#pragma once

#include <optional>

#include <QString>

#include "graph/graph_pens.h"
#include "report/graph_types.h"

class QImage;
class QPainter;

namespace bexorel {

// The ground and the labels, drawn once when the window is created.
void drawEmptyGraph(QPainter& painter);
// Repaints the plot area with the plot of the variant.
void drawVariantPlot(QPainter& painter, const PlotInput& input, const GraphPens& pens);

// The caption of the graph window: its own text, and the variant's label
// after a dash once a variant is plotted.
QString graphCaption(const std::optional<PlotInput>& plotted);

// Writes the picture to a file: SVG when the name ends in ".svg" (any case),
// else PNG. The SVG holds the drawing itself, not the pixels. False with the
// reason when the file cannot be written.
bool saveGraphPicture(const QString& fileName, const QImage& image,
                      const std::optional<PlotInput>& plotted, const GraphPens& pens, QString& reason);

}  // namespace bexorel
