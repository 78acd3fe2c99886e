// SPDX-License-Identifier: GPL-3.0-or-later
// The Ledger menu of the main window and what it does: New Ledger... (the
// plan of the chosen row, checked off the window's thread, kept in a new
// ledger), Open Ledger..., the recent ledgers, Record Round..., Settle
// Round..., Deposit..., Withdraw..., Undo Last Entry, Use Ledger Fund, Save a
// Copy..., and the ledger window. The ledger is read again after every
// change and whenever its file changes, so that two windows on one ledger
// see each other's entries.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "check/check_types.h"
#include "engine/variant_table.h"
#include "ledger/ledger_file.h"
#include "report/run_record.h"

class QAction;
class QFileSystemWatcher;
class QMenu;
class QProgressDialog;
class QWidget;

namespace bexorel {

class CheckRunner;
class Dialogs;
class LedgerWindow;
class PrintService;

// The row the results grid has chosen, with the run that made it.
struct LedgerRowChoice {
    VariantRecord record;
    RunRecord run;
    CheckInput check;
};

class LedgerMenu : public QObject {
    Q_OBJECT
public:
    using ChosenRow = std::function<std::optional<LedgerRowChoice>()>;
    using UseFund = std::function<void(const QString& fund)>;
    // Fills `menu`; the boxes and dialogs come from dialogs, the recent
    // ledgers are kept in the file recentFile.
    LedgerMenu(QMenu& menu, QWidget& window, Dialogs& dialogs, PrintService& printService, QString recentFile,
               ChosenRow chosenRow, UseFund useFund);
    ~LedgerMenu() override;

    // Opens a ledger and shows it; false, with the reason told, when it is refused.
    bool openLedger(const QString& path);
    const Ledger* ledger() const { return ledger_.get(); }
    LedgerWindow& ledgerWindow() { return *window_; }
    QStringList recentLedgers() const { return recent_; }
    // New Ledger's check is going.
    bool checking() const;

public slots:
    void NewLedgerClick();
    void OpenLedgerClick();
    void RecordRoundClick();
    void SettleRoundClick();
    void DepositClick();
    void WithdrawClick();
    void UndoLastClick();
    // A note on the ledger window's chosen entry.
    void AddNoteClick();
    void UseLedgerFundClick();
    void SaveCopyClick();
    void ShowLedgerClick();

signals:
    // The ledger was opened, changed or read again.
    void ledgerChanged();

private:
    // Reads the ledger again and shows it; false when it cannot be read.
    bool refresh();
    void updateActions();
    void enterAmount(bool deposit);
    void remember(const QString& path);
    void fillRecent();
    void createLedger(const QString& path, const LedgerRowChoice& row, const CheckResults& check);
    QString folder() const;

    QMenu& menu_;
    QWidget& parent_;
    Dialogs& dialogs_;
    QString recentFile_;
    ChosenRow chosenRow_;
    UseFund useFund_;
    std::unique_ptr<Ledger> ledger_;
    std::vector<LedgerEntry> entries_;
    LedgerWindow* window_ = nullptr;
    CheckRunner* runner_ = nullptr;
    QProgressDialog* progress_ = nullptr;
    QFileSystemWatcher* watcher_ = nullptr;
    QStringList recent_;
    QMenu* recentMenu_ = nullptr;
    QAction *NewLedger1 = nullptr, *OpenLedger1 = nullptr, *RecordRound1 = nullptr, *SettleRound1 = nullptr,
            *Deposit1 = nullptr, *Withdraw1 = nullptr, *UndoLast1 = nullptr, *AddNote1 = nullptr, *UseLedgerFund1 = nullptr,
            *SaveLedgerCopy1 = nullptr, *ShowLedger1 = nullptr;
};

}  // namespace bexorel
