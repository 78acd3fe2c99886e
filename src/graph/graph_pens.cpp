// SPDX-License-Identifier: GPL-3.0-or-later
#include "graph/graph_pens.h"

namespace bexorel {

namespace {

// Builds the graph's fixed set of pens, all flat-capped: Qt's default square cap would run half a
// pen width past a line's ends.
QPen pen(QColor colour, int width, Qt::PenStyle style = Qt::SolidLine)
{
    QPen p(colour, width, style);
    p.setCapStyle(Qt::FlatCap);
    return p;
}

}  // namespace

GraphPens makeGraphPens()
{
    // Matched to GraphPens by position, so the order counts.
    return {
        pen(Qt::black, 2),
        pen(QColor(128, 128, 128), 1),
        pen(Qt::black, 1, Qt::DotLine),
        pen(QColor(255, 0, 0), 1),
        pen(Qt::transparent, 1),
        pen(Qt::black, 1),
    };
}

}  // namespace bexorel
