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
    // A window losing the activation (now null) is no exit from the grid.
    if (now && holds(old) && !holds(now)) emit exited();
}

}  // namespace bexorel
