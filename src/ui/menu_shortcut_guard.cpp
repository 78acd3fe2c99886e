// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/menu_shortcut_guard.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace bexorel {

MenuShortcutGuard::MenuShortcutGuard(QWidget* window) : QObject(window), window_(window)
{
    qApp->installEventFilter(this);
}

bool MenuShortcutGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !window_->isAncestorOf(widget)) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(key->keyCombination());
    for (const QAction* action : window_->findChildren<QAction*>()) {
        // Swallowing the override leaves the key to the shortcut map, which
        // then triggers the enabled menu item instead of the field's own use.
        if (action->isEnabled() && action->shortcut().matches(pressed) == QKeySequence::ExactMatch)
            return true;
    }
    return false;
}

}  // namespace bexorel
