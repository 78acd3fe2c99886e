// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/text_grid.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>

namespace bexorel {

TextGrid::TextGrid(int rows, int columns, QWidget* parent) : QTableWidget(rows, columns, parent)
{
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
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

void TextGrid::onFocusChanged(QWidget* old, QWidget* now)
{
    // Only another control of this window takes the focus from the grid: a
    // window losing the activation (now null), a modal box or dialog, a
    // popup or another window leave the grid's current cell as it is, and
    // the grid has the focus again when its window is active again.
    if (now && holds(old) && !holds(now) && now->window() == window()) emit exited();
}

}  // namespace bexorel
