// SPDX-License-Identifier: GPL-3.0-or-later
// Events from elsewhere in the window: a paste replaces the grid's events or
// changes nothing and says which line is wrong, Import Events... reads a
// file through the dialog, Copy Events puts the grid on the clipboard.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QTest>

#include "ui/form_fixture.h"

namespace bexorel::test {
namespace {

const std::string kDemo = inputFile({"0.95", "100", "1", "1000", "2.2 2.4", "1.9 2.05", "3.1 3.4", "1.6 1.7"});

using Odds = std::vector<std::pair<std::string, std::string>>;

class EventsPasteTest : public FormTest {
protected:
    void SetUp() override
    {
        writeFile("BEXOREL.BXR", kDemo);
        open();
        showActive();
        events().setFocus();
    }
    Odds odds() const
    {
        Odds out;
        for (const EventTexts& e : form->document().events) out.emplace_back(e.fair, e.line);
        return out;
    }
    void pasteByKey(const QString& text)
    {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(&events(), Qt::Key_V, Qt::ControlModifier);
    }
    void trigger(const char* action) { find<QAction>(action)->trigger(); }
};

const Odds kLoaded = {{"2.2", "2.4"}, {"1.9", "2.05"}, {"3.1", "3.4"}, {"1.6", "1.7"}};

TEST_F(EventsPasteTest, APastedTableReplacesTheEventsAndIsAnUnsavedChange)
{
    EXPECT_EQ(odds(), kLoaded);
    // A spreadsheet's rows, with a header: two events in place of four.
    pasteByKey("Match\tFair\tLine\nLeeds v Everton\t2,5\t2,6\nArsenal v Spurs\t1.8\t1.95\n");
    EXPECT_EQ(odds(), (Odds{{"2,5", "2,6"}, {"1.8", "1.95"}}));
    for (int c = 3; c <= 12; ++c) EXPECT_TRUE(events().cellText(c, 1).isEmpty() && events().cellText(c, 2).isEmpty());
    EXPECT_EQ(form->document().fund, "100");
    EXPECT_TRUE(form->isWindowModified());
    EXPECT_TRUE(dialogs.messages("warning").empty());

    // A header in another order places the columns by its words.
    pasteByKey("Event\tLine\tFair\nLeeds v Everton\t2,6\t2,5\n");
    EXPECT_EQ(odds(), (Odds{{"2,5", "2,6"}}));

    // The popup menu's item and the Edit menu's do the same, here with a CSV's lines.
    QGuiApplication::clipboard()->setText("Fair;Line\r\n3;4\r\n");
    trigger("EventsPasteItem");
    EXPECT_EQ(odds(), (Odds{{"3", "4"}}));
    QGuiApplication::clipboard()->setText("5,6\n7,8\n");
    trigger("MenuPasteEvents");
    EXPECT_EQ(odds(), (Odds{{"5", "6"}, {"7", "8"}}));
}

TEST_F(EventsPasteTest, ARefusedPasteChangesNothingAndNamesTheLine)
{
    std::string thirteen;
    for (int i = 0; i < 13; ++i) thirteen += "2\t3\n";
    const std::vector<std::pair<std::string, QString>> cases = {
        {"2.5\t2.4\n\nabc\t2.4\n",
         "Line 3 of the pasted text is not an event: its Fair odds \"abc\" are not a number above 1. "
         "Nothing was pasted."},
        {thirteen,
         "Line 13 of the pasted text holds a 13th event: there is room for 12 events, A to L. Nothing was pasted."},
        {"Name,Fair,Line\n", "There are no events in the pasted text. Nothing was pasted."},
        {"", "The clipboard holds no text to paste."},
    };
    for (const auto& [text, message] : cases) {
        dialogs.calls.clear();
        pasteByKey(QString::fromStdString(text));
        EXPECT_EQ(dialogs.messages("warning"), std::vector<QString>{message});
        EXPECT_EQ(odds(), kLoaded);
        EXPECT_FALSE(form->isWindowModified());
    }
}

TEST_F(EventsPasteTest, OneValueGoesIntoACellAndAnOpenEditorPastesAsText)
{
    // A spreadsheet's single cell, on the current cell.
    events().setCurrentCell(1, 2);  // C's Line
    pasteByKey("3,45\n");
    EXPECT_EQ(events().cellText(3, 2), "3,45");
    EXPECT_EQ(odds().size(), 4u);

    // Odds in a bookmaker's form become decimal odds, as when typed; a name
    // stays as it is.
    struct Case {
        int row, column;  // of the grid's cells, from 0
        const char* pasted;
        const char* stored;
    } cases[] = {
        {0, 0, "5/2\n", "3.5"},
        {1, 1, "+150", "2.5"},
        {0, 2, "40%", "2.5"},
        {1, 3, "evens\r\n", "2"},
        {2, 0, "5/2", "5/2"},
    };
    for (const Case& c : cases) {
        events().setCurrentCell(c.row, c.column);
        pasteByKey(c.pasted);
        EXPECT_EQ(events().cellText(c.column + 1, c.row + 1), c.stored) << c.pasted;
    }
    EXPECT_EQ(odds(), (Odds{{"3.5", "2.4"}, {"1.9", "2.5"}, {"2.5", "3,45"}, {"1.6", "2"}}));

    // In an open editor Ctrl+V is the editor's own paste, whatever the text.
    events().editCell(2, 1);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(events().isAncestorOf(editor));
    QGuiApplication::clipboard()->setText("1;75");
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    events().finishEdit();
    EXPECT_EQ(events().cellText(2, 1), "1;75");
    EXPECT_EQ(odds().size(), 4u);
    EXPECT_TRUE(dialogs.messages("warning").empty());
}

TEST_F(EventsPasteTest, ImportEventsReadsTheFileChosenInTheDialog)
{
    writeFile("saturday.csv", "\xEF\xBB\xBF\"Event\",\"Fair odds\",\"Line odds\"\r\n\"Leeds, home\",2.5,2.6\r\n"
                              "Away,1.8,1.95\r\n");
    writeFile("bad.csv", "Event;Fair;Line\nA;2;3\nB;1;3\n");
    writeFile("swapped.csv", "Name,Line,Fair\nLeeds,2.6,2.5\nAway,1.95,1.8\n");
    writeFile("numbered.csv", "1,2.2,2.4\n2,2.5,\n3,3.1,3.4\n");

    dialogs.eventsResult = {};  // cancelled
    trigger("MenuImportEvents");
    EXPECT_EQ(odds(), kLoaded);

    dialogs.eventsResult = path("swapped.csv");  // the header places the columns
    trigger("MenuImportEvents");
    EXPECT_EQ(odds(), (Odds{{"2.5", "2.6"}, {"1.8", "1.95"}}));
    EXPECT_EQ(form->document().events[0].name, "Leeds");
    dialogs.eventsResult = path("saturday.csv");
    trigger("MenuImportEvents");
    EXPECT_EQ(odds(), (Odds{{"2.5", "2.6"}, {"1.8", "1.95"}}));
    EXPECT_TRUE(form->isWindowModified());

    dialogs.eventsResult = path("bad.csv");
    trigger("MenuImportEvents");
    dialogs.eventsResult = path("numbered.csv");
    trigger("MenuImportEvents");
    dialogs.eventsResult = path("missing.csv");
    trigger("MenuImportEvents");
    EXPECT_EQ(odds(), (Odds{{"2.5", "2.6"}, {"1.8", "1.95"}}));
    EXPECT_EQ(dialogs.messages("warning"),
              (std::vector<QString>{"Line 3 of bad.csv is not an event: its Fair odds \"1\" are not a number above "
                                    "1. Nothing was imported.",
                                    "Line 2 of numbered.csv is not an event: its Line odds are empty. Nothing was "
                                    "imported.",
                                    "Cannot read " + path("missing.csv") + ": No such file or directory."}));
    // The dialog starts in the home folder, then where the last file was.
    std::vector<QString> dirs;
    for (const auto& c : dialogs.calls)
        if (c.kind == "import") dirs.push_back(c.dir);
    EXPECT_EQ(dirs, (std::vector<QString>{QDir::homePath(), QDir::homePath(), dir.path(), dir.path(), dir.path(),
                                          dir.path()}));
}

TEST_F(EventsPasteTest, CopyEventsPutsTheGridOutAsTabSeparatedLines)
{
    // What is typed in an open cell counts; the events behind an empty Fair
    // cell are not among them, as a save writes them.
    events().setCellText(6, 1, "9");
    events().setCellText(6, 2, "9.5");
    events().editCell(4, 2);
    QTest::keyClicks(QApplication::focusWidget(), "5");
    trigger("MenuCopyEvents");
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_EQ(copied, "Name\tFair\tLine\n\t2.2\t2.4\n\t1.9\t2.05\n\t3.1\t3.4\n\t1.6\t5\n");  // the editor opens with its text selected

    // Pasted back, they are the same events.
    events().finishEdit();
    const Odds before = odds();
    pasteByKey(copied);
    EXPECT_EQ(odds(), (Odds{before.begin(), before.begin() + 4}));
    EXPECT_TRUE(dialogs.messages("warning").empty());
}

}  // namespace
}  // namespace bexorel::test
