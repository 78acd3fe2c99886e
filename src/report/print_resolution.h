// SPDX-License-Identifier: GPL-3.0-or-later
// The resolution both print-outs are drawn at. Pens count in printer pixels,
// so the resolution sets their weight on paper.
#pragma once

#include <vector>

namespace bexorel {

// The resolution of a usual office printer, for PDF files and for printers
// that report none.
constexpr int kUsualPrintResolution = 300;

// Chooses among the resolutions a printer reports (in dots per inch): the one
// nearest to 300 dpi, the higher of two as near. Values below 150 dpi are not
// a printer's own (a PostScript driver reports 72) and are passed over.
int printResolution(const std::vector<int>& reported);

}  // namespace bexorel
