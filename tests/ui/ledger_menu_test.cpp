// SPDX-License-Identifier: GPL-3.0-or-later
// The Ledger menu on the main window: a new ledger from the chosen row,
// Record Round, Settle Round with its return shown before it is kept, Undo
// Last Entry, Use Ledger Fund, a second writer seen, the print-out, and a
// file that is not a ledger refused.
#include <QAction>
#include <QFile>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "ledger/ledger_file.h"
#include "ledger/settlement.h"
#include "ledgerview/ledger_menu.h"
#include "ledgerview/ledger_window.h"
#include "ledgerview/round_dialogs.h"
#include "ui/form_fixture.h"

namespace bexorel::test {
namespace {

// The demo's inputs, run: the top row is BD, 3.32 on B and D.
class LedgerMenuTest : public FormTest {
protected:
    void SetUp() override
    {
        writeFile("BEXOREL.BXR", inputFile({"0.95", "100", "1", "1000", "2.2 2.4", "1.9 2.05", "3.1 3.4", "1.6 1.7", "2.7 2.9"}));
        open();
        showActive();
        runToEnd();
        ASSERT_EQ(results().filledRows(), 40);
    }
    void TearDown() override
    {
        form->ledgerMenu().ledgerWindow().close();
        FormTest::TearDown();
    }
    void trigger(const char* name) { find<QAction>(name)->trigger(); }
    bool enabled(const char* name) const { return find<QAction>(name)->isEnabled(); }
    std::vector<LedgerEntry> entries() const
    {
        std::vector<LedgerEntry> out;
        std::string error;
        EXPECT_TRUE(form->ledgerMenu().ledger()->entries(out, error)) << error;
        return out;
    }
    // A new ledger following the top row (BD: 3.32 on B and D).
    void newLedger()
    {
        dialogs.ledgerResult = path("season.bxl");
        trigger("NewLedger1");
        QTRY_VERIFY_WITH_TIMEOUT(form->ledgerMenu().ledger() != nullptr, 60000);
    }
};

TEST_F(LedgerMenuTest, RecordSettleUndoAndUseTheFund)
{
    EXPECT_FALSE(enabled("RecordRound1"));
    newLedger();
    const LedgerStart& start = form->ledgerMenu().ledger()->start();
    EXPECT_EQ(start.fund, 10000);
    EXPECT_EQ(start.target, 100000);
    EXPECT_EQ(start.plan.label, "BD");
    ASSERT_EQ(start.plan.groups.size(), 1u);
    EXPECT_EQ(start.plan.groups[0].stake, 332);
    EXPECT_GT(start.plan.fan.size(), 100u);
    EXPECT_GT(start.plan.breakEvenFactor, 0.9);
    EXPECT_TRUE(form->ledgerMenu().ledgerWindow().isVisible());
    EXPECT_TRUE(enabled("RecordRound1"));
    EXPECT_FALSE(enabled("SettleRound1"));

    // Record: B taken at 2.1 instead of 2.05, the stake made 3.50.
    QString total;
    dialogs.dialogAnswer = [&](QDialog& d) {
        auto* record = qobject_cast<RecordRoundDialog*>(&d);
        if (!record) return false;
        record->setOdds(0, "2.1");
        record->setStake(0, "3,50");
        total = record->totalText();
        return true;
    };
    trigger("RecordRound1");
    EXPECT_EQ(total, "Stakes 3.50 of the fund 100.00; fund after placing 96.50");
    auto all = entries();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].bets.groups[0].stake, 350);
    EXPECT_EQ(all[0].bets.groups[0].legs[0].taken, 21000);
    EXPECT_EQ(all[0].bets.groups[0].legs[1].taken, 17000);
    EXPECT_TRUE(enabled("SettleRound1"));
    EXPECT_FALSE(enabled("RecordRound1"));

    // Settle: B won, D void: 3.50 x 2.1 = 7.35, shown before it is kept;
    // nothing is settled before every event has its result.
    QString outcome, unchosen;
    dialogs.dialogAnswer = [&](QDialog& d) {
        auto* settle = qobject_cast<SettleRoundDialog*>(&d);
        if (!settle) return false;
        settle->setResult(0, LegResult::Won);
        unchosen = settle->outcomeText();
        settle->setResult(1, LegResult::Void);
        outcome = settle->outcomeText();
        return true;
    };
    trigger("SettleRound1");
    EXPECT_EQ(unchosen, "Choose won, lost or void for every event.");
    EXPECT_EQ(outcome, "Return 7.35 on stakes of 3.50; fund after 103.85");
    all = entries();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].amount, 735);
    EXPECT_EQ(all[1].fundAfter, 10385);
    LedgerWindow& window = form->ledgerMenu().ledgerWindow();
    EXPECT_EQ(window.entriesTable().rowCount(), 2);
    EXPECT_TRUE(window.fundText().contains("Fund: 103.85")) << window.fundText().toStdString();
    EXPECT_TRUE(window.calibrationText().contains("Too few events settled to tell: 1 of the 30"));

    // Undo: the settlement stays, marked; the round waits again.
    trigger("UndoLast1");
    ASSERT_FALSE(dialogs.messages("question").empty());
    EXPECT_TRUE(dialogs.messages("question").back().contains("settled entry 2 (round 1)"));
    all = entries();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].cancelledBy, all[2].id);
    EXPECT_TRUE(enabled("SettleRound1"));
    EXPECT_EQ(window.entriesTable().item(1, 8)->text(), "3");

    // A note on the placing, chosen in the window's table.
    window.entriesTable().setCurrentCell(0, 0);
    dialogs.dialogAnswer = [](QDialog& d) {
        auto* note = qobject_cast<NoteDialog*>(&d);
        if (note) note->setNote("placed at the second bookmaker");
        return note != nullptr;
    };
    window.findChild<QPushButton*>("NoteBut")->click();
    all = entries();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[3].kind, EntryKind::Note);
    EXPECT_EQ(all[3].refers, all[0].id);
    EXPECT_EQ(window.entriesTable().item(3, 6)->text(), "note on entry 1");

    // The fund for the next run.
    trigger("UseLedgerFund1");
    EXPECT_EQ(field("FundEd").text().replace(',', '.'), "96.50");

    // Another writer's entry is seen.
    {
        std::string error;
        auto other = Ledger::open(path("season.bxl").toStdString(), LedgerAccess::Write, error);
        ASSERT_TRUE(other) << error;
        ASSERT_TRUE(other->deposit(1000, "from the other window", error)) << error;
    }
    QTRY_COMPARE_WITH_TIMEOUT(window.entriesTable().rowCount(), 5, 10000);
    EXPECT_TRUE(window.fundText().contains("Fund: 106.50")) << window.fundText().toStdString();
    // Settling after it takes the other window's deposit into the fund.
    dialogs.dialogAnswer = [&](QDialog& d) {
        auto* settle = qobject_cast<SettleRoundDialog*>(&d);
        if (!settle) return false;
        settle->setResult(0, LegResult::Lost);
        settle->setResult(1, LegResult::Won);
        outcome = settle->outcomeText();
        return true;
    };
    trigger("SettleRound1");
    EXPECT_EQ(outcome, "Return 0.00 on stakes of 3.50; fund after 106.50");
    EXPECT_EQ(entries().back().fundAfter, 10650);
}

TEST_F(LedgerMenuTest, PrintsTheLedgerAndClosesWithTheMainWindow)
{
    newLedger();
    const QString pdf = path("ledger.pdf");
    dialogs.printAnswer = [&](QPrintDialog&) {
        printService.printer().setOutputFormat(QPrinter::PdfFormat);
        printService.printer().setOutputFileName(pdf);
        return true;
    };
    form->ledgerMenu().ledgerWindow().findChild<QPushButton*>("PrintBut")->click();
    EXPECT_TRUE(dialogs.messages("warning").empty());
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");
    // The ledger window goes with the main window.
    ASSERT_TRUE(form->ledgerMenu().ledgerWindow().isVisible());
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->ledgerMenu().ledgerWindow().isVisible());
}

TEST_F(LedgerMenuTest, RefusesAFileThatIsNotALedger)
{
    writeFile("notes.bxl", "not a ledger at all, but long enough to be looked at");
    const std::string before = readFile("notes.bxl");
    dialogs.ledgerResult = path("notes.bxl");
    trigger("OpenLedger1");
    ASSERT_EQ(dialogs.messages("warning").size(), 1u);
    EXPECT_TRUE(dialogs.messages("warning")[0].contains("cannot be opened: file is not a database"))
        << dialogs.messages("warning")[0].toStdString();
    EXPECT_EQ(form->ledgerMenu().ledger(), nullptr);
    EXPECT_EQ(readFile("notes.bxl"), before);
    EXPECT_FALSE(enabled("RecordRound1"));
}

}  // namespace
}  // namespace bexorel::test
