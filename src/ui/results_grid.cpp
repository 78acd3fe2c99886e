// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/results_grid.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>

#include <set>

#include "report/results_export.h"
#include "widgets/decimal_separator.h"
#include "widgets/menu_keys.h"

namespace bexorel {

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
    // Several rows can be selected, to be copied together.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    clearCellSelection();

    // The popup menu. Ctrl+C is the grid's own key, so the item only names it.
    menu_ = new QMenu(this);
    menu_->setObjectName("ResultsMenu");
    copyAction_ = menu_->addAction(
        "Copy\t" + QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText));
    copyAllAction_ = menu_->addAction("Copy All");
    menu_->addSeparator();
    exportAction_ = menu_->addAction("Export...");
    menu_->addSeparator();
    checkPlanAction_ = menu_->addAction("Check Plan...");
    checkPlanAction_->setObjectName("CheckPlanItem");
    comparePlansAction_ = menu_->addAction("Compare Plans...");
    comparePlansAction_->setObjectName("ComparePlansItem");
    connect(comparePlansAction_, &QAction::triggered, this, &ResultsGrid::comparePlansRequested);
    connect(copyAction_, &QAction::triggered, this, &ResultsGrid::copySelectedRows);
    connect(copyAllAction_, &QAction::triggered, this, &ResultsGrid::copyAllRows);
    connect(exportAction_, &QAction::triggered, this, &ResultsGrid::exportRequested);
    connect(checkPlanAction_, &QAction::triggered, this, [this] {
        if (shownRecord(menuRow_)) emit checkPlanRequested(menuRow_);
    });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &ResultsGrid::updateMenuItems);
    updateMenuItems();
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
    // Emptying records_ makes filledRows() 0, which also keeps the tooltip from reading the old
    // events_ and fund_ that stay behind.
    records_.clear();
    rows_.clear();
    clearCellSelection();
    updateMenuItems();
}

void ResultsGrid::showRows(const ShownResults& shown)
{
    const ResultsDisplay& d = shown.display;
    setRowCount(d.gridDataRows);
    scrollToTop();
    for (int r = 0; r < d.gridDataRows; ++r) {
        // The grid may have more rows than the display: with 2 rows for 6 grid rows, model rows 2
        // to 5 get null here and are blanked. A row that is present must have at least
        // kResultColumns cells.
        const ResultRow* row = r < static_cast<int>(d.rows.size()) ? &d.rows[r] : nullptr;
        for (int c = 0; c < kResultColumns; ++c)
            setTextAt(r, c, row ? QString::fromStdString((*row)[c]) : QString());
    }
    // records_ and rows_ must match index by index: cellToolTip checks a row against the number of
    // records and then uses the same index in both.
    records_ = shown.records;
    rows_ = d.rows;
    events_ = shown.events;
    fund_ = shown.fund;
    clearCellSelection();
    // Called even though selection changes trigger it too: such a change during the refill may
    // have seen the old records, and without one it would not run at all.
    updateMenuItems();
}

// With 3 records, r = 3 gives records_[2], while 0 and 4 give null. The pointer goes into
// records_, so it must not be kept across showRows or clearRows.
const VariantRecord* ResultsGrid::shownRecord(int r) const
{
    if (r < 1 || r > filledRows()) return nullptr;
    return &records_[r - 1];
}

// A row out of range yields kResultColumns empty strings rather than an empty vector, so a caller
// can still index the columns.
std::vector<std::string> ResultsGrid::rowCells(int r) const
{
    if (r >= 1 && r <= static_cast<int>(rows_.size())) return rows_[r - 1];
    std::vector<std::string> empty(kResultColumns);
    return empty;
}

// The result may be a blank row below the filled ones; shownRecord gives null for that.
int ResultsGrid::currentDataRow() const
{
    return currentIndex().isValid() ? currentIndex().row() + 1 : 1;
}

ResultRow ResultsGrid::headerCells() const
{
    ResultRow header;
    for (int c = 0; c < kResultColumns; ++c) header.push_back(horizontalHeaderItem(c)->text().toStdString());
    return header;
}

// The set removes duplicates and sorts: selected cells in model rows 2, 0 and 2 give data rows 1
// and 3. Cells in blank rows are dropped.
std::vector<int> ResultsGrid::selectedDataRows() const
{
    std::set<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
        if (index.row() < filledRows()) rows.insert(index.row() + 1);
    return {rows.begin(), rows.end()};
}

// The caller owns the returned object; both copy methods pass it on to the clipboard, which takes
// ownership.
QMimeData* ResultsGrid::rowsMimeData(const std::vector<int>& dataRows) const
{
    std::vector<ResultRow> rows;
    for (const int r : dataRows) rows.push_back(rowCells(r));
    CopiedRows copied = copiedRows(headerCells(), rows);
    addNamesColumn(copied, inputs_);
    auto* data = new QMimeData;
    data->setText(QString::fromStdString(tabSeparated(copied)));
    data->setHtml(QString::fromStdString(htmlTable(copied)));
    return data;
}

void ResultsGrid::copySelectedRows()
{
    const std::vector<int> rows = selectedDataRows();
    // With no filled row selected, the clipboard keeps what it had.
    if (rows.empty()) return;
    QApplication::clipboard()->setMimeData(rowsMimeData(rows));
}

void ResultsGrid::copyAllRows()
{
    if (filledRows() == 0) return;
    std::vector<int> rows(static_cast<std::size_t>(filledRows()));
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<int>(i) + 1;
    QApplication::clipboard()->setMimeData(rowsMimeData(rows));
}

void ResultsGrid::updateMenuItems()
{
    copyAction_->setEnabled(!selectedDataRows().empty());
    copyAllAction_->setEnabled(filledRows() > 0);
    exportAction_->setEnabled(filledRows() > 0);
    checkPlanAction_->setEnabled(shownRecord(menuRow_) != nullptr);
    comparePlansAction_->setEnabled(shownRecord(1) != nullptr);
}

void ResultsGrid::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        copySelectedRows();
        event->accept();
        return;
    }
    // The Enter key of the number pad carries the keypad modifier; masking it lets that key count
    // as unmodified. With Shift, Ctrl or Alt held, the key goes on to the later checks.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
        emit returnPressed();
        event->accept();
        return;
    }
    if (isMenuKey(*event)) {
        openMenu(keyboardMenuPos(), currentDataRow());
        event->accept();
        return;
    }
    TextGrid::keyPressEvent(event);
}

void ResultsGrid::contextMenuEvent(QContextMenuEvent* event)
{
    if (event->reason() == QContextMenuEvent::Mouse) {
        // The row under the mouse.
        const QModelIndex at = indexAt(viewport()->mapFromGlobal(event->globalPos()));
        // A click below the last row gives 0: the menu still opens, but with Check Plan disabled,
        // as no record has that number.
        openMenu(event->globalPos(), at.isValid() ? at.row() + 1 : 0);
    } else {
        openMenu(keyboardMenuPos(), currentDataRow());
    }
}

void ResultsGrid::openMenu(const QPoint& globalPos, int dataRow)
{
    // Set before updateMenuItems, which reads it to decide on Check Plan.
    menuRow_ = dataRow;
    updateMenuItems();
    menu_->exec(globalPos);
}

QPoint ResultsGrid::keyboardMenuPos()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return viewport()->mapToGlobal(QPoint(0, 0));
    // Scrolled into view first, as the rectangle of a hidden cell lies outside the viewport. The
    // intersection then keeps the menu at the visible part of a cell that is cut off.
    scrollTo(current);
    const QRect cell = visualRect(current) & viewport()->rect();
    return viewport()->mapToGlobal(cell.bottomLeft());
}

QString ResultsGrid::cellToolTip(int row, int column) const
{
    const int r = row + 1;
    if (r > filledRows()) return TextGrid::cellToolTip(row, column);
    const ResultRow& cells = rows_[static_cast<std::size_t>(r - 1)];
    const auto html = [](const std::string& text) { return QString::fromStdString(text).toHtmlEscaped(); };
    const std::string label = QString::fromStdString(cells[0]).trimmed().toStdString();
    QString tip = "<qt><b>" + html(label) + "</b>";
    // A figure too long for its column, whole.
    const QString whole = TextGrid::cellToolTip(row, column);
    if (column > 0 && !whole.isEmpty())
        tip += "<br>" + horizontalHeaderItem(column)->text().trimmed().toHtmlEscaped() + ": " +
               whole.toHtmlEscaped();
    // The amount aside and every group with its stake, those past x5 too,
    // to the cent: the amounts to bet, where the cells keep four digits.
    const std::string sep = localeDecimalSeparator();
    const VariantRecord& rec = records_[static_cast<std::size_t>(r - 1)];
    // A group's names follow its stake, so that the amounts stay in line:
    // one event's name a line, never broken (a tooltip as wide as the
    // screen would otherwise break a long line inside a word).
    const auto nameCell = [&](const std::string& name, bool first) {
        return QString("<td style=\"white-space:nowrap\">&nbsp;&nbsp;") + (first ? "" : "&amp; ") +
               html(name).replace(" ", "&nbsp;") + "</td>";
    };
    const auto amountRow = [&](const QString& name, const QString& letters, long double amount,
                               const std::vector<std::string>& names) {
        QString row = QString("<tr><td>%1&nbsp;</td><td>%2&nbsp;</td><td align=\"right\">%3</td>")
                          .arg(name, letters, html(centAmount(amount, sep)));
        for (std::size_t i = 0; i < names.size(); ++i)
            row += (i ? QString("</tr><tr><td></td><td></td><td></td>") : QString()) + nameCell(names[i], i == 0);
        return row + "</tr>";
    };
    tip += "<table cellspacing=\"0\" cellpadding=\"1\">";
    tip += amountRow("x0", "aside", asideAmount(rec, fund_), {});
    const std::vector<GroupStake> stakes = groupStakes(rec, events_, fund_);
    for (std::size_t g = 0; g < stakes.size(); ++g) {
        std::vector<std::string> names;
        for (const char letter : stakes[g].letters)
            if (std::string name = eventName(inputs_, letter); !name.empty()) names.push_back(std::move(name));
        tip += amountRow(QString("x%1").arg(g + 1), html(stakes[g].letters), stakes[g].stake, names);
    }
    tip += "</table>";
    if (!toolTip().isEmpty()) tip += "<p style=\"margin-top:4px\">" + toolTip().toHtmlEscaped() + "</p>";
    return tip + "</qt>";
}

ResultsGrid::CellState ResultsGrid::cellState() const
{
    CellState s;
    s.current = currentIndex();
    s.selected = selectionModel()->selection();
    s.scroll = verticalScrollBar()->value();
    return s;
}

void ResultsGrid::mousePressEvent(QMouseEvent* event)
{
    // The view presses again by itself inside a double click: no new click.
    if (!inDoubleClick_) {
        // Shifted before the base class handles the press, which moves the current cell. After two
        // presses, beforeEarlierPress_ holds the state before the first and beforePress_ the one
        // between them.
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
    // Also set where no second press was delivered, so that undoDoubleClickPresses knows a release
    // is still to come.
    buttonDown_ = true;
    undoOnRelease_ = false;
    inDoubleClick_ = true;
    TextGrid::mouseDoubleClickEvent(event);
    inDoubleClick_ = false;
    // Emitted last, when the base class has finished its own press handling, so that an undo in a
    // connected slot is not overwritten by it.
    emit doubleClickedAt(event->position().toPoint());
}

// Restores at once and, while the button is down, asks mouseReleaseEvent to restore again, because
// the release can change the selection once more.
void ResultsGrid::undoDoubleClickPresses()
{
    restore(beforeDoubleClick_);
    undoOnRelease_ = buttonDown_;
}

void ResultsGrid::restore(const CellState& s)
{
    // NoUpdate moves the current cell without touching the selection, which the next call replaces
    // whole. The scroll position comes last, since a change of the current cell can scroll the
    // view.
    selectionModel()->setCurrentIndex(s.current, QItemSelectionModel::NoUpdate);
    selectionModel()->select(s.selected, QItemSelectionModel::ClearAndSelect);
    verticalScrollBar()->setValue(s.scroll);
}

}  // namespace bexorel
