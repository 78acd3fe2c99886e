// SPDX-License-Identifier: GPL-3.0-or-later
// Where the windows appear: the main window centred on the desktop, the
// graph window a window of its own beside it.
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <QAction>
#include <QLineEdit>

#include "graph/graph_window.h"
#include "planview/plan_check_window.h"
#include "ui/form_fixture.h"
#include "report/window_beside.h"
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
    // It does not outlive the main window.
    EXPECT_FALSE(graph.testAttribute(Qt::WA_QuitOnClose));
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(graph.isVisible());
}

ScreenRect screenRect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

// Also run on a screen of 1920 by 1080 at scale factors 1 and 2 (see the
// tests' CMakeLists).
TEST_F(WindowPlacementTest, GraphWindowOpensBesideTheMainWindowInsideTheScreen)
{
    writeFile("BEXOREL.BXR", inputFile({"0.95", "100", "1", "1000", "2.2 2.4", "1.9 2.05", "3.1 3.4"}));
    open();
    centreOnScreen(*form);
    showActive();
    runToEnd();
    ASSERT_GT(results().filledRows(), 0);
    const QRect cell = results().visualRect(results().model()->index(0, 1));
    QTest::mouseDClick(results().viewport(), Qt::LeftButton, {}, cell.center());
    TForm2& graph = form->graphWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));

    const QRect available = form->screen()->availableGeometry();
    const QRect main = form->frameGeometry();
    const QRect shown = graph.frameGeometry();
    SCOPED_TRACE(QString("screen %1x%2 at scale %3, main window %4,%5 %6x%7, graph %8,%9 %10x%11")
                     .arg(available.width()).arg(available.height()).arg(form->devicePixelRatioF())
                     .arg(main.x()).arg(main.y()).arg(main.width()).arg(main.height())
                     .arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())
                     .toStdString());
    EXPECT_TRUE(available.contains(shown));
    const ScreenPoint place = placeBeside(screenRect(main), shown.width(), shown.height(), screenRect(available));
    EXPECT_EQ(shown.topLeft(), QPoint(place.x, place.y));
    // Where there is room beside the main window, none of it is covered.
    if (available.width() >= main.width() + shown.width() + 2 * kBesideGap) {
        EXPECT_FALSE(shown.intersects(main));
    }

    // Open again after closing, from where the main window is now.
    graph.hide();
    form->move(available.topLeft());
    QTest::mouseDClick(results().viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
    const QRect again = graph.frameGeometry();
    EXPECT_TRUE(available.contains(again));
    const ScreenPoint moved =
        placeBeside(screenRect(form->frameGeometry()), again.width(), again.height(), screenRect(available));
    EXPECT_EQ(again.topLeft(), QPoint(moved.x, moved.y));
}

// Also run on a screen of 1920 by 1080 at scale factors 1 and 2.
TEST_F(WindowPlacementTest, PlanCheckOpensBesideTheMainAndGraphWindows)
{
    writeFile("BEXOREL.BXR", inputFile({"0.95", "100", "1", "1000", "2.2 2.4", "1.9 2.05", "3.1 3.4"}));
    open();
    centreOnScreen(*form);
    showActive();
    runToEnd();
    const QRect cell = results().visualRect(results().model()->index(0, 1));
    QTest::mouseDClick(results().viewport(), Qt::LeftButton, {}, cell.center());
    TForm2& graph = form->graphWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
    PlanCheckWindow& check = form->planCheckWindow();
    check.findChild<QLineEdit*>("PathsEd")->setText("1000");
    graph.findChild<QAction*>("CheckPlan1")->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&check));

    const QRect available = form->screen()->availableGeometry();
    const QRect shown = check.frameGeometry();
    SCOPED_TRACE(QString("screen %1x%2, check %3,%4 %5x%6")
                     .arg(available.width()).arg(available.height())
                     .arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())
                     .toStdString());
    EXPECT_TRUE(available.contains(shown.topLeft()));
    // A screen of 1920 by 1080 has room for it left of the main window, at
    // its smallest size or more: none of the others is covered.
    if (available.width() >= 1900 && available.height() >= 1000) {
        EXPECT_TRUE(available.contains(shown));
        EXPECT_FALSE(shown.intersects(form->frameGeometry()));
        EXPECT_FALSE(shown.intersects(graph.frameGeometry()));
        EXPECT_GE(check.width(), check.minimumSizeHint().width());
    }
    check.close();
}

}  // namespace
}  // namespace bexorel::test
