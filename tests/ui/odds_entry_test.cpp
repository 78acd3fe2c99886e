// SPDX-License-Identifier: GPL-3.0-or-later
// Odds typed in a bookmaker's form show as decimal odds once the cell is
// left, and Start, the file and the run read those.
#include <QTest>

#include "ui/form_fixture.h"
#include "engine/input_columns.h"
#include "ui/status_bar.h"
#include "ui/tooltip_probe.h"

namespace bexorel::test {
namespace {

class OddsEntryTest : public FormTest {
protected:
    void SetUp() override
    {
        open();
        showActive();
        field("ConfEd").setText("0.5");
        field("FundEd").setText("10");
        field("MinStakeEd").setText("1");
        field("TargetEd").setText("100");
    }
    // Types `text` over the cell's text in its editor, which stays open.
    QWidget* type(int column, int row, const QString& text)
    {
        events().editCell(column, row);
        QWidget* editor = QApplication::focusWidget();
        EXPECT_TRUE(events().isAncestorOf(editor));
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        return editor;
    }
    // Leaves the editor by a key; Return closes it from the event loop.
    void leave(QWidget* editor, Qt::Key key = Qt::Key_Return)
    {
        QTest::keyClick(editor, key);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !events().isEditing(); }));
    }
};

struct EntryCase {
    int row;  // 1 Fair, 2 Line
    const char* typed;
    const char* shown;
    Qt::Key leaveBy;
};

TEST_F(OddsEntryTest, ALeftCellShowsTheDecimalOdds)
{
    const EntryCase cases[] = {
        {1, "5/2", "3.5", Qt::Key_Return},  {2, "+150", "2.5", Qt::Key_Tab},
        {1, "-200", "1.5", Qt::Key_Down},   {2, "Evens", "2", Qt::Key_Return},
        {1, "40%", "2.5", Qt::Key_Return},  {2, "40%", "40%", Qt::Key_Return},
        {1, "2,50", "2,50", Qt::Key_Return}, {2, "+1.5e0", "+1.5e0", Qt::Key_Return},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.typed);
        setEvents({{"2", "2"}});
        leave(type(1, c.row, c.typed), c.leaveBy);
        EXPECT_EQ(events().cellText(1, c.row), c.shown);
        EXPECT_EQ(events().cellText(1, 3 - c.row), "2");
    }
}

TEST_F(OddsEntryTest, StartRunsWithTheShownOddsAndSaveWritesThem)
{
    setEvents({{"2", "2"}, {"2", "2"}});
    leave(type(1, 1, "5/2"));
    leave(type(1, 2, "+110"));
    leave(type(2, 1, "55%"));
    // Start while the last cell is still being edited.
    type(2, 2, "-110");
    runToEnd();
    EXPECT_TRUE(dialogs.calls.empty());
    EXPECT_FALSE(events().isEditing());
    const InputDocument texts = windowTexts();
    EXPECT_EQ(test::columnOf(texts, 1).fair, "3.5");
    EXPECT_EQ(test::columnOf(texts, 1).line, "2.1");
    EXPECT_EQ(test::columnOf(texts, 2).fair, "1.818");
    EXPECT_EQ(test::columnOf(texts, 2).line, "1.909");
    EXPECT_EQ(form->engine().events().fairProb[1], 1 / 3.5L);
    EXPECT_EQ(form->engine().events().lineProb[2], 1 / 1.909L);
    expectGridShows(engineRows(StakingMode::Regular));

    // Saving with an editor open: the file and the editor hold the decimal.
    QWidget* editor = type(1, 1, "11/4");
    dialogs.saveResult = path("odds.bxr");
    form->SaveButClick();
    EXPECT_EQ(readFile("odds.bxr"), "0.5\r\n10\r\n1\r\n100\r\n3.75 2.1\r\n1.818 1.909\r\n");
    EXPECT_EQ(qobject_cast<QLineEdit*>(editor)->text(), "3.75");
    EXPECT_FALSE(form->isWindowModified());
}

TEST_F(OddsEntryTest, APercentOnTheLineSideIsRefusedAtStart)
{
    setEvents({{"2", "2"}});
    leave(type(1, 2, "40%"));
    form->StartButtonClick();
    EXPECT_EQ(dialogs.messages("warning"), std::vector<QString>{kMsgBadOdds});
    EXPECT_FALSE(form->runInProgress());
    EXPECT_TRUE(events().isEditing());
    EXPECT_EQ(events().currentColumn() + 1, 1);
    EXPECT_EQ(events().currentRow() + 1, 2);
    EXPECT_EQ(events().typedText(1, 2), "40%");
}

struct NoteCase {
    int row;  // 1 Fair, 2 Line
    const char* typed;
    const char* shown;
    const char* note;  // in the status bar after "A Fair: " or "A Line: ", and the cell's tooltip
};

TEST_F(OddsEntryTest, ALeftCellSaysWhatItsTextBecameOrWhyStartRefusesIt)
{
    const NoteCase cases[] = {
        {2, "+150", "2.5", "\"+150\" is American odds: 2.5"},
        {1, "5/2", "3.5", "\"5/2\" is fractional odds: 3.5"},
        {2, "+99", "+99", "\"+99\": a sign makes American odds, a whole number of at least 100"},
        {2, "40%", "40%", "\"40%\": a percent goes in a Fair cell only"},
        {1, "5/0", "5/0", "\"5/0\": a fraction over 0 is no odds"},
        {2, "2.5", "2.5", ""},
    };
    auto& status = *find<StatusPanels>("StatusBar1");
    for (const NoteCase& c : cases) {
        SCOPED_TRACE(c.typed);
        setEvents({{"2", "2"}});
        leave(type(1, c.row, c.typed));
        EXPECT_EQ(events().cellText(1, c.row), c.shown);
        const QString cell = c.row == 1 ? "A Fair: " : "A Line: ";
        EXPECT_EQ(status.panelText(2), *c.note ? " " + cell + c.note : QString());
        EXPECT_EQ(toolTipOver(events(), c.row - 1, 0), c.note);
    }
    // The note goes with the text it was given for.
    leave(type(1, 2, "+99"));
    setEvents({{"2", "3"}});
    EXPECT_EQ(status.panelText(2), "");
    EXPECT_EQ(toolTipOver(events(), 1, 0), "");
}

TEST_F(OddsEntryTest, ARefusedStartKeepsItsBoxAndSaysWhyBesideIt)
{
    struct StartCase {
        const char* line;
        const char* box;
        const char* why;
    } cases[] = {
        {"+99", kMsgSignedOdds, " A Line: \"+99\": a sign makes American odds, a whole number of at least 100"},
        {"40%", kMsgBadOdds, " A Line: \"40%\": a percent goes in a Fair cell only"},
        {"5/0", kMsgBadOdds, " A Line: \"5/0\": a fraction over 0 is no odds"},
        {"", kMsgBadOdds, " A Line: no odds: the cell is empty"},
    };
    auto& status = *find<StatusPanels>("StatusBar1");
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.line);
        dialogs.calls.clear();
        setEvents({{"2", c.line}});
        form->StartButtonClick();
        EXPECT_EQ(dialogs.messages("warning"), std::vector<QString>{c.box});
        EXPECT_EQ(status.panelText(2), c.why);
        EXPECT_TRUE(events().isEditing());
        events().finishEdit();
    }
    // A run that begins clears the note.
    setEvents({{"2", "2.5"}});
    runToEnd();
    EXPECT_EQ(status.panelText(2), "");
    // After it, what a text became yields to the changed inputs' mark; why
    // Start refuses one does not.
    leave(type(1, 2, "+200"));
    EXPECT_EQ(status.panelText(2), QString(" ") + kInputsChangedNote);
    EXPECT_EQ(status.panelToolTip(2), QString("A Line: \"+200\" is American odds: 3\n") + kInputsChangedNote);
    leave(type(1, 2, "+99"));
    EXPECT_EQ(status.panelText(2), " A Line: \"+99\": a sign makes American odds, a whole number of at least 100");
}

}  // namespace
}  // namespace bexorel::test
