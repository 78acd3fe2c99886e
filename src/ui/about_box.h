// SPDX-License-Identifier: GPL-3.0-or-later
// The About box TForm4: the program's picture, name and version, and OK.
#pragma once

#include <QDialog>

class QKeyEvent;
class QShowEvent;

namespace bexorel {

class TForm4 : public QDialog {
    Q_OBJECT
public:
    explicit TForm4(QWidget* parent = nullptr);

protected:
    // Esc closes the box with the result OK, as the OK button does.
    void keyPressEvent(QKeyEvent* event) override;
    // Each showing centres the box over its parent's window.
    void showEvent(QShowEvent* event) override;
};

}  // namespace bexorel
