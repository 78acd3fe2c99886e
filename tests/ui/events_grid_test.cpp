// SPDX-License-Identifier: GPL-3.0-or-later
// The Delete key of the events grid and its selection when it loses the focus.
#include <QTest>

#include "ui/form_fixture.h"

namespace bexorel::test {
namespace {

using Columns = std::vector<std::pair<QString, QString>>;

// Every test gets its own form, already shown and active before the body runs, because the tests
// send keys and move the focus.
class EventsGridTest : public FormTest {
protected:
    void SetUp() override
    {
        open();
        showActive();
    }
    // Reads columns 1 to n as (Fair, Line) pairs. Empty columns are kept as pairs of empty texts,
    // so a gap or a wrongly shifted event shows up in the comparison.
    Columns columns(int n) const
    {
        Columns out;
        for (int c = 1; c <= n; ++c) out.emplace_back(events().cellText(c, 1), events().cellText(c, 2));
        return out;
    }
};

// column and row count from 1, with row 1 for Fair and row 2 for Line. The length of after also
// decides how many columns are compared.
struct DeleteCase {
    const char* name;
    Columns before;
    int column;
    int row;
    Qt::KeyboardModifiers modifiers;
    Columns after;
};

const Columns kAtoD = {{"2", "2.1"}, {"3", "3.1"}, {"4", "4.1"}, {"5", "5.1"}};

// The shift ends at the first empty Fair cell. With 2, 3, empty, 5, deleting A moves 3 into A and
// leaves B empty, while 5 stays in D. Deleting the empty C itself pulls 5 into C.
const DeleteCase kDeleteCases[] = {
    {"middle column moves the rest left", kAtoD, 2, 1, Qt::NoModifier,
     {{"2", "2.1"}, {"4", "4.1"}, {"5", "5.1"}, {"", ""}}},
    {"Line row removes the whole event", kAtoD, 2, 2, Qt::NoModifier,
     {{"2", "2.1"}, {"4", "4.1"}, {"5", "5.1"}, {"", ""}}},
    {"modifiers make no difference", kAtoD, 1, 1, Qt::ShiftModifier | Qt::ControlModifier,
     {{"3", "3.1"}, {"4", "4.1"}, {"5", "5.1"}, {"", ""}}},
    {"last filled column is only emptied", kAtoD, 4, 1, Qt::NoModifier,
     {{"2", "2.1"}, {"3", "3.1"}, {"4", "4.1"}, {"", ""}}},
    {"empty column closes the gap", {{"2", "2.1"}, {"3", "3.1"}, {"", ""}, {"5", "5.1"}}, 3, 1,
     Qt::NoModifier, {{"2", "2.1"}, {"3", "3.1"}, {"5", "5.1"}, {"", ""}}},
    {"events behind a gap stay", {{"2", "2.1"}, {"3", "3.1"}, {"", ""}, {"5", "5.1"}}, 1, 1,
     Qt::NoModifier, {{"3", "3.1"}, {"", ""}, {"", ""}, {"5", "5.1"}}},
    {"a blank Fair cell counts as filled", {{"2", "2.1"}, {" ", "x"}, {"4", ""}}, 1, 1,
     Qt::NoModifier, {{" ", "x"}, {"4", ""}, {"", ""}}},
    {"an empty Line cell moves as it is", {{"2", ""}, {"3", "3.1"}}, 1, 2, Qt::NoModifier,
     {{"3", "3.1"}, {"", ""}}},
};

TEST_F(EventsGridTest, DeleteKeyRemovesTheEventOfTheCurrentColumn)
{
    for (const DeleteCase& c : kDeleteCases) {
        SCOPED_TRACE(c.name);
        setEvents(c.before);
        events().setFocus();
        // Qt counts rows and columns from 0, so the case for B's Line cell (column 2, row 2)
        // becomes cell (1, 1).
        events().setCurrentCell(c.row - 1, c.column - 1);
        QTest::keyClick(&events(), Qt::Key_Delete, c.modifiers);
        EXPECT_EQ(columns(static_cast<int>(c.after.size())), c.after);
        // The letters stay where they are.
        EXPECT_EQ(events().horizontalHeaderItem(1)->text(), "   B");
    }
}

TEST_F(EventsGridTest, DeleteWhileEditingIsTheEditorsKey)
{
    setEvents(kAtoD);
    events().editCell(2, 1);
    ASSERT_TRUE(events().isEditing());
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    // Home puts the cursor before the 3, so Delete takes out that one character. The column keeps
    // its Line odds 3.1 and the events in C and D do not move, which they would if the grid had
    // acted on the key.
    QTest::keyClick(editor, Qt::Key_Home);
    QTest::keyClick(editor, Qt::Key_Delete);
    events().finishEdit();
    EXPECT_EQ(columns(4), (Columns{{"2", "2.1"}, {"", "3.1"}, {"4", "4.1"}, {"5", "5.1"}}));
}

TEST_F(EventsGridTest, LosingTheFocusLeavesNoCellSelectedAndDeleteRemovesNothing)
{
    setEvents(kAtoD);
    events().setFocus();
    events().setCurrentCell(0, 1);
    ASSERT_TRUE(events().hasFocus());
    field("FundEd").setFocus();
    // The current cell and the selection are separate in Qt, so both are checked. A current cell
    // left behind would still give Delete a column to remove.
    EXPECT_FALSE(events().currentIndex().isValid());
    EXPECT_TRUE(events().selectedItems().isEmpty());

    // Back by the keyboard, before any cell is chosen.
    events().setFocus(Qt::TabFocusReason);
    // A Qt item view may make a cell current by itself when it takes the focus without one. Here
    // that must not happen, or the next Delete would remove an event the user had not chosen.
    EXPECT_FALSE(events().currentIndex().isValid());
    QTest::keyClick(&events(), Qt::Key_Delete);
    EXPECT_EQ(columns(4), kAtoD);
}

TEST_F(EventsGridTest, ResultsShowNoSelectionAfterLosingTheFocus)
{
    results().setFocus();
    results().setCurrentCell(0, 3);
    field("ConfEd").setFocus();
    EXPECT_FALSE(results().currentIndex().isValid());
    EXPECT_TRUE(results().selectedItems().isEmpty());
}

TEST_F(EventsGridTest, HeadersAndTabOrder)
{
    EXPECT_EQ(events().horizontalHeaderItem(0)->text(), "   A");
    EXPECT_EQ(events().horizontalHeaderItem(11)->text(), "   L");
    EXPECT_EQ(events().verticalHeaderItem(0)->text(), "Fair");
    EXPECT_EQ(events().verticalHeaderItem(1)->text(), "Line");
    QStringList order;
    // The focus chain is a ring that also holds widgets Tab does not stop at, so these are
    // filtered out by their focus policy. The walk starts with the grid itself and ends after five
    // names.
    for (QWidget* w = &events(); order.size() < 5; w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus) order << w->objectName();
    EXPECT_EQ(order, (QStringList{"Events", "ConfEd", "FundEd", "MinStakeEd", "TargetEd"}));
}

}  // namespace
}  // namespace bexorel::test
