// SPDX-License-Identifier: GPL-3.0-or-later
// Lets the menu shortcuts of a window win over the keys that its text fields
// use for themselves: Ctrl+X is Exit, also in a field or a cell's editor.
#pragma once

#include <QObject>

class QWidget;

namespace bexorel {

class MenuShortcutGuard : public QObject {
public:
    // Watches the key presses of every widget inside `window`.
    explicit MenuShortcutGuard(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
};

}  // namespace bexorel
