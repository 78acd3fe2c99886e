// SPDX-License-Identifier: GPL-3.0-or-later
// Where the windows appear: the main window centred on the desktop, the
// graph window a window of its own beside it.
#include <QScreen>
#include <QTest>
#include <QWindow>

#include "graph/graph_window.h"
#include "ui/form_fixture.h"
#include "ui/window_placement.h"

namespace bexorel::test {
namespace {

class WindowPlacementTest : public FormTest {};

TEST_F(WindowPlacementTest, MainWindowIsCentredAtItsOwnSizeWhenFirstShown)
{
    open();
    centreOnScreen(*form);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_EQ(form->centralWidget()->size(), QSize(730, 410));
    const QPoint centre = form->screen()->availableGeometry().center();
    const QPoint shown = form->frameGeometry().center();
    EXPECT_LE(std::abs(shown.x() - centre.x()), 1) << shown.x() << " " << centre.x();
    EXPECT_LE(std::abs(shown.y() - centre.y()), 1) << shown.y() << " " << centre.y();
}

TEST_F(WindowPlacementTest, GraphWindowIsNotKeptOverTheMainWindow)
{
    open();
    showActive();
    TForm2& graph = form->graphWindow();
    graph.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
    // A window of its own: no dialog that the window manager keeps over
    // the main window, and modeless.
    EXPECT_EQ(graph.parentWidget(), nullptr);
    EXPECT_EQ(graph.windowType(), Qt::Window);
    ASSERT_NE(graph.windowHandle(), nullptr);
    EXPECT_EQ(graph.windowHandle()->transientParent(), nullptr);
    EXPECT_EQ(graph.windowModality(), Qt::NonModal);
    EXPECT_EQ(graph.pos(), QPoint(261, 248));
    // It does not outlive the main window.
    EXPECT_FALSE(graph.testAttribute(Qt::WA_QuitOnClose));
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(graph.isVisible());
}

}  // namespace
}  // namespace bexorel::test
