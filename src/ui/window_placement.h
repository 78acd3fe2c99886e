// SPDX-License-Identifier: GPL-3.0-or-later
// Where a window first appears on the desktop.
#pragma once

class QWidget;

namespace bexorel {

// Places a window that has not been shown yet in the middle of its screen's
// free area, at the size it will have once shown.
void centreOnScreen(QWidget& window);

}  // namespace bexorel
