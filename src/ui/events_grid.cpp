// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/events_grid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

#include "report/odds_text.h"
#include "widgets/decimal_separator.h"
#include "widgets/menu_keys.h"

namespace bexorel {

// Keeps track of the grid's in-place editor, so that a command run from a
// shortcut or a tool button (which take no focus) can read what is typed.
class EditorTracker : public TextGridDelegate {
public:
    // The grid goes to the base class and is also kept with its own type, since the methods below
    // reach its editor_ and its signal.
    explicit EditorTracker(EventsGrid* grid) : TextGridDelegate(grid), grid_(grid) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor = TextGridDelegate::createEditor(parent, option, index);
        // Allowed in a const method because the grid changes, not the delegate. The grid's
        // typedText, commitEdit and finishEdit work on this pointer.
        grid_->editor_ = editor;
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            // Model rows count from 0 and the grid's own rows from 1, hence the + 1.
            if (index.row() + 1 == EventsGrid::kNameRow) line->setMaxLength(static_cast<int>(kMaxNameChars));
            connect(line, &QLineEdit::textChanged, grid_, &EventsGrid::typedTextChanged);
        }
        return editor;
    }

    // Odds typed in another common form ("5/2", "+150", "40%") are stored,
    // and shown in the editor, as decimal odds; any other text as typed.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (!line || (index.row() != 0 && index.row() != 1)) {
            TextGridDelegate::setModelData(editor, model, index);
            return;
        }
        const int column = index.column() + 1, row = index.row() + 1;
        const OddsSide side = row == 1 ? OddsSide::Fair : OddsSide::Line;
        const std::string typed = line->text().toStdString();
        const std::string separator = localeDecimalSeparator();
        grid_->conversions_.remove(column * 4 + row);
        if (const auto odds = decimalOddsText(typed, side, separator)) {
            line->setText(QString::fromStdString(*odds));
            grid_->conversions_[column * 4 + row] = {
                line->text(), QString::fromStdString(oddsConversionNote(typed, side, separator).value_or(""))};
        }
        TextGridDelegate::setModelData(editor, model, index);
        emit grid_->oddsNoted(column, row, grid_->oddsNote(column, row));
    }

    // Tab and Shift+Tab in the editor store the text, close the editor and
    // go on to the next or previous control, as they do outside an edit.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Shift+Tab may arrive as Key_Backtab or as Key_Tab with Shift; both are taken and
            // both go backward.
            const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
            if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                auto* editor = qobject_cast<QWidget*>(object);
                const bool forward =
                    key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
                if (editor) {
                    // The text must be committed before the close, which ends the edit and lets
                    // the view drop the editor. NoHint keeps the view from opening a neighbouring
                    // cell itself.
                    emit commitData(editor);
                    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                }
                grid_->moveFocusOn(forward);
                // The key is used up here, so that neither the editor nor the base class acts on
                // it a second time.
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    EventsGrid* grid_;
};

EventsGrid::EventsGrid(QWidget* parent) : TextGrid(kNameRow, kMaxEvents, parent)
{
    setObjectName("Events");
    auto* tracker = new EditorTracker(this);
    setItemDelegate(tracker);
    // After the view's own handling, which ends the editing state.
    connect(tracker, &QAbstractItemDelegate::closeEditor, this, &EventsGrid::typedTextChanged);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QStringList letters;
    for (int c = 1; c <= kMaxEvents; ++c) letters << QString("   ") + QChar(eventLetter(c));
    setHorizontalHeaderLabels(letters);
    setVerticalHeaderLabels({"Fair", "Line", "Name"});
    // Column 0 is 43 pixels and the others 42, each with its grid line.
    verticalHeader()->setFixedWidth(44);
    horizontalHeader()->setDefaultSectionSize(43);
    horizontalHeader()->setFixedHeight(25);
    verticalHeader()->setDefaultSectionSize(25);
    setCurrentCell(0, 0);

    // The popup menu. Ctrl+V is the grid's own key (an open cell's editor
    // keeps its own paste), so the item only names it.
    menu_ = new QMenu(this);
    menu_->setObjectName("EventsMenu");
    QAction* paste = menu_->addAction(
        "&Paste Events\t" + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText));
    paste->setObjectName("EventsPasteItem");
    QAction* copy = menu_->addAction("&Copy Events");
    copy->setObjectName("EventsCopyItem");
    menu_->addSeparator();
    // Its key is the Edit menu's.
    fairItem_ = menu_->addAction("Fair from &Market...\t" + QKeySequence(kFairFromMarketKey).toString(QKeySequence::NativeText));
    fairItem_->setObjectName("EventsFairItem");
    connect(paste, &QAction::triggered, this, &EventsGrid::pasteRequested);
    connect(copy, &QAction::triggered, this, &EventsGrid::copyRequested);
    connect(fairItem_, &QAction::triggered, this, &EventsGrid::fairRequested);
}

// Columns and rows count from 1, and a place outside the grid reads as empty text. The model
// counts from 0, hence the two subtractions.
QString EventsGrid::cellText(int column, int row) const
{
    if (column < 1 || column > kMaxEvents || row < 1 || row > kNameRow) return {};
    return textAt(row - 1, column - 1);
}

void EventsGrid::setCellText(int column, int row, const QString& text)
{
    if (column < 1 || column > kMaxEvents || row < 1 || row > kNameRow) return;
    conversions_.remove(column * 4 + row);
    setTextAt(row - 1, column - 1, text);
}

void EventsGrid::clearEvents()
{
    for (int c = 1; c <= kMaxEvents; ++c)
        for (int row = 1; row <= kNameRow; ++row) setCellText(c, row, {});
}

void EventsGrid::editCell(int column, int row)
{
    // The cell is made current first, because edit() below opens whichever cell is current.
    setCurrentCell(row - 1, column - 1);
    setFocus(Qt::OtherFocusReason);
    edit(currentIndex());
}

QString EventsGrid::typedText(int column, int row) const
{
    const auto* line = qobject_cast<const QLineEdit*>(editor_.data());
    // The editor's text counts only for the cell being edited; any other cell gives its stored
    // text. Asking isEditing() as well keeps an editor whose edit has ended from being read.
    if (isEditing() && line && currentIndex() == model()->index(row - 1, column - 1)) return line->text();
    return cellText(column, row);
}

// Stores the typed text but leaves the editor open, whereas finishEdit also closes it. Both go
// through the delegate's setModelData, so odds in another form are converted here too.
void EventsGrid::commitEdit()
{
    if (isEditing() && editor_) commitData(editor_);
}

void EventsGrid::finishEdit()
{
    if (!isEditing() || !editor_) return;
    commitData(editor_);
    closeEditor(editor_, QAbstractItemDelegate::NoHint);
}

QString EventsGrid::oddsNote(int column, int row) const
{
    if (row != 1 && row != 2) return {};
    const QString text = cellText(column, row);
    if (text.isEmpty()) return {};
    const auto conversion = conversions_.constFind(column * 4 + row);
    if (conversion != conversions_.cend() && conversion->shown == text) return conversion->note;
    const auto reason = oddsRefusalReason(text.toStdString(), row == 1 ? OddsSide::Fair : OddsSide::Line,
                                          localeDecimalSeparator());
    return reason ? QString::fromStdString(*reason) : QString();
}

QString EventsGrid::cellName(int column, int row)
{
    return QString(QChar(eventLetter(column))) + (row == 1 ? " Fair" : row == 2 ? " Line" : " Name");
}

QString EventsGrid::cellToolTip(int row, int column) const
{
    const QString whole = TextGrid::cellToolTip(row, column);
    const QString note = oddsNote(column + 1, row + 1);
    if (note.isEmpty()) return whole;
    return whole.isEmpty() ? note : whole + "\n" + note;
}

// QWidget::focusNextPrevChild is protected, so the delegate reaches it through this method.
void EventsGrid::moveFocusOn(bool forward) { focusNextPrevChild(forward); }

void EventsGrid::keyPressEvent(QKeyEvent* event)
{
    // While a cell is being edited, paste, the menu key and keyDown are all passed over and the
    // key goes straight to the base class.
    if (!isEditing()) {
        if (event->matches(QKeySequence::Paste)) {
            emit pasteRequested();
            event->accept();
            return;
        }
        if (isMenuKey(*event)) {
            const QModelIndex current = currentIndex();
            // Cut to the visible part of the cell, so the menu does not open at a point scrolled
            // out of view. With no current or visible cell it opens at the viewport's corner.
            const QRect cell = current.isValid() ? visualRect(current) & viewport()->rect() : QRect();
            openMenu(viewport()->mapToGlobal(cell.isValid() ? cell.bottomLeft() : QPoint(0, 0)));
            event->accept();
            return;
        }
        // Sent before the base class acts on the key, so directly connected receivers still see
        // the current cell as it was.
        emit keyDown(event->key(), event->modifiers());
    }
    TextGrid::keyPressEvent(event);
}

void EventsGrid::contextMenuEvent(QContextMenuEvent* event)
{
    // A request that did not come from the mouse opens the menu at the viewport's top-left corner.
    openMenu(event->reason() == QContextMenuEvent::Mouse ? event->globalPos()
                                                         : viewport()->mapToGlobal(QPoint(0, 0)));
}

void EventsGrid::openMenu(const QPoint& globalPos)
{
    fairItem_->setEnabled(onFairCell());
    menu_->exec(globalPos);
}

bool EventsGrid::onFairCell() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() && current.row() == 0 && current.column() < kMaxEvents;
}

// Moves each following event one column to the left and clears the last one moved. With A to D
// filled, deleting column 2 copies C into 2 and D into 3, then empties 4. The move ends at the
// first column without a Fair text, so anything behind such a gap stays where it is.
void deleteEventColumn(EventsGrid& grid, int column)
{
    int c = column;
    while (grid.fairFilled(c + 1)) {
        // Working from left to right, each column is copied before the next pass overwrites it.
        for (int row = 1; row <= EventsGrid::kNameRow; ++row) grid.setCellText(c, row, grid.cellText(c + 1, row));
        ++c;
    }
    // When no filled column follows, the loop has not run and this clears the given column itself.
    for (int row = 1; row <= EventsGrid::kNameRow; ++row) grid.setCellText(c, row, {});
}

}  // namespace bexorel
