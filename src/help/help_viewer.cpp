// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/help_viewer.h"

#include <QPointer>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

namespace bexorel {

namespace {

// Context numbers and the sections of the guide they open.
struct HelpSection {
    int context;
    const char* anchor;
};
constexpr HelpSection kSections[] = {
    {1, "inputs"}, {2, "modes"},  {3, "results"},  {4, "files"},
    {kGraphHelpContext, "graph"}, {6, "running"}, {7, "printing"},
    {kPlanCheckHelpContext, "plancheck"}, {kCompareHelpContext, "compare"},
};

QPointer<QTextBrowser> g_window;

// The top window of the parent's chain: the help window lives as long as it
// and is not hidden with a secondary window such as the graph.
QWidget* ownerOf(QWidget* parent)
{
    QWidget* top = parent ? parent->window() : nullptr;
    while (top && top->parentWidget()) top = top->parentWidget()->window();
    return top;
}

QTextBrowser* openWindow(QWidget* parent)
{
    if (!g_window) {
        g_window = new QTextBrowser(ownerOf(parent));
        g_window->setWindowFlags(Qt::Window);
        g_window->setObjectName("HelpWindow");
        g_window->setWindowTitle("Bexorel Guide");
        g_window->setOpenExternalLinks(false);
        g_window->resize(640, 560);
        // Esc closes the guide, as it closes the program's other windows.
        auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), g_window);
        QObject::connect(close, &QShortcut::activated, g_window, &QWidget::close);
    }
    // Shown before the source is set: a hidden browser defers its scrolling.
    g_window->show();
    g_window->raise();
    g_window->activateWindow();
    return g_window;
}

}  // namespace

QString helpAnchor(int context)
{
    for (const HelpSection& s : kSections)
        if (s.context == context) return QString::fromLatin1(s.anchor);
    return {};
}

QTextBrowser* helpWindow() { return g_window; }

void showHelpContents(QWidget* parent)
{
    QTextBrowser* w = openWindow(parent);
    w->setSource(QUrl(QString::fromLatin1(kGuideUrl)));
    w->verticalScrollBar()->setValue(0);
    w->horizontalScrollBar()->setValue(0);
}

void showHelpContext(int context, QWidget* parent)
{
    const QString anchor = helpAnchor(context);
    if (anchor.isEmpty()) {
        showHelpContents(parent);
        return;
    }
    QTextBrowser* w = openWindow(parent);
    QUrl url(QString::fromLatin1(kGuideUrl));
    w->setSource(url);
    w->scrollToAnchor(anchor);
}

}  // namespace bexorel
