// SPDX-License-Identifier: GPL-3.0-or-later
// The common ground of the two grids of the main window: a table of text
// cells that can show no selected cell and tells when it loses the focus.
#pragma once

#include <QTableWidget>

namespace bexorel {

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

signals:
    // The input focus went from the grid (or its editor) to another control
    // of the same window.
    void exited();

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    void onFocusChanged(QWidget* old, QWidget* now);
    bool holds(const QWidget* w) const;
};

}  // namespace bexorel
