// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/text_grid.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMenuBar>
#include <QToolTip>

namespace bexorel {

QString TextGridDelegate::fittedText(const QStyleOptionViewItem& option)
{
    if (!option.rect.isValid()) return option.text;
    const QWidget* w = option.widget;
    const QStyle* style = w ? w->style() : QApplication::style();
    // The style draws the text inside this rectangle, less a margin each side.
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &option, w);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
    return option.fontMetrics.elidedText(option.text, Qt::ElideRight, textRect.width() - 2 * margin);
}

void TextGridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = fittedText(*option);
}

TextGrid::TextGrid(int rows, int columns, QWidget* parent) : QTableWidget(rows, columns, parent)
{
    setItemDelegate(new TextGridDelegate(this));
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setCornerButtonEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    verticalHeader()->setSectionsClickable(false);
    verticalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Tab and Shift+Tab move to the next and previous control, not between
    // cells; the arrow keys move between cells.
    setTabKeyNavigation(false);
    connect(qApp, &QApplication::focusChanged, this, &TextGrid::onFocusChanged);
}

void TextGrid::clearCellSelection()
{
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
    clearSelection();
}

QString TextGrid::textAt(int row, int column) const
{
    const QTableWidgetItem* it = item(row, column);
    return it ? it->text() : QString();
}

void TextGrid::setTextAt(int row, int column, const QString& text)
{
    if (QTableWidgetItem* it = item(row, column)) {
        it->setText(text);
        return;
    }
    if (text.isEmpty()) return;
    setItem(row, column, new QTableWidgetItem(text));
}

QString TextGrid::shownTextAt(int row, int column) const
{
    const QModelIndex index = model()->index(row, column);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    option.text = textAt(row, column);
    option.features |= QStyleOptionViewItem::HasDisplay;
    return TextGridDelegate::fittedText(option);
}

QString TextGrid::cellToolTip(int row, int column) const
{
    const QString text = textAt(row, column);
    return shownTextAt(row, column) == text ? QString() : text;
}

bool TextGrid::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        const QString tip = index.isValid() ? cellToolTip(index.row(), index.column()) : QString();
        if (!tip.isEmpty()) {
            QToolTip::showText(help->globalPos(), tip, viewport(), visualRect(index));
            return true;
        }
        // Left to the grid itself, which shows its hint if it has one.
        QToolTip::hideText();
        event->ignore();
        return false;
    }
    return QTableWidget::viewportEvent(event);
}

void TextGrid::focusInEvent(QFocusEvent* event)
{
    // The view picks its first cell when it gets the focus without a current
    // cell; a grid whose selection was cleared keeps showing none.
    const bool hadCurrent = currentIndex().isValid();
    QTableWidget::focusInEvent(event);
    if (!hadCurrent && currentIndex().isValid())
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
}

bool TextGrid::holds(const QWidget* w) const { return w && (w == this || isAncestorOf(w)); }

void TextGrid::onFocusChanged(QWidget*, QWidget* now)
{
    if (holds(now)) {
        hasFocusedLast_ = true;
        return;
    }
    // Only another control of this window takes the focus from the grid. A
    // window losing the activation (now null), a modal box or dialog, a
    // popup menu or another window leave the grid's current cell as it is;
    // so does the menu bar, reached by Alt, an access key or a click, which
    // gives the focus back when it is done. The grid counts as left only
    // when the focus next comes to another control of the window, even by
    // way of the menu bar or a dialog.
    if (!now || now->window() != window() || qobject_cast<QMenuBar*>(now)) return;
    if (!hasFocusedLast_) return;
    hasFocusedLast_ = false;
    emit exited();
}

}  // namespace bexorel
