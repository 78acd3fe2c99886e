// SPDX-License-Identifier: GPL-3.0-or-later
// The events grid Events: the Fair and Line odds and the names of events A
// to L, edited in place. Cells are addressed as (column, row) with column
// 1..12 the event and row 1 Fair, 2 Line, 3 Name; the headers are the grid's
// header sections. Odds typed in a bookmaker's form ("5/2", "+150", "40%")
// become decimal odds in the cell and its editor whenever the editor's text
// is stored (decimalOddsText); the cell's tooltip then says what the text
// was, and for a text Start refuses, why.
#pragma once

#include <QHash>
#include <QPointer>

class QAction;
class QMenu;

#include "engine/engine_state.h"
#include "report/input_model.h"
#include "ui/text_grid.h"

namespace bexorel {

// The key of Fair from Market..., on a Fair cell.
inline constexpr const char* kFairFromMarketKey = "Ctrl+M";

class EventsGrid : public TextGrid {
    Q_OBJECT
public:
    explicit EventsGrid(QWidget* parent);

    // The row of the names, below Fair and Line; its editor takes at most
    // kMaxNameChars characters.
    static constexpr int kNameRow = 3;

    // Any column past the last reads as empty.
    QString cellText(int column, int row) const;
    void setCellText(int column, int row, const QString& text);
    bool fairFilled(int column) const { return !cellText(column, 1).isEmpty(); }
    void clearEvents();

    // Makes (column, row) the current cell and opens its editor.
    void editCell(int column, int row);
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }
    // The text of a cell as the user sees it: that of its editor while it
    // is being edited.
    QString typedText(int column, int row) const;
    // The current cell is the Fair cell of an event.
    bool onFairCell() const;
    // Stores the open editor's text in its cell; the editor stays open.
    void commitEdit();
    // Stores the open editor's text and closes it.
    void finishEdit();
    // What an odds cell's text is, in words: the form it was converted from
    // while the cell still shows that conversion, or why Start refuses it.
    // Empty for the name row, an empty cell and odds Start takes as shown.
    QString oddsNote(int column, int row) const;
    // The cell as a note names it: "A Line".
    static QString cellName(int column, int row);

signals:
    // A key pressed while no cell is edited: the key and its modifiers.
    void keyDown(int key, Qt::KeyboardModifiers modifiers);
    // The text in a cell's editor changed, or the editor closed.
    void typedTextChanged();
    // Paste Events (Ctrl+V while no cell is edited, or the popup menu) and
    // Copy Events (the popup menu).
    void pasteRequested();
    void copyRequested();
    // An odds cell's text was stored from its editor: what it became or why
    // Start refuses it (oddsNote), or empty.
    void oddsNoted(int column, int row, const QString& note);
    // Fair from Market... (the popup menu, on a Fair cell).
    void fairRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    QString cellToolTip(int row, int column) const override;

private:
    // Gives the focus to the next (or previous) control of the tab order.
    void moveFocusOn(bool forward);

    void openMenu(const QPoint& globalPos);

    // The odds cells whose text was converted from a bookmaker's form: the
    // text shown and the note, keyed by column * 4 + row.
    struct Conversion {
        QString shown;
        QString note;
    };
    QHash<int, Conversion> conversions_;
    QPointer<QWidget> editor_;
    QMenu* menu_ = nullptr;
    QAction* fairItem_ = nullptr;
    friend class EditorTracker;
};

// Removes the event of the given column: the filled columns behind it move
// one to the left, up to the first empty Fair cell.
void deleteEventColumn(EventsGrid& grid, int column);

}  // namespace bexorel
