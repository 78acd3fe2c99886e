// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/number_field.h"

#include <QFocusEvent>

namespace bexorel {

// Relies on a line edit scrolling to keep its cursor visible: moving the cursor to 0 brings a long
// text's first characters into view.
void NumberField::setShownText(const QString& text)
{
    setText(text);
    setCursorPosition(0);
}

void NumberField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    switch (event->reason()) {
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
    case Qt::ActiveWindowFocusReason: break;
    default: setCursorPosition(0);
    }
}

}  // namespace bexorel
