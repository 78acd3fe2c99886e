// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/about_box.h"

#include <QFont>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QToolButton>

namespace bexorel {

namespace {

// Builds a fixed-size dialog whose controls stand at pixel coordinates, with fonts sized in pixels
// to match them. The constructor makes the controls once, as children that the dialog owns and
// deletes. The OK button and a plain Esc both end in accept(), and each show event moves the box
// before the base class handles the event.
QFont pixelFont(const QString& family, int pixels, bool bold = false)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

}  // namespace

TForm4::TForm4(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName("TForm4");
    setWindowTitle("About Bexorel");
    setFixedSize(330, 248);
    setFont(pixelFont("MS Sans Serif", 13));

    // A flat picture button: it shows the program's picture and does nothing.
    auto* icon = new QToolButton(this);
    icon->setObjectName("ProgramIcon");
    icon->setGeometry(140, 14, 49, 44);
    icon->setAutoRaise(true);
    // Without this, Tab could stop on a button that has no action.
    icon->setFocusPolicy(Qt::NoFocus);
    icon->setIcon(QIcon(":/icons/about.svg"));
    icon->setIconSize(QSize(49, 44));

    auto* title = new QLabel("Bexorel 2", this);
    title->setObjectName("ProductName");
    title->setGeometry(24, 67, 282, 46);
    title->setAlignment(Qt::AlignCenter);
    title->setFont(pixelFont("Arial", 40, true));
    // A copy of the label's palette, so that only the text colour differs from it.
    QPalette maroon = title->palette();
    maroon.setColor(QPalette::WindowText, QColor(128, 0, 0));
    title->setPalette(maroon);

    auto* version = new QLabel("Version 2.00", this);
    version->setObjectName("Version");
    version->move(129, 120);
    // No layout manages the label, so it has to be given the size of its text here.
    version->adjustSize();

    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("OKButton");
    ok->setGeometry(121, 199, 89, 33);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TForm4::keyPressEvent(QKeyEvent* event)
{
    // Taken before QDialog sees it, because QDialog answers Esc with reject(). Esc with a modifier
    // held still goes to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TForm4::showEvent(QShowEvent* event)
{
    if (QWidget* owner = parentWidget()) {
        QRect frame = frameGeometry();
        // Both rectangles include the window frames, and move() places the frame's corner, so the
        // centres are matched in one measure. A box without a parent is not moved.
        frame.moveCenter(owner->window()->frameGeometry().center());
        move(frame.topLeft());
    }
    QDialog::showEvent(event);
}

}  // namespace bexorel
