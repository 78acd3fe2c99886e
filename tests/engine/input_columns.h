// SPDX-License-Identifier: GPL-3.0-or-later
// The events of inputs by the grid's column numbers (1 is event A), as the
// tests write and read them.
#pragma once

#include <cstddef>

#include "engine/input_document.h"

namespace bexorel::test {

// The event of column c, the events grown with empty ones to reach it.
inline EventTexts& column(InputDocument& doc, int c)
{
    const auto n = static_cast<std::size_t>(c);
    if (doc.events.size() < n) doc.events.resize(n);
    return doc.events[n - 1];
}

// The event of column c; empty past the last.
inline EventTexts columnOf(const InputDocument& doc, int c)
{
    const auto n = static_cast<std::size_t>(c);
    return n <= doc.events.size() ? doc.events[n - 1] : EventTexts{};
}

}  // namespace bexorel::test
