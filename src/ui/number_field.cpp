// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/number_field.h"

#include <QFocusEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace bexorel {

void NumberField::setShownText(const QString& text)
{
    setText(text);
    setCursorPosition(0);
}

namespace {

// Where the text stands inside the field, as QLineEdit lays it out.
QRect textArea(const QLineEdit& field)
{
    QStyleOptionFrame option;
    option.initFrom(&field);
    option.lineWidth = field.hasFrame() ? field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field) : 0;
    const QRect inside = field.style()->subElementRect(QStyle::SE_LineEditContents, &option, &field);
    const QMargins margins = field.textMargins();
    // QLineEdit's own horizontal margin of 2 pixels on each side.
    return inside.marginsRemoved(margins).adjusted(2, 0, -2, 0);
}

}  // namespace

bool NumberField::showsCutText() const
{
    return !hasFocus() && cursorPosition() == 0 && fontMetrics().horizontalAdvance(text()) > textArea(*this).width();
}

void NumberField::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    if (!showsCutText()) return;
    // An ellipsis over the last characters shown, on the field's own ground.
    const QRect area = textArea(*this);
    const QString mark = QString(QChar(0x2026));
    const int width = fontMetrics().horizontalAdvance(mark) + 2;
    const QRect end(area.right() - width + 1, area.top(), width, area.height());
    QPainter painter(this);
    painter.fillRect(end, palette().brush(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Base));
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(end, Qt::AlignRight | Qt::AlignVCenter, mark);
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
