// SPDX-License-Identifier: GPL-3.0-or-later
// The graph print-out: the graph with its title, the variant label and the
// report of the inputs and the variant's figures, on one page.
#pragma once

#include "graph/graph_pens.h"
#include "report/graph_types.h"

class QPrinter;

namespace bexorel {

// False when the printer could not start the print-out or failed in it (a
// PDF file in a folder that does not exist, a printer gone).
bool printGraphPage(QPrinter& printer, const GraphPrintData& data, const GraphPens& pens);

}  // namespace bexorel
