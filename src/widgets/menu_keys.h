// SPDX-License-Identifier: GPL-3.0-or-later
// The keys that open a popup menu from the keyboard.
#pragma once

#include <QKeyEvent>

namespace bexorel {

// Shift+F10 or the Menu key.
inline bool isMenuKey(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    return (event.key() == Qt::Key_Menu && mods == Qt::NoModifier) ||
           (event.key() == Qt::Key_F10 && mods == Qt::ShiftModifier);
}

}  // namespace bexorel
