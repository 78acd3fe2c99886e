// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/results_grid.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>

namespace bexorel {

ShownResults takeResults(Engine& engine, int key, std::string_view separator)
{
    ShownResults out;
    out.display = showResults(engine, key, separator);
    if (out.display.shown) {
        const VariantTable& table = engine.table();
        for (std::size_t r = 1; r <= out.display.rows.size(); ++r) out.records.push_back(table[r]);
    }
    return out;
}

ResultsGrid::ResultsGrid(QWidget* parent) : TextGrid(kMinResultRows, kResultColumns, parent)
{
    setObjectName("Results");
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalHeader()->hide();
    QStringList header;
    for (const std::string& h : resultsHeader()) header << QString::fromStdString(h);
    setHorizontalHeaderLabels(header);
    // The label column is wide; each figure column sits under its sort button.
    horizontalHeader()->setDefaultSectionSize(45);
    horizontalHeader()->resizeSection(0, 136);
    horizontalHeader()->setFixedHeight(21);
    verticalHeader()->setDefaultSectionSize(21);
    clearCellSelection();
}

void ResultsGrid::setReliableRoundsHeader(const QString& text)
{
    horizontalHeaderItem(2)->setText(text);
}

void ResultsGrid::clearRows()
{
    setRowCount(kMinResultRows);
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < kResultColumns; ++c) setTextAt(r, c, {});
    records_.clear();
    rows_.clear();
    clearCellSelection();
}

void ResultsGrid::showRows(const ShownResults& shown)
{
    const ResultsDisplay& d = shown.display;
    setRowCount(d.gridDataRows);
    scrollToTop();
    for (int r = 0; r < d.gridDataRows; ++r) {
        const ResultRow* row = r < static_cast<int>(d.rows.size()) ? &d.rows[r] : nullptr;
        for (int c = 0; c < kResultColumns; ++c)
            setTextAt(r, c, row ? QString::fromStdString((*row)[c]) : QString());
    }
    records_ = shown.records;
    rows_ = d.rows;
    clearCellSelection();
}

const VariantRecord* ResultsGrid::shownRecord(int r) const
{
    if (r < 1 || r > filledRows()) return nullptr;
    return &records_[r - 1];
}

std::vector<std::string> ResultsGrid::rowCells(int r) const
{
    if (r >= 1 && r <= static_cast<int>(rows_.size())) return rows_[r - 1];
    std::vector<std::string> empty(kResultColumns);
    return empty;
}

int ResultsGrid::currentDataRow() const
{
    return currentIndex().isValid() ? currentIndex().row() + 1 : 1;
}

ResultsGrid::CellState ResultsGrid::cellState() const
{
    CellState s;
    s.current = currentIndex();
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (!selected.isEmpty()) s.selected = selected.first();
    s.scroll = verticalScrollBar()->value();
    return s;
}

void ResultsGrid::mousePressEvent(QMouseEvent* event)
{
    // The view presses again by itself inside a double click: no new click.
    if (!inDoubleClick_) {
        beforeEarlierPress_ = beforePress_;
        beforePress_ = cellState();
        buttonDown_ = true;
    }
    TextGrid::mousePressEvent(event);
}

void ResultsGrid::mouseReleaseEvent(QMouseEvent* event)
{
    buttonDown_ = false;
    TextGrid::mouseReleaseEvent(event);
    // A press on the selected cell selects it only at the release.
    if (undoOnRelease_) restore(beforeDoubleClick_);
    undoOnRelease_ = false;
}

void ResultsGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // With the button still down the latest press is the double click's
    // second one; the state to go back to is that before the first.
    beforeDoubleClick_ = buttonDown_ ? beforeEarlierPress_ : beforePress_;
    buttonDown_ = true;
    undoOnRelease_ = false;
    inDoubleClick_ = true;
    TextGrid::mouseDoubleClickEvent(event);
    inDoubleClick_ = false;
    emit doubleClickedAt(event->position().toPoint());
}

void ResultsGrid::undoDoubleClickPresses()
{
    restore(beforeDoubleClick_);
    undoOnRelease_ = buttonDown_;
}

void ResultsGrid::restore(const CellState& s)
{
    selectionModel()->setCurrentIndex(s.current, QItemSelectionModel::NoUpdate);
    if (s.selected.isValid())
        selectionModel()->select(s.selected, QItemSelectionModel::ClearAndSelect);
    else
        selectionModel()->clearSelection();
    verticalScrollBar()->setValue(s.scroll);
}

}  // namespace bexorel
