// SPDX-License-Identifier: GPL-3.0-or-later
// The four input fields: a number too long for its field shows its start,
// as the grids show theirs, whenever the user is not typing in it.
#pragma once

#include <QLineEdit>

namespace bexorel {

class NumberField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    // Sets the text and shows its start.
    void setShownText(const QString& text);
    // The field shows only the start of its text, which then ends in an
    // ellipsis, as a grid's cell does: while the user is not typing in it.
    bool showsCutText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    // Where the text stands inside the field, as QLineEdit lays it out.
    QRect textArea() const;
    // Leaving the field for another control shows its start again; a menu,
    // a popup or another window leave the cursor where it is.
    void focusOutEvent(QFocusEvent* event) override;
};

}  // namespace bexorel
