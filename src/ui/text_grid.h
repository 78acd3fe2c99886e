// SPDX-License-Identifier: GPL-3.0-or-later
// The common ground of the two grids of the main window: a table of text
// cells that can show no selected cell and tells when it loses the focus.
// A text too long for its cell ends in an ellipsis, never cut to what reads
// as another number, and the whole text is the cell's tooltip.
#pragma once

#include <QStyledItemDelegate>
#include <QTableWidget>

namespace bexorel {

// Draws a cell's text as it fits: whole, or cut at the right with an ellipsis.
class TextGridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The text as drawn in a cell of this option's rectangle.
    static QString fittedText(const QStyleOptionViewItem& option);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

class TextGrid : public QTableWidget {
    Q_OBJECT
public:
    TextGrid(int rows, int columns, QWidget* parent);

    // No current cell and no selection: the grid shows nothing selected,
    // and taking the focus again does not pick a cell by itself.
    void clearCellSelection();

    // The text of a data cell, by model row and column; empty when unset.
    QString textAt(int row, int column) const;
    void setTextAt(int row, int column, const QString& text);
    // The text as the cell shows it: whole, or ending in an ellipsis.
    QString shownTextAt(int row, int column) const;

signals:
    // The input focus went from the grid (or its editor) to another control
    // of the same window.
    void exited();

protected:
    void focusInEvent(QFocusEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    // The tooltip of a cell: its whole text when the cell cannot show it all.
    // Empty: the grid's own hint shows.
    virtual QString cellToolTip(int row, int column) const;

private:
    void onFocusChanged(QWidget* old, QWidget* now);
    bool holds(const QWidget* w) const;
    // The grid, or its editor, is the control of its window that had the
    // focus last.
    bool hasFocusedLast_ = false;
};

}  // namespace bexorel
