// SPDX-License-Identifier: GPL-3.0-or-later
// Plans for the check's tests, built from odds as a user types them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "check/check_types.h"

namespace bexorel::test {

// groups: per group its events' (Fair, Line) odds; letters A, B, ... in turn.
inline CheckVariant variantOf(const std::vector<std::vector<std::pair<long double, long double>>>& groups,
                              float asidePortion)
{
    CheckVariant v;
    char letter = 'A';
    long double lossProduct = 1, lineSum = 0, minLine = 1;
    for (const auto& g : groups) {
        CheckGroup group;
        long double fair = 1, line = 1;
        for (const auto& [f, l] : g) {
            group.letters += letter;
            group.events.push_back({letter++, 1 / f, 1 / l});
            fair = fair * (1 / f);
            line = line * (1 / l);
        }
        if (!v.label.empty()) v.label += "+";
        v.label += group.letters;
        v.groups.push_back(group);
        lossProduct = lossProduct * (1 - fair);
        lineSum = lineSum + line;
        if (line < minLine) minLine = line;
    }
    v.record.winProb = static_cast<float>(1 - lossProduct);
    v.record.lineSum = static_cast<float>(lineSum);
    v.record.minLineProb = static_cast<float>(minLine);
    v.record.asidePortion = asidePortion;
    v.record.reliableRounds = 100;
    return v;
}

}  // namespace bexorel::test
