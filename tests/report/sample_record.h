// SPDX-License-Identifier: GPL-3.0-or-later
// A stored variant with plain figures, for the tests of results rows, copies
// and exports.
#pragma once

#include <cstring>

#include "engine/variant_table.h"

namespace bexorel::test {

inline VariantRecord sampleRecord(const char* label, float winProb = 0.6875f, float reliableRounds = 12)
{
    VariantRecord r;
    std::strncpy(r.label, label, kLabelMax);
    r.winProb = winProb;
    r.reliableRounds = reliableRounds;
    r.averageRounds = 20.5f;
    r.successGrowth = 1.25f;
    r.averageGrowth = 1.0625f;
    r.lineSum = 0.8f;
    r.asidePortion = 0.2f;
    return r;
}

}  // namespace bexorel::test
