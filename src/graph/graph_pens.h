// SPDX-License-Identifier: GPL-3.0-or-later
// The six pens of the graph, shared by the screen graph and its print-out.
#pragma once

#include <QPen>

namespace bexorel {

struct GraphPens {
    QPen framePen;  // black, 2 px: the frame; the printed curve within the stake limit
    QPen gridPen;   // gray, 1 px: the grid; the screen curve beyond the stake limit
    QPen dotPen;    // black, 1 px, dotted: the confidence and static-portion lines
    QPen curvePen;  // red, 1 px: the screen curve within the stake limit
    QPen blankPen;  // no colour: the first pass of the two dotted lines
    QPen plainPen;  // black, 1 px: the printed grid; the printed curve beyond the limit
};

GraphPens makeGraphPens();

}  // namespace bexorel
