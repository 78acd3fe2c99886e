// SPDX-License-Identifier: GPL-3.0-or-later
// The events grid's Name row: typed, saved, loaded, cleared and moved with
// its event, an unsaved change like any other; and the names of the run in
// the results' tooltip, copy, graph caption and print data, however the
// grid's names change after Start.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include "graph/graph_window.h"
#include "report/table_readers.h"
#include "report/run_record.h"
#include "ui/form_fixture.h"
#include "ui/status_bar.h"
#include "ui/tooltip_probe.h"

namespace bexorel::test {
namespace {

const std::string kNamed = inputFile({"0.95", "100", "1", "1000", "2.2 2.4 \"Leeds v Everton\"", "1.9 2.05",
                                      "3.1 3.4 \"Porto v Braga\""});

class EventNamesTest : public FormTest {
protected:
    void SetUp() override
    {
        writeFile("BEXOREL.BXR", kNamed);
        open();
        showActive();
    }
    QString name(int column) const { return events().cellText(column, EventsGrid::kNameRow); }
};

TEST_F(EventNamesTest, TheNameRowLoadsSavesAndCountsAsAnUnsavedChange)
{
    EXPECT_EQ(events().verticalHeaderItem(2)->text(), "Name");
    EXPECT_EQ(events().rowCount(), 3);
    EXPECT_EQ(name(1), "Leeds v Everton");
    EXPECT_EQ(name(2), "");
    EXPECT_EQ(name(3), "Porto v Braga");
    EXPECT_EQ(form->document().events[0].name, "Leeds v Everton");
    EXPECT_FALSE(form->isWindowModified());

    // Typed as a user types, 60 characters at most; marked while typing.
    events().editCell(2, EventsGrid::kNameRow);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor && events().isAncestorOf(editor));
    EXPECT_EQ(editor->maxLength(), 60);
    QTest::keyClicks(editor, "Lyon v Nice");
    EXPECT_TRUE(form->isWindowModified());
    events().finishEdit();
    EXPECT_EQ(name(2), "Lyon v Nice");

    dialogs.saveResult = path("BEXOREL.BXR");
    form->SaveButClick();
    EXPECT_FALSE(form->isWindowModified());
    EXPECT_EQ(readFile("BEXOREL.BXR"),
              inputFile({"0.95", "100", "1", "1000", "2.2 2.4 \"Leeds v Everton\"", "1.9 2.05 \"Lyon v Nice\"",
                         "3.1 3.4 \"Porto v Braga\""}));

    // An event that the file cannot hold is not saved with its name: that
    // is said, and it stays unsaved.
    events().setCellText(4, 1, "2");
    events().setCellText(4, EventsGrid::kNameRow, "Lens v Lille");
    form->SaveButClick();
    EXPECT_TRUE(dialogs.messages("warning").back().startsWith(
        "The empty Line cell of D ends the events that are saved: the odds of D are not saved."));
    EXPECT_TRUE(form->isWindowModified());
    events().setCellText(4, 1, "");
    events().setCellText(4, EventsGrid::kNameRow, "");
    form->SaveButClick();
    EXPECT_FALSE(form->isWindowModified());

    // A name alone in a column without odds is an unsaved change too.
    events().setCellText(5, EventsGrid::kNameRow, "Lens v Lille");
    EXPECT_TRUE(form->isWindowModified());
    events().setCellText(5, EventsGrid::kNameRow, "");
    EXPECT_FALSE(form->isWindowModified());

    // Delete moves the names with their odds; New empties them.
    events().setCurrentCell(0, 0);
    events().setFocus();
    QTest::keyClick(&events(), Qt::Key_Delete);
    EXPECT_EQ(events().cellText(1, 1), "1.9");
    EXPECT_EQ(name(1), "Lyon v Nice");
    EXPECT_EQ(name(2), "Porto v Braga");
    EXPECT_EQ(name(3), "");
    dialogs.unsavedAnswers = {Dialogs::Unsaved::Discard};
    form->NewButtonClick();
    for (int c = 1; c <= kMaxEvents; ++c) EXPECT_EQ(name(c), "") << c;

    // Loading the saved file again shows what was saved.
    dialogs.unsavedAnswers = {Dialogs::Unsaved::Discard};
    fileBox().setEditText("BEXOREL.BXR");
    form->FileBoxChange();
    EXPECT_EQ(name(2), "Lyon v Nice");
    EXPECT_FALSE(form->isWindowModified());
}

// A name written by hand without quotes loads as the name, and a save
// keeps it, quoted.
TEST_F(EventNamesTest, ANameWithoutQuotesLoadsAndIsSaved)
{
    writeFile("HAND.BXR", inputFile({"0.95", "100", "1", "1000", "2.2 2.4 Leeds v Everton", "1.9 2.05 7",
                                     "3.1 3.4  \"Porto v Braga"}));
    fileBox().setEditText("HAND.BXR");
    form->FileBoxChange();
    EXPECT_EQ(name(1), "Leeds v Everton");
    EXPECT_EQ(name(2), "");  // a third value
    EXPECT_EQ(name(3), "Porto v Braga");
    EXPECT_FALSE(form->isWindowModified());
    dialogs.saveResult = path("HAND.BXR");
    form->SaveButClick();
    EXPECT_EQ(readFile("HAND.BXR"), inputFile({"0.95", "100", "1", "1000", "2.2 2.4 \"Leeds v Everton\"", "1.9 2.05",
                                               "3.1 3.4 \"Porto v Braga\""}));
    EXPECT_TRUE(dialogs.messages("warning").empty());
}

TEST_F(EventNamesTest, TheOutputsShowTheNamesOfTheRun)
{
    runToEnd();
    ASSERT_GT(results().filledRows(), 0);
    // Renamed after Start: the table is still the run's, and so are its names.
    events().setCellText(1, EventsGrid::kNameRow, "Renamed");

    // The first row that holds A.
    int row = 1;
    while (row <= results().filledRows() && results().rowCells(row)[0].find('A') == std::string::npos) ++row;
    ASSERT_LE(row, results().filledRows());
    const QString tip = toolTipOver(results(), row - 1, 3);
    EXPECT_TRUE(tip.contains("Leeds&nbsp;v&nbsp;Everton")) << tip.toStdString();
    EXPECT_FALSE(tip.contains("Renamed"));

    results().copyAllAction()->trigger();
    const Rows copied = readTsv(QApplication::clipboard()->text().toStdString());
    ASSERT_GT(copied.size(), static_cast<std::size_t>(row));
    EXPECT_EQ(copied[0].back(), "Names");
    EXPECT_NE(copied[static_cast<std::size_t>(row)].back().find(": Leeds v Everton"), std::string::npos);

    results().setCurrentCell(row - 1, 1);
    form->ResultsReturnPressed();
    EXPECT_TRUE(form->graphWindow().windowTitle().contains("Leeds v Everton")) << form->graphWindow().windowTitle().toStdString();
    const GraphPrintData data = form->currentPrintData();
    EXPECT_EQ(data.eventNames, (std::vector<std::string>{"Leeds v Everton", "", "Porto v Braga"}));
    // With the sign that the inputs are no longer the run's, on the screen
    // and on the page; named back as the run had it, none.
    const QString changed = QString(" ") + kInputsChangedNote;
    EXPECT_EQ(find<StatusPanels>("StatusBar1")->panelText(2), changed);
    EXPECT_TRUE(data.inputsChanged);
    EXPECT_TRUE(form->graphPrintData().inputsChanged);
    events().setCellText(1, EventsGrid::kNameRow, "Leeds v Everton");
    EXPECT_EQ(find<StatusPanels>("StatusBar1")->panelText(2), "");
    EXPECT_FALSE(form->currentPrintData().inputsChanged);
}

}  // namespace
}  // namespace bexorel::test
