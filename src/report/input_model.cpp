// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/input_model.h"

namespace bexorel {

InputTexts runTexts(const InputDocument& doc)
{
    InputTexts texts;
    texts.confidence = doc.confidence;
    texts.fund = doc.fund;
    texts.minStake = doc.minStake;
    texts.target = doc.target;
    for (std::size_t i = 0; i < doc.events.size() && i < static_cast<std::size_t>(kMaxEvents); ++i) {
        texts.fair[i + 1] = doc.events[i].fair;
        texts.line[i + 1] = doc.events[i].line;
    }
    return texts;
}

InputDocument documentOf(const InputTexts& texts)
{
    InputDocument doc;
    doc.confidence = texts.confidence;
    doc.fund = texts.fund;
    doc.minStake = texts.minStake;
    doc.target = texts.target;
    int last = kMaxEvents;
    while (last > 0 && texts.fair[last].empty() && texts.line[last].empty()) --last;
    for (int c = 1; c <= last; ++c) doc.events.push_back({texts.fair[c], texts.line[c], {}});
    return doc;
}

InputDocument savedPart(InputDocument doc)
{
    std::size_t filled = 0;
    while (filled < doc.events.size() && !doc.events[filled].fair.empty()) ++filled;
    doc.events.resize(filled);
    return doc;
}

}  // namespace bexorel
