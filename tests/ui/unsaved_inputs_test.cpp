// SPDX-License-Identifier: GPL-3.0-or-later
// Typed inputs are never dropped without a question: New, a pick from the
// file list, a keystroke in the file box, Open and Exit ask first.
#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "ui/form_fixture.h"
#include "ui/run_controller.h"

namespace bexorel::test {
namespace {

const std::string kDemo = inputFile({"0.95", "100", "1", "1000", "2.2 2.4", "1.9 2.05", "3.1 3.4"});
const std::string kOther = inputFile({"0.9", "50", "2", "500", "1.5 1.6"});

using Unsaved = Dialogs::Unsaved;

class UnsavedInputsTest : public FormTest {
protected:
    void SetUp() override
    {
        writeFile("BEXOREL.BXR", kDemo);
        writeFile("OTHER.BXR", kOther);
        open();
        showActive();
    }
    std::vector<QString> unsavedQuestions() const { return dialogs.messages("unsaved"); }
    // A new window over the same folder, with no question asked yet.
    void restart()
    {
        form.reset();
        dialogs = StubDialogs{};
        open();
        showActive();
    }
};

TEST_F(UnsavedInputsTest, TheTitleMarksUnsavedInputs)
{
    EXPECT_FALSE(form->isWindowModified());
    field("FundEd").setText("7");
    EXPECT_TRUE(form->isWindowModified());
    field("FundEd").setText("100");  // back as loaded
    EXPECT_FALSE(form->isWindowModified());

    // Typing into a cell counts once the cell is left.
    events().editCell(4, 1);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(events().isAncestorOf(editor));
    QTest::keyClicks(editor, "5");
    events().finishEdit();
    EXPECT_EQ(events().cellText(4, 1), "5");
    EXPECT_TRUE(form->isWindowModified());
    events().setCellText(4, 2, "6");

    dialogs.saveResult = path("BEXOREL.BXR");
    form->SaveButClick();
    EXPECT_FALSE(form->isWindowModified());

    // An event behind an empty Fair cell is not saved: it stays unsaved.
    events().setCellText(6, 1, "3");
    events().setCellText(6, 2, "3");
    form->SaveButClick();
    EXPECT_EQ(readFile("BEXOREL.BXR"),
              inputFile({"0.95", "100", "1", "1000", "2.2 2.4", "1.9 2.05", "3.1 3.4", "5 6"}));
    EXPECT_TRUE(form->isWindowModified());
    EXPECT_TRUE(form->inputsModified());

    // Loading and New leave nothing unsaved.
    dialogs.unsavedAnswers = {Unsaved::Discard};
    form->NewButtonClick();
    EXPECT_FALSE(form->isWindowModified());
}

// A cell the file cannot hold as one value ends the saved events: the
// save says which, the title keeps its mark, and the file reads back as
// the events before it, none taking another's odds.
TEST_F(UnsavedInputsTest, ASaveEndsBeforeAnEventWhoseLineWouldNotReadBack)
{
    struct Case {
        const char* what;
        int column, row;
        const char* text;
        const char* warning;
    } cases[] = {
        {"empty Line", 2, 2, "", "The empty Line cell of B ends the events that are saved: the odds of B and C are not saved."},
        {"blank Fair", 2, 1, " ", "The Fair cell of B, which holds only blanks, ends the events that are saved: the odds of B and C are not saved."},
        {"blank last Line", 3, 2, "  ", "The Line cell of C, which holds only blanks, ends the events that are saved: the odds of C are not saved."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("BEXOREL.BXR", kDemo);
        dialogs.unsavedAnswers = {Unsaved::Discard};
        fileBox().setEditText("BEXOREL.BXR");
        form->FileBoxChange();
        dialogs.calls.clear();
        events().setCellText(c.column, c.row, c.text);
        dialogs.saveResult = path("BEXOREL.BXR");
        form->SaveButClick();
        ASSERT_EQ(dialogs.messages("warning").size(), 1u);
        EXPECT_TRUE(dialogs.messages("warning")[0].startsWith(QString(c.warning) + "\n\n"))
            << dialogs.messages("warning")[0].toStdString();
        EXPECT_TRUE(form->isWindowModified());
        std::vector<std::string> lines = {"0.95", "100", "1", "1000", "2.2 2.4", "1.9 2.05"};
        lines.resize(static_cast<std::size_t>(4 + c.column - 1));
        EXPECT_EQ(readFile("BEXOREL.BXR"), inputFile(lines));

        // Read back: the events before it, as they were.
        dialogs.unsavedAnswers = {Unsaved::Discard};
        form->FileBoxChange();
        EXPECT_EQ(events().cellText(1, 1), "2.2");
        EXPECT_EQ(events().cellText(1, 2), "2.4");
        EXPECT_EQ(events().cellText(2, 2), c.column > 2 ? "2.05" : "");
        EXPECT_EQ(events().cellText(c.column, 1), "");
        EXPECT_FALSE(form->isWindowModified());
    }
}

// A field without a value would move every value behind it: the save is
// refused with the reason, the question says so, and nothing is written.
TEST_F(UnsavedInputsTest, ASaveWithAFieldWithoutAValueIsRefused)
{
    field("FundEd").setText(" ");
    dialogs.saveResult = path("BEXOREL.BXR");
    form->SaveButClick();
    const QString reason = "The Available fund field holds only blanks: the inputs cannot be saved until it "
                           "holds a value.";
    ASSERT_EQ(dialogs.messages("warning").size(), 1u);
    EXPECT_TRUE(dialogs.messages("warning")[0].startsWith("Cannot save " + path("BEXOREL.BXR") + ".\n\n" + reason))
        << dialogs.messages("warning")[0].toStdString();
    EXPECT_EQ(readFile("BEXOREL.BXR"), kDemo);
    EXPECT_TRUE(form->isWindowModified());

    // Asked before New, Save is refused and New does not go ahead.
    dialogs.unsavedAnswers = {Unsaved::Save};
    form->NewButtonClick();
    ASSERT_FALSE(dialogs.calls.empty());
    EXPECT_TRUE(dialogs.calls.back().kind == "warning");
    dialogs.calls.pop_back();
    EXPECT_TRUE(dialogs.calls.back().detail.contains("\n\n" + reason)) << dialogs.calls.back().detail.toStdString();
    EXPECT_EQ(readFile("BEXOREL.BXR"), kDemo);
    EXPECT_EQ(events().cellText(1, 1), "2.2");
}

// Each command, and whether it went ahead (the inputs of OTHER.BXR or an
// empty grid on show, or the window closed).
struct CommandCase {
    const char* name;
    std::function<void(TForm1&, StubDialogs&, QComboBox&)> run;
    // True when the command has done its work.
    std::function<bool(TForm1&, EventsGrid&)> done;
};

const CommandCase kCommands[] = {
    {"New", [](TForm1& f, StubDialogs&, QComboBox&) { f.NewButtonClick(); },
     [](TForm1&, EventsGrid& g) { return !g.fairFilled(1); }},
    {"a pick from the list",
     [](TForm1&, StubDialogs&, QComboBox& box) {
         box.setFocus();
         QTest::keyClick(&box, Qt::Key_Down);
     },
     [](TForm1&, EventsGrid& g) { return g.cellText(1, 1) == "1.5"; }},
    {"a keystroke in the box",
     [](TForm1&, StubDialogs&, QComboBox& box) {
         box.lineEdit()->setFocus();
         box.lineEdit()->setCursorPosition(box.lineEdit()->text().size());
         QTest::keyClick(box.lineEdit(), Qt::Key_Backspace);
     },
     [](TForm1&, EventsGrid& g) { return !g.fairFilled(1); }},
    {"Open",
     [](TForm1& f, StubDialogs& d, QComboBox&) {
         d.openResult = QDir(f.programDir()).filePath("OTHER.BXR");
         f.OpenButClick();
     },
     [](TForm1&, EventsGrid& g) { return g.cellText(1, 1) == "1.5"; }},
    {"Exit", [](TForm1& f, StubDialogs&, QComboBox&) { f.close(); },
     [](TForm1& f, EventsGrid&) { return !f.isVisible(); }},
};

TEST_F(UnsavedInputsTest, EveryCommandAsksAndFollowsTheAnswer)
{
    for (const CommandCase& c : kCommands) {
        for (const Unsaved answer : {Unsaved::Cancel, Unsaved::Discard, Unsaved::Save}) {
            SCOPED_TRACE(std::string(c.name) + ", answer " +
                         std::to_string(static_cast<int>(answer)));
            writeFile("BEXOREL.BXR", kDemo);
            restart();
            events().setCellText(1, 1, "9");
            ASSERT_TRUE(form->isWindowModified());
            QString boxAtQuestion;
            dialogs.onUnsaved = [&] { boxAtQuestion = fileBox().currentText(); };
            dialogs.unsavedAnswers = {answer};
            c.run(*form, dialogs, fileBox());

            ASSERT_EQ(unsavedQuestions(), std::vector<QString>{"Save the changes to BEXOREL.BXR?"});
            // The question names the file of the inputs, not the one asked for.
            EXPECT_EQ(boxAtQuestion, "BEXOREL.BXR");
            EXPECT_TRUE(dialogs.messages("question").empty());  // one question, not two
            EXPECT_TRUE(dialogs.messages("save").empty());  // saved over the current file
            const bool done = c.done(*form, events());
            if (answer == Unsaved::Cancel) {
                EXPECT_FALSE(done);
                EXPECT_EQ(events().cellText(1, 1), "9");
                EXPECT_EQ(fileBox().currentText(), "BEXOREL.BXR");
                EXPECT_TRUE(form->isWindowModified());
                EXPECT_TRUE(dialogs.messages("open").empty());
            } else {
                EXPECT_TRUE(done);
            }
            EXPECT_EQ(readFile("BEXOREL.BXR"),
                      answer == Unsaved::Save
                          ? inputFile({"0.95", "100", "1", "1000", "9 2.4", "1.9 2.05", "3.1 3.4"})
                          : kDemo);
            if (done && form->isVisible()) {
                EXPECT_FALSE(form->isWindowModified());
            }
        }
    }
}

TEST_F(UnsavedInputsTest, NothingUnsavedAsksNothing)
{
    for (const CommandCase& c : kCommands) {
        SCOPED_TRACE(c.name);
        restart();
        c.run(*form, dialogs, fileBox());
        EXPECT_TRUE(unsavedQuestions().empty());
        EXPECT_TRUE(c.done(*form, events()));
    }
    // Exit keeps its own question.
    EXPECT_EQ(dialogs.messages("question"), std::vector<QString>{"Exit Bexorel?"});
}

TEST_F(UnsavedInputsTest, TextTypedInAnOpenCellCounts)
{
    for (const CommandCase& c : kCommands) {
        SCOPED_TRACE(c.name);
        restart();
        events().editCell(1, 1);
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(events().isAncestorOf(editor));
        QTest::keyClicks(editor, "7");
        dialogs.unsavedAnswers = {Unsaved::Cancel};
        c.run(*form, dialogs, fileBox());
        EXPECT_EQ(unsavedQuestions().size(), 1u);
        EXPECT_TRUE(dialogs.messages("question").empty());
        EXPECT_FALSE(c.done(*form, events()));
        EXPECT_EQ(events().cellText(1, 1), "7");
    }
}

TEST_F(UnsavedInputsTest, TheTitleIsMarkedAsSoonAsACellIsTypedIn)
{
    const QString before = events().cellText(2, 1);
    events().editCell(2, 1);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(events().isAncestorOf(editor));
    EXPECT_FALSE(form->isWindowModified());  // an open editor changes nothing yet
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, "5");
    EXPECT_TRUE(events().isEditing());
    EXPECT_EQ(events().cellText(2, 1), before);  // not stored yet
    EXPECT_TRUE(form->isWindowModified());
    // Typed back to what it was, and Esc that drops the edit: no mark.
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_FALSE(form->isWindowModified());
    QTest::keyClicks(editor, "5");
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(events().isEditing());
    EXPECT_FALSE(form->isWindowModified());
    // A field marks the title with its first keystroke.
    field("TargetEd").setFocus(Qt::TabFocusReason);
    QTest::keyClicks(&field("TargetEd"), "0");
    EXPECT_TRUE(form->isWindowModified());
}

TEST_F(UnsavedInputsTest, ClosingDuringARunAsksAboutUnsavedInputs)
{
    setLongRunInputs();
    form->StartButtonClick();
    ASSERT_TRUE(form->runInProgress());
    dialogs.unsavedAnswers = {Unsaved::Cancel};
    EXPECT_FALSE(form->close());
    EXPECT_EQ(unsavedQuestions().size(), 1u);
    EXPECT_TRUE(form->runInProgress());

    // Saved: written at once, and the window closes when the run ends.
    QSignalSpy ended(form->findChild<RunController*>(), &RunController::finished);
    dialogs.unsavedAnswers = {Unsaved::Save};
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(readFile("BEXOREL.BXR").rfind("0.95\r\n100\r\n1\r\n10000\r\n2.1 2.0\r\n", 0) == 0)
        << readFile("BEXOREL.BXR");
    EXPECT_EQ(readFile("Bexorel.ini"), "BEXOREL.BXR\r\n");
    ASSERT_TRUE(ended.wait(60000));
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(dialogs.messages("question").empty());
}

TEST_F(UnsavedInputsTest, SaveWithoutACurrentFileShowsTheSaveDialog)
{
    dialogs.unsavedAnswers = {};
    form->NewButtonClick();
    events().setCellText(1, 1, "2");
    events().setCellText(1, 2, "2");

    // The dialog cancelled: the command is cancelled as well.
    dialogs.unsavedAnswers = {Unsaved::Save};
    dialogs.saveResult = "";
    form->close();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(unsavedQuestions(), std::vector<QString>{"Save the changes to the inputs?"});
    ASSERT_EQ(dialogs.messages("save").size(), 1u);

    // Saved through the dialog: the command goes on.
    dialogs.unsavedAnswers = {Unsaved::Save};
    dialogs.saveResult = path("FRESH.BXR");
    form->OpenButClick();
    EXPECT_EQ(readFile("FRESH.BXR"), inputFile({"0.95", "100", "1", "1000", "2 2"}));
    EXPECT_EQ(dialogs.messages("open").size(), 1u);
    EXPECT_TRUE(fileBoxItems().contains("FRESH.BXR"));
}

TEST_F(UnsavedInputsTest, AFailedSaveCancelsTheCommand)
{
    events().setCellText(1, 1, "9");
    QFile::remove(path("BEXOREL.BXR"));
    QDir(dir.path()).mkdir("BEXOREL.BXR");  // a folder cannot be written over
    dialogs.unsavedAnswers = {Unsaved::Save};
    form->NewButtonClick();
    EXPECT_EQ(dialogs.messages("warning").size(), 1u);
    EXPECT_EQ(events().cellText(1, 1), "9");
    EXPECT_TRUE(form->isWindowModified());
}

TEST_F(UnsavedInputsTest, CancelledKeystrokeLeavesTheBoxAsItWas)
{
    fileBox().lineEdit()->setFocus();
    QTest::keyClicks(fileBox().lineEdit(), "X");  // nothing unsaved: typed as usual
    EXPECT_EQ(fileBox().currentText(), "BEXOREL.BXRX");
    field("FundEd").setText("3");
    fileBox().lineEdit()->setFocus();
    fileBox().lineEdit()->setCursorPosition(7);
    dialogs.unsavedAnswers = {Unsaved::Cancel};
    QTest::keyClicks(fileBox().lineEdit(), "Y");
    EXPECT_EQ(fileBox().currentText(), "BEXOREL.BXRX");
    EXPECT_EQ(fileBox().lineEdit()->cursorPosition(), 7);  // where it was typed
    EXPECT_EQ(field("FundEd").text(), "3");

    // Discarded: the keystroke counts where it was typed.
    dialogs.unsavedAnswers = {Unsaved::Discard};
    QTest::keyClick(fileBox().lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(fileBox().currentText(), "BEXORE.BXRX");
    EXPECT_EQ(fileBox().lineEdit()->cursorPosition(), 6);
    EXPECT_EQ(unsavedQuestions().size(), 2u);
}

TEST_F(UnsavedInputsTest, SaveToCurrentFileIsANewItemAfterTheOthers)
{
    QStringList names;
    for (QAction* a : find<QMenu>("File1")->actions())
        if (!a->isSeparator()) names << a->objectName();
    // Exit last, as a user looks for it.
    EXPECT_EQ(names, (QStringList{"MenuNew", "MenuOpen", "MenuSave", "MenuPrint", "MenuSaveCurrent",
                                  "MenuImportEvents", "MenuExport", "MenuExit"}));
    QAction* plain = find<QAction>("MenuSaveCurrent");
    EXPECT_EQ(plain->text(), "Save to &Current File");
    EXPECT_EQ(find<QAction>("MenuSave")->shortcut(), QKeySequence("Ctrl+S"));

    events().setCellText(2, 2, "1.95");
    plain->trigger();
    EXPECT_TRUE(dialogs.messages("save").empty());
    EXPECT_EQ(readFile("BEXOREL.BXR"),
              inputFile({"0.95", "100", "1", "1000", "2.2 2.4", "1.9 1.95", "3.1 3.4"}));
    EXPECT_FALSE(form->isWindowModified());

    // Ctrl+S still opens the save dialog.
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(dialogs.messages("save").size(), 1u);

    // After New there is no current file: the dialog shows where it goes.
    form->NewButtonClick();
    plain->trigger();
    EXPECT_EQ(dialogs.messages("save").size(), 2u);
}

// The real box: the standard buttons, answered as the user would.
TEST(UnsavedQuestionBox, StandardSaveDiscardCancel)
{
    QtDialogs dialogs;
    const std::pair<QMessageBox::StandardButton, Unsaved> answers[] = {
        {QMessageBox::Save, Unsaved::Save},
        {QMessageBox::Discard, Unsaved::Discard},
        {QMessageBox::Cancel, Unsaved::Cancel}};
    for (const auto& [button, expected] : answers) {
        QString title, text;
        int buttons = 0;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&, button = button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            title = box->windowTitle();
            text = box->text();
            buttons = static_cast<int>(box->standardButtons());
            box->button(button)->click();
        });
        timer.start();
        EXPECT_EQ(dialogs.askUnsaved(nullptr, "Save the changes?", "detail"), expected);
        timer.stop();
        EXPECT_EQ(title, "Bexorel 2");
        EXPECT_EQ(text, "Save the changes?");
        EXPECT_EQ(buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    }
}

}  // namespace
}  // namespace bexorel::test
