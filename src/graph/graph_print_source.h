// SPDX-License-Identifier: GPL-3.0-or-later
// Where the graph window's Print takes its page from.
#pragma once

#include "report/graph_types.h"

namespace bexorel {

// Implemented by the main window; the graph asks it when it prints.
class GraphPrintSource {
public:
    virtual ~GraphPrintSource() = default;
    // The page of the variant the graph window shows, with the fields as
    // they are now.
    virtual GraphPrintData graphPrintData() const = 0;
};

}  // namespace bexorel
