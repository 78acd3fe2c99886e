// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledgerview/ledger_menu.h"

#include <QAction>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMenu>
#include <QProgressDialog>

#include <memory>

#include "check/plan_check.h"
#include "document/file_save.h"
#include "document/regular_file.h"
#include "ledger/ledger_plan.h"
#include "ledger/settlement.h"
#include "ledgerview/ledger_window.h"
#include "ledgerview/round_dialogs.h"
#include "planview/check_runner.h"
#include "report/date_text.h"
#include "report/result_rows.h"
#include "widgets/dialogs.h"

namespace bexorel {

namespace {

constexpr int kRecentLedgers = 6;
// The plan check of a new ledger: enough paths for the fan's points, and
// the rounds a season of bets may reach.
constexpr std::uint64_t kLedgerCheckPaths = 20000;
constexpr int kLedgerFanRounds = 1000;

QString q(const std::string& s) { return QString::fromStdString(s); }

QString runName(const RunRecord& run)
{
    return run.inputFile.empty() ? QString("the inputs typed") : QFileInfo(q(run.inputFile)).fileName();
}

}  // namespace

LedgerMenu::LedgerMenu(QMenu& menu, QWidget& window, Dialogs& dialogs, PrintService& printService, QString recentFile,
                       ChosenRow chosenRow, UseFund useFund)
    : QObject(&window),
      menu_(menu),
      parent_(window),
      dialogs_(dialogs),
      recentFile_(std::move(recentFile)),
      chosenRow_(std::move(chosenRow)),
      useFund_(std::move(useFund))
{
    window_ = new LedgerWindow(dialogs, printService, &window);
    runner_ = new CheckRunner(this);
    watcher_ = new QFileSystemWatcher(this);
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this] { refresh(); });
    const auto item = [this](const char* name, const char* caption, void (LedgerMenu::*slot)()) {
        QAction* a = menu_.addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    NewLedger1 = item("NewLedger1", "&New Ledger...", &LedgerMenu::NewLedgerClick);
    OpenLedger1 = item("OpenLedger1", "&Open Ledger...", &LedgerMenu::OpenLedgerClick);
    recentMenu_ = menu_.addMenu("Recent &Ledgers");
    recentMenu_->setObjectName("RecentLedgers1");
    menu_.addSeparator();
    RecordRound1 = item("RecordRound1", "&Record Round...", &LedgerMenu::RecordRoundClick);
    SettleRound1 = item("SettleRound1", "S&ettle Round...", &LedgerMenu::SettleRoundClick);
    Deposit1 = item("Deposit1", "&Deposit...", &LedgerMenu::DepositClick);
    Withdraw1 = item("Withdraw1", "&Withdraw...", &LedgerMenu::WithdrawClick);
    UndoLast1 = item("UndoLast1", "&Undo Last Entry", &LedgerMenu::UndoLastClick);
    AddNote1 = item("AddNote1", "Add &Note...", &LedgerMenu::AddNoteClick);
    connect(window_, &LedgerWindow::noteRequested, this, &LedgerMenu::AddNoteClick);
    menu_.addSeparator();
    UseLedgerFund1 = item("UseLedgerFund1", "Use Ledger &Fund", &LedgerMenu::UseLedgerFundClick);
    ShowLedger1 = item("ShowLedger1", "&Show Ledger", &LedgerMenu::ShowLedgerClick);
    SaveLedgerCopy1 = item("SaveLedgerCopy1", "Save a &Copy...", &LedgerMenu::SaveCopyClick);
    connect(runner_, &CheckRunner::finished, this, [this](int, bool stopped, const QString& error) {
        if (progress_) progress_->hide();
        if (!error.isEmpty()) dialogs_.warning(&parent_, "The plan could not be checked: " + error);
        (void)stopped;
    });
    std::string bytes, error;
    if (readRegularFile(recentFile_.toStdString(), 64 * 1024, bytes, error))
        for (const QString& line : q(bytes).split('\n', Qt::SkipEmptyParts))
            if (recent_.size() < kRecentLedgers) recent_ << line;
    fillRecent();
    updateActions();
}

LedgerMenu::~LedgerMenu() = default;

bool LedgerMenu::checking() const { return runner_->isRunning(); }

QString LedgerMenu::folder() const
{
    if (ledger_) return QFileInfo(q(ledger_->path())).absolutePath();
    if (!recent_.isEmpty()) return QFileInfo(recent_.first()).absolutePath();
    return QFileInfo(recentFile_).absolutePath();
}

void LedgerMenu::updateActions()
{
    const LedgerState state = ledger_ ? ledgerState(ledger_->start(), entries_) : LedgerState{};
    const bool open = ledger_ != nullptr;
    RecordRound1->setEnabled(open && state.openRound == 0);
    SettleRound1->setEnabled(open && state.openRound != 0);
    Deposit1->setEnabled(open);
    Withdraw1->setEnabled(open && state.fund > 0);
    UndoLast1->setEnabled(open && state.lastLive != 0);
    AddNote1->setEnabled(open && !entries_.empty());
    UseLedgerFund1->setEnabled(open);
    ShowLedger1->setEnabled(open);
    SaveLedgerCopy1->setEnabled(open);
    NewLedger1->setEnabled(!runner_->isRunning());
}

void LedgerMenu::fillRecent()
{
    recentMenu_->clear();
    for (int i = 0; i < recent_.size(); ++i) {
        const QString path = recent_[i];
        QAction* a = recentMenu_->addAction(QString("&%1 %2").arg(i + 1).arg(path));
        connect(a, &QAction::triggered, this, [this, path] { openLedger(path); });
    }
    recentMenu_->setEnabled(!recent_.isEmpty());
}

void LedgerMenu::remember(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    recent_.removeAll(absolute);
    recent_.prepend(absolute);
    while (recent_.size() > kRecentLedgers) recent_.removeLast();
    std::string error;
    writeFileAtomically(recentFile_.toStdString(), (recent_.join('\n') + '\n').toStdString(), error);
    fillRecent();
}

bool LedgerMenu::refresh()
{
    if (!ledger_) return false;
    std::string error;
    std::vector<LedgerEntry> entries;
    if (!ledger_->entries(entries, error)) {
        dialogs_.warning(&parent_, "The ledger " + q(ledger_->path()) + " cannot be read: " + q(error) + ".");
        return false;
    }
    entries_ = std::move(entries);
    window_->showLedger(q(ledger_->path()), ledger_->start(), entries_);
    // A file that was replaced (a copy saved over it) is watched anew.
    if (!watcher_->files().contains(q(ledger_->path()))) watcher_->addPath(q(ledger_->path()));
    updateActions();
    emit ledgerChanged();
    return true;
}

bool LedgerMenu::openLedger(const QString& path)
{
    std::string error;
    auto ledger = Ledger::open(path.toStdString(), LedgerAccess::Write, error);
    if (!ledger) {
        std::string readError;
        ledger = Ledger::open(path.toStdString(), LedgerAccess::Read, readError);
        if (!ledger) {
            dialogs_.warning(&parent_, "The ledger " + path + " cannot be opened: " + q(readError) + ".");
            return false;
        }
        dialogs_.warning(&parent_, "The ledger " + path + " is opened for reading only: " + q(error) + ".");
    }
    if (!watcher_->files().isEmpty()) watcher_->removePaths(watcher_->files());
    ledger_ = std::move(ledger);
    remember(path);
    if (!refresh()) return false;
    window_->show();
    window_->raise();
    return true;
}

void LedgerMenu::NewLedgerClick()
{
    const auto row = chosenRow_();
    if (!row) {
        dialogs_.warning(&parent_, "Choose a row of the results first: a new ledger follows the plan of that row.");
        return;
    }
    const QString path = dialogs_.ledgerFileName(&parent_, folder(), true);
    if (path.isEmpty()) return;
    CheckSettings settings;
    settings.paths = kLedgerCheckPaths;
    settings.sensitivityPaths = 0;
    settings.horizon = std::min(checkHorizon(row->check, settings), kLedgerFanRounds);
    if (const auto problem = checkSettingsProblem(row->check, settings)) {
        dialogs_.warning(&parent_, "The plan of this row cannot be checked: " + q(*problem));
        return;
    }
    auto results = std::make_shared<CheckResults>();
    const CheckInput input = row->check;
    if (!progress_) {
        progress_ = new QProgressDialog("Checking the plan of the new ledger...", "Stop", 0, 1000, &parent_);
        progress_->setObjectName("LedgerCheckProgress");
        progress_->setWindowModality(Qt::WindowModal);
        progress_->setMinimumDuration(0);
        connect(progress_, &QProgressDialog::canceled, runner_, &CheckRunner::stop);
        connect(runner_, &CheckRunner::progressed, progress_, [this](double f) { progress_->setValue(static_cast<int>(f * 1000)); });
    }
    progress_->setValue(0);
    progress_->show();
    const LedgerRowChoice chosen = *row;
    auto done = std::make_shared<QMetaObject::Connection>();
    *done = connect(runner_, &CheckRunner::finished, this, [this, done, path, chosen, results](int, bool stopped, const QString& error) {
        disconnect(*done);
        updateActions();
        if (!stopped && error.isEmpty()) createLedger(path, chosen, *results);
    });
    runner_->start([input, settings, results](const std::atomic<bool>& stop, const CheckRunner::Progress& progress) {
        *results = runPlanCheck(input, settings,
                                [progress](std::uint64_t done, std::uint64_t total) {
                                    progress(total ? static_cast<double>(done) / static_cast<double>(total) : 1.0);
                                },
                                &stop);
    });
    updateActions();
}

void LedgerMenu::createLedger(const QString& path, const LedgerRowChoice& row, const CheckResults& check)
{
    const LedgerPlan plan = ledgerPlanFor(row.run.inputs, row.run.mode(), row.record, row.run.events, row.run.fund(), &check);
    const LedgerStart start = ledgerStartFor(plan, isoDateTime(localTimeNow()));
    std::string error;
    if (!Ledger::create(path.toStdString(), start, error)) {
        dialogs_.warning(&parent_, "The ledger " + path + " cannot be written: " + q(error) + ".");
        return;
    }
    openLedger(path);
}

void LedgerMenu::OpenLedgerClick()
{
    const QString path = dialogs_.ledgerFileName(&parent_, folder(), false);
    if (!path.isEmpty()) openLedger(path);
}

void LedgerMenu::RecordRoundClick()
{
    if (!ledger_ || !refresh()) return;
    const auto row = chosenRow_();
    if (!row) {
        dialogs_.warning(&parent_, "Choose a row of the results first: its bets are the round to record.");
        return;
    }
    const LedgerState state = ledgerState(ledger_->start(), entries_);
    const RoundBets planned = roundBetsFor(row->run.inputs, row->record, row->run.events, row->run.fund(),
                                           runName(row->run).toStdString());
    const Cents runFund = parseCents(centAmount(row->run.fund())).value_or(0);
    const QString remark = runFund == state.fund
                               ? QString()
                               : "The stakes are those of the run, at its fund " + q(centsText(runFund)) +
                                     "; the ledger's fund is " + q(centsText(state.fund)) +
                                     " (Use Ledger Fund and Start give the stakes at it).";
    RecordRoundDialog dialog(planned, state.fund, remark, &parent_);
    if (!dialogs_.runDialog(dialog)) return;
    const auto bets = dialog.bets();
    std::string error;
    if (!bets || !ledger_->place(*bets, dialog.note().toStdString(), error))
        dialogs_.warning(&parent_, "The round was not recorded: " + q(bets ? error : "a stake or odds do not read") + ".");
    refresh();
}

void LedgerMenu::SettleRoundClick()
{
    if (!ledger_ || !refresh()) return;
    const LedgerState state = ledgerState(ledger_->start(), entries_);
    const LedgerEntry* placed = nullptr;
    for (const LedgerEntry& e : entries_)
        if (e.id == state.openRound) placed = &e;
    if (!placed) {
        dialogs_.warning(&parent_, "No round is waiting to be settled.");
        return;
    }
    SettleRoundDialog dialog(placed->bets, state.fund, &parent_);
    if (!dialogs_.runDialog(dialog)) return;
    std::string error;
    const auto results = dialog.results();
    if (!results || !ledger_->settle(*results, dialog.note().toStdString(), error))
        dialogs_.warning(&parent_, "The round was not settled: " + q(results ? error : "an event has no result") + ".");
    refresh();
}

void LedgerMenu::DepositClick() { enterAmount(true); }

void LedgerMenu::WithdrawClick() { enterAmount(false); }

void LedgerMenu::enterAmount(bool deposit)
{
    if (!ledger_ || !refresh()) return;
    AmountDialog dialog(deposit, ledgerState(ledger_->start(), entries_).fund, &parent_);
    if (!dialogs_.runDialog(dialog)) return;
    std::string error;
    const Cents amount = dialog.amount().value_or(0);
    const std::string note = dialog.note().toStdString();
    if (!(deposit ? ledger_->deposit(amount, note, error) : ledger_->withdraw(amount, note, error)))
        dialogs_.warning(&parent_, QString(deposit ? "The deposit" : "The withdrawal") + " was not recorded: " + q(error) + ".");
    refresh();
}

void LedgerMenu::UndoLastClick()
{
    if (!ledger_ || !refresh()) return;
    const LedgerState state = ledgerState(ledger_->start(), entries_);
    const LedgerEntry* last = nullptr;
    for (const LedgerEntry& e : entries_)
        if (e.id == state.lastLive) last = &e;
    if (!last) return;
    const QString what = q(entryKindName(last->kind)) + " entry " + QString::number(last->id) +
                         (last->round ? " (round " + QString::number(last->round) + ")" : QString());
    if (!dialogs_.question(&parent_, "Undo the last entry, the " + what +
                                         "? It stays in the history, marked as undone."))
        return;
    std::string error;
    if (!ledger_->undoLast("", error)) dialogs_.warning(&parent_, "Nothing was undone: " + q(error) + ".");
    refresh();
}

void LedgerMenu::AddNoteClick()
{
    if (!ledger_ || !refresh()) return;
    const std::int64_t id = window_->chosenEntry();
    const LedgerEntry* entry = nullptr;
    for (const LedgerEntry& e : entries_)
        if (e.id == id) entry = &e;
    if (!entry) return;
    NoteDialog dialog("the " + q(entryKindName(entry->kind)) + " entry " + QString::number(id) +
                          (entry->round ? " (round " + QString::number(entry->round) + ")" : QString()),
                      &parent_);
    if (!dialogs_.runDialog(dialog)) return;
    std::string error;
    if (!ledger_->addNote(id, dialog.note().toStdString(), error))
        dialogs_.warning(&parent_, "The note was not kept: " + q(error) + ".");
    refresh();
}

void LedgerMenu::UseLedgerFundClick()
{
    if (!ledger_ || !refresh()) return;
    useFund_(q(centsText(ledgerState(ledger_->start(), entries_).fund)));
}

void LedgerMenu::SaveCopyClick()
{
    if (!ledger_) return;
    const QString path = dialogs_.ledgerFileName(&parent_, folder(), true);
    if (path.isEmpty()) return;
    std::string error;
    if (!ledger_->saveCopy(path.toStdString(), error))
        dialogs_.warning(&parent_, "The copy " + path + " cannot be written: " + q(error) + ".");
}

void LedgerMenu::ShowLedgerClick()
{
    if (!ledger_ || !refresh()) return;
    window_->show();
    window_->raise();
}

}  // namespace bexorel
