// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/number_field.h"

#include <QFocusEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace bexorel {

// Relies on a line edit scrolling to keep its cursor visible: moving the cursor to 0 brings a long
// text's first characters into view.
void NumberField::setShownText(const QString& text)
{
    setText(text);
    setCursorPosition(0);
}

QRect NumberField::textArea() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    // Inside the frame and the text margins, less QLineEdit's own horizontal
    // margin of 2 pixels on each side.
    return style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins()).adjusted(2, 0, -2, 0);
}

bool NumberField::showsCutText() const
{
    return !hasFocus() && cursorPosition() == 0 && fontMetrics().horizontalAdvance(text()) > textArea().width();
}

void NumberField::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    if (!showsCutText()) return;
    // The characters that fit whole, then an ellipsis, as a grid's cell
    // shows them: drawn over the rest on the field's own ground.
    const QRect area = textArea();
    const QString elided = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    const int x = area.left() + fontMetrics().horizontalAdvance(elided.left(elided.size() - 1));
    const QRect end(x, area.top(), area.right() + 3 - x, area.height());
    QPainter painter(this);
    painter.fillRect(end, palette().brush(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Base));
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(end, Qt::AlignLeft | Qt::AlignVCenter, QString(QChar(0x2026)));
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
