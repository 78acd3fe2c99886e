// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>
#include <gtest/gtest.h>

#include "help/help_viewer.h"

using namespace bexorel;

namespace {

// The anchor names held by the first text block shown in the window.
QStringList anchorsAtTop(QTextBrowser* w)
{
    // Names come back in reading order. A block without text, or without named fragments, gives an
    // empty list.
    QStringList names;
    // The point is in viewport coordinates, two pixels inside the top left corner, so the block
    // found depends on how far the window is scrolled.
    const QTextBlock block = w->cursorForPosition(QPoint(2, 2)).block();
    // Qt keeps anchor names in the character format of a text fragment and not in the block, so
    // each fragment of the block has to be asked.
    for (auto it = block.begin(); !it.atEnd(); ++it)
        names += it.fragment().charFormat().anchorNames();
    return names;
}

class HelpViewer : public testing::Test {
protected:
    void SetUp() override { owner.resize(738, 468); }
    QWidget owner;
};

TEST_F(HelpViewer, ContentsOpensTheGuideAtItsTop)
{
    showHelpContents(&owner);
    QTextBrowser* w = helpWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isWindow());
    EXPECT_EQ(w->source(), QUrl(kGuideUrl));
    EXPECT_EQ(w->documentTitle(), "Bexorel 2 Guide");
    EXPECT_EQ(w->verticalScrollBar()->value(), 0);
    // Without this the zero above would prove little: a document that fits its window has no
    // scroll range and is at 0 wherever it was sent.
    EXPECT_TRUE(w->verticalScrollBar()->maximum() > 0) << "the guide is longer than the window";
}

TEST_F(HelpViewer, EscClosesTheGuide)
{
    showHelpContents(&owner);
    QTextBrowser* w = helpWindow();
    ASSERT_NE(w, nullptr);
    QApplication::setActiveWindow(w);
    // Shortcuts are matched only in the active window, so the key must not be sent before the
    // window system has made this one active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    // It opens again where it was asked to.
    showHelpContents(&owner);
    // The pointer taken before Escape is used again here, so Escape must hide the window and leave
    // the object alive.
    EXPECT_TRUE(w->isVisible());
    w->close();
}

TEST_F(HelpViewer, GraphContextScrollsToTheGraphSection)
{
    // Starting from the contents puts the view at 0, so a value above 0 afterwards comes from the
    // context call.
    showHelpContents(&owner);
    showHelpContext(kGraphHelpContext, &owner);
    QTextBrowser* w = helpWindow();
    EXPECT_GT(w->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(anchorsAtTop(w).contains("graph")) << anchorsAtTop(w).join(",").toStdString();
    EXPECT_EQ(w->cursorForPosition(QPoint(2, 2)).block().text().trimmed().toStdString(), "The graph");
}

TEST_F(HelpViewer, EveryContextHasItsSectionInTheGuide)
{
    for (int context = 1; context <= kCompareHelpContext; ++context) {
        const QString anchor = helpAnchor(context);
        ASSERT_FALSE(anchor.isEmpty()) << context;
        showHelpContents(&owner);
        showHelpContext(context, &owner);
        // The last section may be too short to reach the top of the window.
        QTextBrowser* w = helpWindow();
        const bool atTop = anchorsAtTop(w).contains(anchor);
        const bool atEnd = w->verticalScrollBar()->value() == w->verticalScrollBar()->maximum();
        EXPECT_TRUE(atTop || atEnd) << context;
        EXPECT_TRUE(w->document()->toHtml().contains("name=\"" + anchor + "\"")) << context;
    }
}

TEST_F(HelpViewer, UnknownContextOpensTheContents)
{
    // The view is first moved away from the top, so that 0 below means the unknown number went to
    // the contents and did not just leave the view alone.
    showHelpContext(kGraphHelpContext, &owner);
    showHelpContext(99, &owner);
    EXPECT_EQ(helpWindow()->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(helpAnchor(99).isEmpty());
}

TEST_F(HelpViewer, OneWindowIsReusedAndRisesAgainAfterClosing)
{
    showHelpContents(&owner);
    QTextBrowser* first = helpWindow();
    first->close();
    showHelpContext(kGraphHelpContext, &owner);
    EXPECT_EQ(helpWindow(), first);
    EXPECT_TRUE(first->isVisible());
}

TEST(HelpViewerOwner, WindowOutlivesASecondaryWindowThatOpenedIt)
{
    QWidget main;
    // Qt::Window makes this a top-level window although it is a child of main.
    auto* graph = new QWidget(&main, Qt::Window);
    showHelpContext(kGraphHelpContext, graph);
    ASSERT_NE(helpWindow(), nullptr);
    // Qt deletes children with their parent, so the help window has to hang on main to survive the
    // delete below.
    EXPECT_EQ(helpWindow()->parentWidget(), &main);
    delete graph;
    EXPECT_NE(helpWindow(), nullptr);
}

}  // namespace
