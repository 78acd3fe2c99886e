// SPDX-License-Identifier: GPL-3.0-or-later
// Where a window first appears on the desktop.
#pragma once

class QWidget;

namespace bexorel {

// Places a window that has not been shown yet in the middle of its screen's
// free area, at the size it will have once shown.
void centreOnScreen(QWidget& window);

// Places a window that is about to open beside the main window, inside the
// free area of the main window's screen.
void placeBesideWindow(QWidget& window, const QWidget& main);

}  // namespace bexorel
