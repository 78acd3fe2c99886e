// SPDX-License-Identifier: GPL-3.0-or-later
// The tooltip that a grid shows over one of its cells, as the mouse resting
// there asks for it.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

namespace bexorel::test {

// The tooltip's text, empty when none shows.
inline QString toolTipOver(QAbstractItemView& grid, int row, int column)
{
    QToolTip::hideText();
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
    const QPoint pos = grid.visualRect(grid.model()->index(row, column)).center();
    QHelpEvent help(QEvent::ToolTip, pos, grid.viewport()->mapToGlobal(pos));
    QApplication::sendEvent(grid.viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

}  // namespace bexorel::test
