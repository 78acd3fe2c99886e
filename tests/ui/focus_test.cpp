// SPDX-License-Identifier: GPL-3.0-or-later
// Where the keyboard focus goes: Tab and Shift+Tab through the grids and the
// fields, and the results table's current row kept while a modal box or
// dialog is open.
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include "graph/graph_window.h"
#include "graph/pdf_readback.h"
#include "ui/form_fixture.h"

namespace bexorel::test {
namespace {

// Demo-like inputs: 40 variants stored.
const std::vector<std::string> kDemo = {"0.95", "100", "1", "1000", "2.2 2.4", "1.9 2.05",
                                        "3.1 3.4", "1.6 1.7", "2.7 2.9"};

class FocusTest : public FormTest {
protected:
    void SetUp() override
    {
        writeFile("BEXOREL.BXR", inputFile(kDemo));
        open();
        showActive();
    }
    QString focusName() const
    {
        QWidget* w = QApplication::focusWidget();
        // The events grid's in-place editor stands for the grid.
        while (w && w->objectName().isEmpty()) w = w->parentWidget();
        return w ? w->objectName() : QString("<none>");
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    // Answers each modal box or dialog once it has the focus, as a user
    // would; counts the boxes that had it.
    void answerModals(QTimer& timer, std::function<void(QWidget* box)> answer)
    {
        QObject::connect(&timer, &QTimer::timeout, [this, answer] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box) return;
            QWidget* focus = QApplication::focusWidget();
            if (!focus || focus->window() != box) return;
            ++focusedBoxes;
            answer(box);
        });
        timer.start(20);
    }
    int focusedBoxes = 0;

    // The popup menu that a key opens, closed by Esc once it is open: its name.
    QString menuOpenedBy(QKeyCombination key)
    {
        QString opened;
        QTimer::singleShot(50, [this, &opened] {
            if (QWidget* menu = QApplication::activePopupWidget()) opened = menu->objectName();
            keys({Qt::Key_Escape});
        });
        keys({key});
        // A menu that did not block closes here.
        if (QApplication::activePopupWidget()) QTest::qWait(100);
        return opened;
    }

    // Keys pressed one after the other, each where it goes: to the popup
    // menu that is open, else to the control that has the focus.
    void keys(std::initializer_list<QKeyCombination> pressed)
    {
        for (const QKeyCombination k : pressed) {
            QWidget* to = QApplication::activePopupWidget();
            if (!to) to = QApplication::focusWidget();
            if (!to) to = form.get();
            QTest::keyClick(to, k.key(), k.keyboardModifiers());
        }
    }

    // A click, or a double click that shows the graph, on a cell of the
    // results; then the main window is the active one again, with the focus
    // in the results table.
    void chooseRow(int dataRow, int column, bool showGraph)
    {
        results().setFocus(Qt::MouseFocusReason);
        const QRect cell = results().visualRect(results().model()->index(dataRow - 1, column));
        if (showGraph) {
            QTest::mouseDClick(results().viewport(), Qt::LeftButton, {}, cell.center());
            ASSERT_TRUE(form->graphWindow().isVisible());
            form->graphWindow().hide();
        } else {
            QTest::mouseClick(results().viewport(), Qt::LeftButton, {}, cell.center());
        }
        activateForm();
        results().setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(focusName(), "Results");
    }
    void activateForm()
    {
        form->activateWindow();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
};

TEST_F(FocusTest, TabAndShiftTabLeaveTheGridsForTheFields)
{
    events().setFocus(Qt::MouseFocusReason);
    events().setCurrentCell(1, 2);
    const QStringList forward = {"ConfEd", "FundEd", "MinStakeEd", "TargetEd", "Results"};
    for (const QString& next : forward) {
        press(Qt::Key_Tab);
        EXPECT_EQ(focusName(), next);
    }
    // On from the results table to a control that is not a grid, and back.
    press(Qt::Key_Tab);
    EXPECT_NE(focusName(), "Results");
    EXPECT_NE(focusName(), "Events");
    press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focusName(), "Results");
    for (const char* previous : {"TargetEd", "MinStakeEd", "FundEd", "ConfEd", "Events"}) {
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(focusName(), previous);
    }
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_NE(focusName(), "Events");
}

TEST_F(FocusTest, TabInACellBeingEditedStoresTheTextAndLeavesTheGrid)
{
    events().editCell(6, 1);
    ASSERT_TRUE(events().isEditing());
    QTest::keyClicks(QApplication::focusWidget(), "2,5");
    press(Qt::Key_Tab);
    EXPECT_EQ(focusName(), "ConfEd");
    EXPECT_FALSE(events().isEditing());
    EXPECT_EQ(events().cellText(6, 1), "2,5");

    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focusName(), "Events");
    events().editCell(6, 2);
    QTest::keyClicks(QApplication::focusWidget(), "2,6");
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_NE(focusName(), "Events");
    EXPECT_EQ(events().cellText(6, 2), "2,6");
}

TEST_F(FocusTest, ModalBoxesAndDialogsLeaveTheCurrentRowOfTheResults)
{
    runToEnd();
    ASSERT_EQ(results().filledRows(), 40);
    const std::vector<std::pair<const char*, std::function<void()>>> modals = {
        {"print dialog", [this] { form->PrintButClick(); }},
        {"About box", [this] { form->About1Click(); }},
        {"message box", [this] { QMessageBox::warning(form.get(), "Bexorel 2", "A warning"); }},
        {"export dialog", [this] { results().exportAction()->trigger(); }},
    };
    for (const auto& [name, open] : modals) {
        SCOPED_TRACE(name);
        chooseRow(4, 2, false);
        ASSERT_EQ(results().currentRow(), 3);

        focusedBoxes = 0;
        QTimer answer;
        answerModals(answer, [](QWidget* box) { box->close(); });
        open();
        answer.stop();
        EXPECT_EQ(focusedBoxes, 1);
        activateForm();
        EXPECT_EQ(results().currentRow(), 3);
        EXPECT_EQ(results().currentColumn(), 2);
        EXPECT_EQ(form->currentPrintData().cells, results().rowCells(4));
    }
    // A move to another control of the window still clears it.
    ASSERT_EQ(focusName(), "Results");
    field("FundEd").setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(results().currentIndex().isValid());
}

TEST_F(FocusTest, GraphPrintAfterACancelledPrintFormIsThatOfTheRowOnScreen)
{
    QTemporaryDir out;
    const QString pdf = out.filePath("graph.pdf");
    printToPdf(printService.printer(), pdf);

    runToEnd();
    chooseRow(5, 1, true);
    const QString label = results().textAt(4, 0);
    ASSERT_NE(label, results().textAt(0, 0));

    // Ctrl+P, then Cancel; then Print in the graph window, accepted.
    QTimer answer;
    bool accept = false;
    answerModals(answer, [&accept](QWidget* box) {
        if (auto* dialog = qobject_cast<QPrintDialog*>(box)) accept ? dialog->accept() : dialog->reject();
    });
    QTest::keySequence(form.get(), QKeySequence("Ctrl+P"));
    EXPECT_EQ(focusedBoxes, 1);
    EXPECT_FALSE(QFile::exists(pdf));
    accept = true;
    form->graphWindow().findChild<QAction*>("Print1")->trigger();
    answer.stop();
    EXPECT_EQ(focusedBoxes, 2);

    QProcess text;
    text.start("pdftotext", {pdf, "-"});
    if (!text.waitForFinished(30000) || text.exitCode() != 0) GTEST_SKIP() << "no pdftotext";
    const QString page = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(page.contains("Probability of success in a single round: " + results().textAt(4, 1)))
        << page.toStdString();
    EXPECT_TRUE(page.contains(label.trimmed())) << label.toStdString();
}

// The ways a user reaches a menu or a dialog, by keyboard and by mouse.
TEST_F(FocusTest, MenusAndDialogsReachedInAnyWayKeepTheChosenRow)
{
    QTemporaryDir out;
    const QString pdf = out.filePath("graph.pdf");
    printToPdf(printService.printer(), pdf);

    runToEnd();
    const QString label = results().textAt(4, 0);
    ASSERT_NE(label, results().textAt(0, 0));

    QTimer answer;
    bool acceptPrint = false;
    answerModals(answer, [&acceptPrint](QWidget* box) {
        if (auto* dialog = qobject_cast<QPrintDialog*>(box))
            acceptPrint ? dialog->accept() : dialog->reject();
        else
            box->close();
    });
    QMenuBar* bar = form->menuBar();
    const auto menuTitle = [bar](const char* name) {
        QMenu* menu = bar->findChild<QMenu*>(name);
        return bar->actionGeometry(menu->menuAction()).center();
    };
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"Alt alone, then Esc", [this] { keys({Qt::Key_Alt, Qt::Key_Escape}); }},
        {"Alt twice", [this] { keys({Qt::Key_Alt, Qt::Key_Alt}); }},
        {"Alt, Right, Down, Esc, Esc",
         [this] { keys({Qt::Key_Alt, Qt::Key_Right, Qt::Key_Down, Qt::Key_Escape, Qt::Key_Escape}); }},
        {"Alt+F, Esc, Esc",
         [this] { keys({Qt::Key_F | Qt::AltModifier, Qt::Key_Escape, Qt::Key_Escape}); }},
        {"Alt+F, Print Form (cancelled)", [this] { keys({Qt::Key_F | Qt::AltModifier, Qt::Key_P}); }},
        {"Alt+H, About", [this] { keys({Qt::Key_H | Qt::AltModifier, Qt::Key_Up, Qt::Key_Return}); }},
        {"Alt+M, Esc, Esc", [this] { keys({Qt::Key_M | Qt::AltModifier, Qt::Key_Escape, Qt::Key_Escape}); }},
        {"F10", [this] { keys({Qt::Key_F10}); }},
        {"a click on File, then Esc",
         [this, bar, menuTitle] {
             QTest::mouseClick(bar, Qt::LeftButton, {}, menuTitle("File1"));
             keys({Qt::Key_Escape, Qt::Key_Escape});
         }},
        {"a click on Help, then About",
         [this, bar, menuTitle] {
             QTest::mouseClick(bar, Qt::LeftButton, {}, menuTitle("Help1"));
             keys({Qt::Key_Up, Qt::Key_Return});
         }},
        {"the popup menu by Shift+F10, then Esc",
         [this] { EXPECT_EQ(menuOpenedBy(Qt::Key_F10 | Qt::ShiftModifier), "ResultsMenu"); }},
        {"the popup menu by the Menu key, then Esc",
         [this] { EXPECT_EQ(menuOpenedBy(Qt::Key_Menu), "ResultsMenu"); }},
    };
    for (const auto& [name, go] : ways) {
        SCOPED_TRACE(name);
        chooseRow(5, 3, true);
        ASSERT_TRUE(form->graphWindow().windowTitle().contains(label.trimmed()));
        go();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
        activateForm();
        EXPECT_EQ(focusName(), "Results");
        EXPECT_EQ(results().currentRow(), 4);
        EXPECT_EQ(results().currentColumn(), 3);
        EXPECT_EQ(form->currentPrintData().cells, results().rowCells(5));
    }
    answer.stop();
    // Leaving the table for another control by way of the menu bar clears
    // its current cell as a direct move does.
    chooseRow(3, 2, false);
    keys({Qt::Key_Alt});
    field("FundEd").setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(results().currentIndex().isValid());
    chooseRow(5, 3, true);

    // The graph's print-out is that of the variant that the graph shows.
    acceptPrint = true;
    answer.start(20);
    form->graphWindow().findChild<QAction*>("Print1")->trigger();
    answer.stop();
    const QString page = QString::fromUtf8(runTool("pdftotext", {pdf, "-"}));
    if (page.isEmpty()) GTEST_SKIP() << "no pdftotext";
    EXPECT_TRUE(page.contains("Probability of success in a single round: " + results().textAt(4, 1)))
        << page.toStdString();
    EXPECT_TRUE(page.contains(label.trimmed())) << label.toStdString();
    EXPECT_TRUE(form->graphWindow().windowTitle().contains(label.trimmed()));
}

}  // namespace
}  // namespace bexorel::test
