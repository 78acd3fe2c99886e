// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window_placement.h"

#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QWidget>

#include "report/window_beside.h"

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
// screen, at the move by which the manager frames it: the window is centred
// again then, frame included, once. Without a frame by the first few moves
// after the window shows, the placement stays as it is, so that a window
// the user drags never jumps.
class FrameCentring : public QObject {
public:
    explicit FrameCentring(QWidget& window) : QObject(&window), window_(window)
    {
        window.installEventFilter(this);
    }
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object != &window_) return false;
        if (event->type() == QEvent::Show) shown_ = true;
        if (event->type() != QEvent::Move && event->type() != QEvent::Show) return false;
        const bool framed = window_.frameGeometry().size() != window_.size();
        if (framed) moveFrameToCentre(window_);
        if (framed || (shown_ && event->type() == QEvent::Move && ++movesShown_ >= 3)) {
            window_.removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QWidget& window_;
    bool shown_ = false;
    int movesShown_ = 0;
};

ScreenRect screenRect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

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

void placeBesideWindows(QWidget& window, const QWidget& main, const std::vector<const QWidget*>& others)
{
    const QScreen* screen = main.screen();
    if (!screen) return;
    std::vector<ScreenRect> open{screenRect(main.frameGeometry())};
    for (const QWidget* w : others)
        if (w && w->isVisible()) open.push_back(screenRect(w->frameGeometry()));
    QSize frame = window.frameGeometry().size() - window.size();
    if (frame.isNull()) frame = main.frameGeometry().size() - main.size();
    window.ensurePolished();
    if (QLayout* layout = window.layout()) layout->activate();
    const QSize wanted = window.size() + frame;
    const QSize smallest = window.minimumSizeHint().expandedTo(window.minimumSize()) + frame;
    const WindowPlace p = placeBesideAll(open, {wanted.width(), wanted.height()},
                                         {smallest.width(), smallest.height()},
                                         screenRect(screen->availableGeometry()));
    window.resize(QSize(p.size.width, p.size.height) - frame);
    window.move(p.at.x, p.at.y);  // the frame's corner
}

void placeBesideWindow(QWidget& window, const QWidget& main)
{
    const QScreen* screen = main.screen();
    if (!screen) return;
    const QRect mainFrame = main.frameGeometry();
    // A window that has never been on the screen has no frame yet: it will
    // get one like the main window's.
    QSize frame = window.frameGeometry().size() - window.size();
    if (frame.isNull()) frame = mainFrame.size() - main.size();
    const QSize size = window.size() + frame;
    const ScreenPoint p = placeBeside(screenRect(mainFrame), size.width(), size.height(),
                                      screenRect(screen->availableGeometry()));
    window.move(p.x, p.y);  // the frame's corner
}

}  // namespace bexorel
