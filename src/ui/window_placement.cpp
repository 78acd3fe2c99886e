// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window_placement.h"

#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QWidget>

namespace bexorel {

namespace {

void moveFrameToCentre(QWidget& window)
{
    const QScreen* screen = window.screen();
    if (!screen) return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

// The window manager's frame is known only once the window is on the
// screen: the window is centred again then, frame included, once.
class FrameCentring : public QObject {
public:
    explicit FrameCentring(QWidget& window) : QObject(&window), window_(window)
    {
        window.installEventFilter(this);
    }
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object == &window_ && (event->type() == QEvent::Move || event->type() == QEvent::Show) &&
            window_.frameGeometry().size() != window_.size()) {
            window_.removeEventFilter(this);
            deleteLater();
            moveFrameToCentre(window_);
        }
        return false;
    }

private:
    QWidget& window_;
};

}  // namespace

void centreOnScreen(QWidget& window)
{
    // Until it is laid out, a window that has never been shown has Qt's
    // default size of 640 by 480 rather than its own.
    window.ensurePolished();
    if (QLayout* layout = window.layout()) layout->activate();
    moveFrameToCentre(window);
    new FrameCentring(window);
}

}  // namespace bexorel
