// SPDX-License-Identifier: GPL-3.0-or-later
// What Start says about faulty inputs, in which order, and where the focus goes.
#include <QTest>

#include "ui/form_fixture.h"

namespace bexorel::test {
namespace {

using Columns = std::vector<std::pair<QString, QString>>;

// Starts runs from typed inputs and checks which fault is reported, where the focus lands and what
// a refused start leaves alone. A table of cases holds the inputs with the first fault expected,
// and one loop feeds them to the same window, so each round has to undo what the last one left:
// calls, focus and an open cell editor. Further tests cover an empty first cell, a gap between
// events, text still in an editor and results of an earlier run.
class StartChecksTest : public FormTest {
protected:
    void SetUp() override
    {
        open();
        showActive();
    }
    void setFields(const char* conf, const char* fund, const char* minStake, const char* target)
    {
        field("ConfEd").setText(conf);
        field("FundEd").setText(fund);
        field("MinStakeEd").setText(minStake);
        field("TargetEd").setText(target);
    }
};

// An event is a pair of Fair and Line texts, rows 1 and 2 of its column. Column and row count from
// 1 and are not looked at when the focus goes to a field.
struct CheckCase {
    const char* name;
    Columns events;
    const char* conf;
    const char* fund;
    const char* minStake;
    const char* target;
    const char* message;   // null: accepted
    const char* focus;     // the field, or "Events"
    int column, row;       // the cell in editing for "Events"
};

const Columns kTwo = {{"2,5", "2.4"}, {"1.9", "1,85"}};

const CheckCase kCases[] = {
    {"blank Fair cell counts and fails", {{" ", "2"}}, "0,95", "10", "5", "100", kMsgBadOdds,
     "Events", 1, 1},
    {"empty Line cell fails on the Line row", {{"2", ""}}, "0,95", "10", "5", "100", kMsgBadOdds,
     "Events", 1, 2},
    {"odds of exactly 1 fail", {{"2", "2"}, {"1", "2"}}, "0,95", "10", "5", "100", kMsgBadOdds,
     "Events", 2, 1},
    {"a trailing blank fails", {{"2", "1.5 "}}, "0,95", "10", "5", "100", kMsgBadOdds, "Events",
     1, 2},
    {"a second comma fails", {{"1,5,0", "2"}}, "0,95", "10", "5", "100", kMsgBadOdds, "Events", 1,
     1},
    {"a sign below 100 is no American odds", {{"2", "+99"}}, "0,95", "10", "5", "100", kMsgSignedOdds,
     "Events", 1, 2},
    {"a sign with a fraction is no American odds", {{"2", "2"}, {"+99.5", "2"}}, "0,95", "10", "5", "100",
     kMsgSignedOdds, "Events", 2, 1},
    {"a whole number with a point after a sign", {{"+150.0", "2"}}, "0,95", "10", "5", "100", kMsgSignedOdds,
     "Events", 1, 1},
    {"a minus sign below 100 is odds below 1", {{"2", "-99"}}, "0,95", "10", "5", "100", kMsgBadOdds,
     "Events", 1, 2},
    {"odds come before every field", {{"2", "x"}}, "7", "x", "x", "x", kMsgBadOdds, "Events", 1, 2},
    {"negative minimum stake", kTwo, "0,95", "10", "-1", "100", kMsgBadMinStake, "MinStakeEd", 0, 0},
    {"minimum stake before fund", kTwo, "x", "x", "x", "x", kMsgBadMinStake, "MinStakeEd", 0, 0},
    {"zero stake then zero fund", kTwo, "0,95", "0", "0", "100", kMsgBadFund, "FundEd", 0, 0},
    {"fund below the minimum stake", kTwo, "0,95", "4", "5", "100", kMsgBadFund, "FundEd", 0, 0},
    {"target equal to the fund", kTwo, "0,95", "10", "5", "10", kMsgBadTarget, "TargetEd", 0, 0},
    {"target before confidence", kTwo, "2", "10", "5", "9", kMsgBadTarget, "TargetEd", 0, 0},
    {"confidence of 1", kTwo, "1", "10", "5", "100", kMsgBadConfidence, "ConfEd", 0, 0},
    {"confidence of 0", kTwo, "0", "10", "5", "100", kMsgBadConfidence, "ConfEd", 0, 0},
    {"accepted texts: comma, blank, sign, exponent", {{"1,5", " 1.5"}, {"+1.5e0", "2."}}, ".5", "10",
     "-0", "1E5", nullptr, nullptr, 0, 0},
};

TEST_F(StartChecksTest, FirstFaultIsReportedAndFocused)
{
    for (const CheckCase& c : kCases) {
        SCOPED_TRACE(c.name);
        dialogs.calls.clear();
        field("ConfEd").setFocus();  // somewhere else than where the fault is
        setEvents(c.events);
        setFields(c.conf, c.fund, c.minStake, c.target);
        runToEnd();
        // Has to come before c.focus is used, which is null as well in an accepted case.
        if (!c.message) {
            EXPECT_TRUE(dialogs.messages("warning").empty())
                << dialogs.messages("warning").front().toStdString();
            // The header shows the confidence as a percentage, so ".5" gives R50; this proves that
            // the run really took the inputs.
            EXPECT_EQ(results().horizontalHeaderItem(2)->text(), "  R50");
            continue;
        }
        ASSERT_EQ(dialogs.messages("warning"), std::vector<QString>{c.message});
        EXPECT_FALSE(form->runInProgress());
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        // Made a std::string so that the text is compared and not the pointers.
        if (std::string(c.focus) == "Events") {
            EXPECT_TRUE(events().isAncestorOf(focus)) << focus->objectName().toStdString();
            EXPECT_TRUE(events().isEditing());
            // The grid counts from 0, the table from 1.
            EXPECT_EQ(events().currentColumn() + 1, c.column);
            EXPECT_EQ(events().currentRow() + 1, c.row);
            // Closes the editor that the refusal opened, so that it is not still open when the
            // next case sets its events.
            events().finishEdit();
        } else {
            EXPECT_EQ(focus->objectName(), c.focus);
        }
    }
}

TEST_F(StartChecksTest, EmptyFirstFairCellDoesNothing)
{
    setEvents({{"", "2"}, {"2", "2"}});
    // None of these could pass, yet no message comes: with no first event, Start stops before it
    // checks the fields. A blank " " in that cell would count as an event and fail.
    setFields("x", "x", "x", "x");
    form->StartButtonClick();
    EXPECT_TRUE(dialogs.calls.empty());
    EXPECT_FALSE(form->runInProgress());
    EXPECT_EQ(counter(), "");
}

TEST_F(StartChecksTest, EventsBehindAGapAreNotUsed)
{
    setEvents({{"2,2", "2,4"}, {"1.9", "2.05"}, {"", ""}, {"x", "x"}});
    setFields("0.95", "100", "1", "1000");
    runToEnd();
    EXPECT_TRUE(dialogs.calls.empty());
    EXPECT_EQ(form->engine().events().eventCount, 2);
}

TEST_F(StartChecksTest, TextTypedInAnOpenEditorCounts)
{
    setEvents({{"2", "2"}});
    events().editCell(1, 2);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(events().isAncestorOf(editor));
    // Selects the old "2", so that the typed "x" replaces it instead of being added to it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "x");
    form->StartButtonClick();  // F9 or the tool button: the editor keeps the focus
    EXPECT_EQ(dialogs.messages("warning"), std::vector<QString>{kMsgBadOdds});
    // Start has stored the open editor's text in the cell before checking it.
    EXPECT_EQ(events().cellText(1, 2), "x");
}

TEST_F(StartChecksTest, RefusedStartKeepsThePreviousResults)
{
    setEvents({{"2,2", "2,4"}, {"1.9", "2.05"}, {"3.1", "3.4"}});
    setFields("0.95", "100", "1", "1000");
    runToEnd();
    const QStringList firstRow = resultRow(1);
    ASSERT_FALSE(firstRow[0].isEmpty());
    const QString count = counter();
    field("TargetEd").setText("50");
    form->StartButtonClick();
    EXPECT_EQ(dialogs.messages("warning"), std::vector<QString>{kMsgBadTarget});
    EXPECT_EQ(resultRow(1), firstRow);
    EXPECT_EQ(counter(), count);
    EXPECT_TRUE(form->engine().state().resultsReady);
}

}  // namespace
}  // namespace bexorel::test
