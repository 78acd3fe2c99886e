// SPDX-License-Identifier: GPL-3.0-or-later
// Fair from Market... on a Fair cell: the dialog from its key or the popup
// menu to the cell's text, the method remembered, the refused markets, and
// the command refused off a Fair cell.
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>

#include "ui/form_fixture.h"
#include "widgets/fair_market_dialog.h"

namespace bexorel::test {
namespace {

const std::string kTwo = inputFile({"0.95", "100", "1", "1000", "2.2 2.4", "1.9 2.05"});

class FairMarketTest : public FormTest {
protected:
    void SetUp() override
    {
        writeFile("BEXOREL.BXR", kTwo);
        open();
        showActive();
        events().setFocus();
    }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        FormTest::TearDown();
    }
    // Runs `use` on the dialog that `open` brings up; false when none came.
    bool withDialog(const std::function<void()>& open, const std::function<void(FairMarketDialog&)>& use)
    {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<FairMarketDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            seen = true;
            use(*dialog);
            if (dialog->isVisible()) dialog->reject();
        });
        open();
        return seen;
    }
    void pressKey() { QTest::keyClick(&events(), Qt::Key_M, Qt::ControlModifier); }

    template <class T>
    static T& in(FairMarketDialog& d, const char* name)
    {
        T* w = d.findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return *w;
    }
    static QString cell(FairMarketDialog& d, int row, int column)
    {
        const QTableWidgetItem* item = in<QTableWidget>(d, "FairOutcomes").item(row, column);
        return item ? item->text() : QString("(none)");
    }
    static QPushButton* ok(FairMarketDialog& d)
    {
        return d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    }
};

TEST_F(FairMarketTest, TheChosenOutcomesFairOddsGoIntoTheCellAsAnUnsavedChange)
{
    const struct {
        QLocale locale;
        const char* prices;
        const char* margin;
        const char* probability;  // of the chosen outcome, the third
        const char* odds;
        const char* cell;
    } cases[] = {
        {QLocale::c(), "2.10\n3.40\n3.60\n", "4.809 %    z = 0.0240828", "0.262597", "3.80812", "3.808"},
        {QLocale(QLocale::German, QLocale::Germany), "2,10\t12/5; 13/5", "4,809 %    z = 0,0240828", "0,262597",
         "3,80812", "3,808"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prices);
        QLocale::setDefault(c.locale);
        showActive();  // again, after the dialog before
        events().setFocus();
        events().setCurrentCell(0, 1);  // B's Fair
        ASSERT_TRUE(withDialog([this] { pressKey(); }, [&](FairMarketDialog& d) {
            EXPECT_EQ(d.windowTitle(), "Fair from Market: event B");
            EXPECT_FALSE(ok(d)->isEnabled());  // no prices yet
            in<QPlainTextEdit>(d, "FairPricesEd").setPlainText(c.prices);
            auto& method = in<QComboBox>(d, "FairMethodBox");
            method.setCurrentIndex(method.findText("Shin"));
            auto& outcome = in<QComboBox>(d, "FairOutcomeBox");
            ASSERT_EQ(outcome.count(), 3);
            outcome.setCurrentIndex(2);
            EXPECT_EQ(in<QLabel>(d, "FairMarginLabel").text(), c.margin);
            EXPECT_EQ(in<QLabel>(d, "FairMessage").text(), "");
            EXPECT_EQ(cell(d, 2, 1), c.probability);
            EXPECT_EQ(cell(d, 2, 2), c.odds);
            EXPECT_TRUE(cell(d, 2, 0).startsWith(c.locale == QLocale::c() ? "3.60" : "13/5"));
            ok(d)->click();
        }));
        EXPECT_EQ(events().cellText(2, 1), c.cell);
        EXPECT_EQ(events().cellText(2, 2), "2.05");
        EXPECT_EQ(events().cellText(1, 1), "2.2");
        EXPECT_TRUE(form->isWindowModified());
    }
}

TEST_F(FairMarketTest, ThePopupMenuOpensItWithTheMethodLastUsed)
{
    events().setCurrentCell(0, 0);
    ASSERT_TRUE(withDialog([this] { pressKey(); }, [&](FairMarketDialog& d) {
        EXPECT_EQ(in<QComboBox>(d, "FairMethodBox").currentText(), "Multiplicative");
        in<QPlainTextEdit>(d, "FairPricesEd").setPlainText("1.5 2.6");
        auto& method = in<QComboBox>(d, "FairMethodBox");
        method.setCurrentIndex(method.findText("Power"));
        ok(d)->click();
    }));
    EXPECT_EQ(events().cellText(1, 1), "1.551");

    // The next time, from the popup menu: the method is Power; a cancel
    // changes nothing.
    showActive();
    events().setCurrentCell(0, 1);
    ASSERT_TRUE(withDialog([this] { find<QAction>("EventsFairItem")->trigger(); }, [&](FairMarketDialog& d) {
        EXPECT_EQ(in<QComboBox>(d, "FairMethodBox").currentText(), "Power");
        in<QPlainTextEdit>(d, "FairPricesEd").setPlainText("1.5 2.6");
        d.reject();
    }));
    EXPECT_EQ(events().cellText(2, 1), "1.9");
}

TEST_F(FairMarketTest, ARefusedMarketSaysWhyAndCannotBeTaken)
{
    events().setCurrentCell(0, 0);
    const struct {
        const char* prices;
        const char* method;
        const char* message;
        const char* margin = "";  // none shown but for a market taken
    } cases[] = {
        {"2.5 2.5", "Shin",
         "The inverse prices sum to 0.8, below 1: backing every outcome would win whatever happens (an arbitrage), "
         "or a price is mistyped."},
        {"2.5 abc", "Shin", "Price 2, \"abc\", is not odds above 1 (2.5, 5/2, evens, +150, -200 or 40%)."},
        {"2.5", "Power", "A lone price is no market: give the price of every outcome, the event's among them."},
        {"1.00001 20000", "Multiplicative", "The fair odds of outcome 1 would show as 1 in the cell.", "0.004 %"},
        {"1.1 5 60 80", "Additive",
         "The additive method cannot take out this margin: the share of outcome 3, 0.03456, is not below its "
         "inverse price 0.01667. Use another method."},
    };
    ASSERT_TRUE(withDialog([this] { pressKey(); }, [&](FairMarketDialog& d) {
        for (const auto& c : cases) {
            in<QPlainTextEdit>(d, "FairPricesEd").setPlainText(c.prices);
            auto& method = in<QComboBox>(d, "FairMethodBox");
            method.setCurrentIndex(method.findText(c.method));
            EXPECT_EQ(in<QLabel>(d, "FairMessage").text(), c.message);
            EXPECT_EQ(in<QLabel>(d, "FairMarginLabel").text(), c.margin);
            EXPECT_FALSE(ok(d)->isEnabled()) << c.prices;
        }
        // Another method takes the last market.
        auto& method = in<QComboBox>(d, "FairMethodBox");
        method.setCurrentIndex(method.findText("Multiplicative"));
        EXPECT_TRUE(ok(d)->isEnabled());
        QTest::keyClick(&d, Qt::Key_Escape);
    }));
    EXPECT_EQ(events().cellText(1, 1), "2.2");
    EXPECT_FALSE(form->isWindowModified());
}

TEST_F(FairMarketTest, OffAFairCellTheKeyBeepsAndTheMenuItemIsOff)
{
    events().setCurrentCell(1, 0);  // A's Line
    EXPECT_FALSE(withDialog([this] { pressKey(); }, [](FairMarketDialog&) {}));
    EXPECT_EQ(dialogs.beeps, 1);
    bool enabled = true;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        enabled = find<QAction>("EventsFairItem")->isEnabled();
        menu->close();
    });
    QTest::keyClick(&events(), Qt::Key_Menu);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(events().cellText(1, 1), "2.2");
}

}  // namespace
}  // namespace bexorel::test
