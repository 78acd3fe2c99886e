// SPDX-License-Identifier: GPL-3.0-or-later
// Where a window first appears on the desktop.
#pragma once

#include <vector>

class QWidget;

namespace bexorel {

// Places a window that has not been shown yet in the middle of its screen's
// free area, at the size it will have once shown.
void centreOnScreen(QWidget& window);

// Places a window that is about to open beside the main window, inside the
// free area of the main window's screen.
void placeBesideWindow(QWidget& window, const QWidget& main);

// The same beside the main window and the others that are visible, covering
// none of them: at the window's size where the free area holds it, else
// smaller (not below its smallest usable size).
void placeBesideWindows(QWidget& window, const QWidget& main, const std::vector<const QWidget*>& others);

}  // namespace bexorel
