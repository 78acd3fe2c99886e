// SPDX-License-Identifier: GPL-3.0-or-later
// The results grid Results: one row per variant shown, data row r (model row
// r - 1) from record r of the table as it was displayed. Selected rows are
// copied by Ctrl+C and by the popup menu, which also exports every stored
// variant; a row's tooltip lists the amount aside and every group of its
// variant with its stake, to the cent.
#pragma once

#include <QItemSelection>
#include <QPersistentModelIndex>

#include <string_view>
#include <vector>

#include "report/result_rows.h"
#include "report/run_record.h"
#include "ui/shown_results.h"
#include "ui/text_grid.h"

class QAction;
class QMenu;
class QMimeData;

namespace bexorel {

inline constexpr const char* kResultsHint = "Double-click to see graph";

class ResultsGrid : public TextGrid {
    Q_OBJECT
public:
    explicit ResultsGrid(QWidget* parent);

    void setReliableRoundsHeader(const QString& text);
    // Six empty data rows and no selection.
    void clearRows();
    // Fills the grid from a display that shows rows.
    void showRows(const ShownResults& shown);
    // The inputs of the run the rows come from: the names that the tooltip
    // and the copied rows give each group.
    void setRunInputs(const InputDocument& inputs) { inputs_ = inputs; }

    int filledRows() const { return static_cast<int>(records_.size()); }
    // Record r as shown in data row r (1-based), or null past the filled rows.
    const VariantRecord* shownRecord(int r) const;
    // All cells of data row r, those past column 12 included.
    std::vector<std::string> rowCells(int r) const;
    // The data row of the current cell; row 1 while no cell is current.
    int currentDataRow() const;

    // The header texts as the grid shows them.
    ResultRow headerCells() const;
    // The filled data rows (1-based) that hold a selected cell, top to bottom.
    std::vector<int> selectedDataRows() const;
    // Rows for the clipboard: tab-separated text and an HTML table, with the
    // header row.
    QMimeData* rowsMimeData(const std::vector<int>& dataRows) const;
    // Ctrl+C and "Copy": the selected rows; "Copy All": every filled row.
    void copySelectedRows();
    void copyAllRows();

    // The popup menu of the table: "Copy", "Copy All", "Export...", "Check Plan...".
    QAction* copyAllAction() const { return copyAllAction_; }
    QAction* exportAction() const { return exportAction_; }
    QAction* checkPlanAction() const { return checkPlanAction_; }
    // Enables the menu's items for what the grid holds and selects now.
    void updateMenuItems();
    // Puts back the current cell, the selection and the scroll position that
    // the grid had before the first click of the latest double click, which
    // moved the current cell on its own.
    void undoDoubleClickPresses();

signals:
    // A double click at a point of the viewport.
    void doubleClickedAt(QPoint pos);
    // Return or Enter on the current cell.
    void returnPressed();
    // "Export...": every stored variant to a file.
    void exportRequested();
    // "Check Plan...": the plan check of a filled data row (1-based).
    void checkPlanRequested(int dataRow);
    // "Compare Plans...": every row shown, side by side.
    void comparePlansRequested();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The popup menu: at the mouse, or from the keyboard (Shift+F10, the Menu
    // key) under the current cell.
    void contextMenuEvent(QContextMenuEvent* event) override;
    // A filled row lists the amount aside and every group of its variant
    // with its stake, to the cent.
    QString cellToolTip(int row, int column) const override;

private:
    QMenu* menu_ = nullptr;
    QAction* copyAction_ = nullptr;
    QAction* copyAllAction_ = nullptr;
    QAction* exportAction_ = nullptr;
    QAction* checkPlanAction_ = nullptr;
    QAction* comparePlansAction_ = nullptr;
    int menuRow_ = 0;  // the data row the popup menu was opened for
    struct CellState {
        QPersistentModelIndex current;
        QItemSelection selected;  // every selected cell, of one row or of several
        int scroll = 0;
    };
    // The popup menu at globalPos, for the data row (0: none).
    void openMenu(const QPoint& globalPos, int dataRow);
    // Where a popup menu opened from the keyboard appears.
    QPoint keyboardMenuPos();
    CellState cellState() const;
    void restore(const CellState& s);

    // Before the latest press and before the one ahead of it: a double
    // click comes as press, release, then (on some platforms) a second
    // press, then the double click itself.
    CellState beforePress_, beforeEarlierPress_;
    CellState beforeDoubleClick_;
    bool buttonDown_ = false;
    bool inDoubleClick_ = false;
    bool undoOnRelease_ = false;
    std::vector<VariantRecord> records_;
    std::vector<ResultRow> rows_;
    EventTable events_;
    long double fund_ = 0;
    InputDocument inputs_;
};

}  // namespace bexorel
