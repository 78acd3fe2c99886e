// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledgerview/round_dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ledger/settlement.h"

namespace bexorel {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

QTableWidgetItem* fixedItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

QTableWidget* legTable(const RoundBets& bets, const QStringList& header, QWidget* parent)
{
    int legs = 0;
    for (const PlacedGroup& g : bets.groups) legs += static_cast<int>(g.legs.size());
    auto* table = new QTableWidget(legs, static_cast<int>(header.size()), parent);
    table->setHorizontalHeaderLabels(header);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
    int row = 0;
    for (const PlacedGroup& g : bets.groups)
        for (std::size_t i = 0; i < g.legs.size(); ++i, ++row) {
            const Leg& leg = g.legs[i];
            table->setItem(row, 0, fixedItem(i == 0 ? q(g.letters) : QString()));
            table->setItem(row, 1, fixedItem(QString(QChar(leg.letter))));
            table->setItem(row, 2, fixedItem(q(leg.name)));
            table->setItem(row, 3, fixedItem(q(leg.fair) + " / " + q(leg.line)));
        }
    table->setMinimumWidth(620);
    return table;
}

QLineEdit* noteField(QWidget* parent)
{
    auto* note = new QLineEdit(parent);
    note->setObjectName("NoteEd");
    note->setPlaceholderText("A note on this entry (optional)");
    return note;
}

QDialogButtonBox* okCancel(QDialog* dialog, const char* ok)
{
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    box->button(QDialogButtonBox::Ok)->setText(ok);
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

}  // namespace

RecordRoundDialog::RecordRoundDialog(const RoundBets& planned, Cents fund, const QString& remark, QWidget* parent)
    : QDialog(parent), planned_(planned), fund_(fund)
{
    setObjectName("RecordRoundDialog");
    setWindowTitle("Record Round");
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel("The bets of row " + q(planned.label) + " to place. Type each stake and the odds "
                             "you really got; they are kept to the cent and to four decimals.", this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    if (!remark.isEmpty()) {
        auto* r = new QLabel(remark, this);
        r->setWordWrap(true);
        layout->addWidget(r);
    }
    table_ = legTable(planned, {"Group", "Event", "Name", "Fair / Line", "Odds taken", "Stake"}, this);
    table_->setObjectName("BetsGrid");
    int row = 0;
    for (const PlacedGroup& g : planned.groups) {
        groupRow_.push_back(row);
        for (std::size_t i = 0; i < g.legs.size(); ++i, ++row) {
            table_->setItem(row, 4, new QTableWidgetItem(q(oddsText(g.legs[i].taken))));
            table_->setItem(row, 5, i == 0 ? new QTableWidgetItem(q(centsText(g.stake))) : fixedItem({}));
        }
    }
    layout->addWidget(table_);
    total_ = new QLabel(this);
    total_->setObjectName("TotalLabel");
    layout->addWidget(total_);
    note_ = noteField(this);
    layout->addWidget(note_);
    auto* buttons = okCancel(this, "Record");
    ok_ = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    connect(table_, &QTableWidget::itemChanged, this, [this] { update(); });
    update();
}

std::optional<RoundBets> RecordRoundDialog::bets() const
{
    RoundBets b = planned_;
    int row = 0;
    for (std::size_t g = 0; g < b.groups.size(); ++g)
        for (std::size_t i = 0; i < b.groups[g].legs.size(); ++i, ++row) {
            const auto odds = parseOdds(table_->item(row, 4)->text().toStdString());
            if (!odds) return std::nullopt;
            b.groups[g].legs[i].taken = *odds;
            if (i == 0) {
                const auto stake = parseCents(table_->item(row, 5)->text().toStdString());
                if (!stake || *stake <= 0) return std::nullopt;
                b.groups[g].stake = *stake;
            }
        }
    return b;
}

QString RecordRoundDialog::note() const { return note_->text(); }

void RecordRoundDialog::setStake(int group, const QString& text)
{
    table_->item(groupRow_.at(static_cast<std::size_t>(group)), 5)->setText(text);
}

void RecordRoundDialog::setOdds(int leg, const QString& text) { table_->item(leg, 4)->setText(text); }

QString RecordRoundDialog::totalText() const { return total_->text(); }

void RecordRoundDialog::update()
{
    const auto b = bets();
    if (!b) {
        total_->setText("A stake (an amount to the cent, above 0) or odds (above 1, at most four decimals) do not read.");
        ok_->setEnabled(false);
        return;
    }
    Cents stakes = 0;
    for (const PlacedGroup& g : b->groups) stakes += g.stake;
    const bool fits = stakes <= fund_;
    total_->setText("Stakes " + q(centsText(stakes)) + " of the fund " + q(centsText(fund_)) +
                    (fits ? "; fund after placing " + q(centsText(fund_ - stakes)) : QString("; more than the fund")));
    ok_->setEnabled(fits);
}

SettleRoundDialog::SettleRoundDialog(const RoundBets& placed, Cents fundAfterPlacing, QWidget* parent)
    : QDialog(parent), placed_(placed), fund_(fundAfterPlacing)
{
    setObjectName("SettleRoundDialog");
    setWindowTitle("Settle Round");
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel("The result of each event of the round. A void leg drops out of its group's odds; "
                             "a group of void legs returns its stake.", this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    table_ = legTable(placed, {"Group", "Event", "Name", "Fair / Line", "Odds taken", "Result", "Group returns"}, this);
    table_->setObjectName("ResultsGrid");
    int row = 0;
    for (std::size_t g = 0; g < placed.groups.size(); ++g)
        for (std::size_t i = 0; i < placed.groups[g].legs.size(); ++i, ++row) {
            groupOfLeg_.push_back(static_cast<int>(g));
            table_->setItem(row, 4, fixedItem(q(oddsText(placed.groups[g].legs[i].taken))));
            // No result until one is chosen: a round is not settled by default.
            auto* result = new QComboBox(table_);
            result->addItems({"", "won", "lost", "void"});
            table_->setCellWidget(row, 5, result);
            connect(result, &QComboBox::currentIndexChanged, this, [this] { update(); });
            table_->setItem(row, 6, fixedItem({}));
        }
    layout->addWidget(table_);
    outcome_ = new QLabel(this);
    outcome_->setObjectName("OutcomeLabel");
    layout->addWidget(outcome_);
    note_ = noteField(this);
    layout->addWidget(note_);
    auto* buttons = okCancel(this, "Settle");
    ok_ = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    update();
}

std::optional<std::vector<LegResult>> SettleRoundDialog::results() const
{
    std::vector<LegResult> r;
    for (int row = 0; row < table_->rowCount(); ++row) {
        const int chosen = static_cast<QComboBox*>(table_->cellWidget(row, 5))->currentIndex();
        if (chosen <= 0) return std::nullopt;
        r.push_back(static_cast<LegResult>(chosen - 1));
    }
    return r;
}

void SettleRoundDialog::setResult(int leg, LegResult result)
{
    static_cast<QComboBox*>(table_->cellWidget(leg, 5))->setCurrentIndex(static_cast<int>(result) + 1);
}

QString SettleRoundDialog::note() const { return note_->text(); }

QString SettleRoundDialog::outcomeText() const { return outcome_->text(); }

void SettleRoundDialog::update()
{
    const auto chosen = results();
    const auto s = chosen ? settle(placed_, *chosen) : std::nullopt;
    ok_->setEnabled(s.has_value());
    if (!s) {
        for (int row = 0; row < table_->rowCount(); ++row) table_->item(row, 6)->setText({});
        outcome_->setText("Choose won, lost or void for every event.");
        return;
    }
    for (int row = 0; row < table_->rowCount(); ++row) {
        const auto g = static_cast<std::size_t>(groupOfLeg_[static_cast<std::size_t>(row)]);
        const bool first = row == 0 || groupOfLeg_[static_cast<std::size_t>(row - 1)] != groupOfLeg_[static_cast<std::size_t>(row)];
        table_->item(row, 6)->setText(first ? q(centsText(s->groupReturns[g])) : QString());
    }
    outcome_->setText("Return " + q(centsText(s->returned)) + " on stakes of " + q(centsText(s->stakes)) +
                      "; fund after " + q(centsText(fund_ + s->returned)));
}

AmountDialog::AmountDialog(bool deposit, Cents fund, QWidget* parent) : QDialog(parent)
{
    setObjectName(deposit ? "DepositDialog" : "WithdrawDialog");
    setWindowTitle(deposit ? "Deposit" : "Withdraw");
    auto* layout = new QFormLayout(this);
    layout->addRow(new QLabel("The ledger's fund is " + q(centsText(fund)) + ".", this));
    amount_ = new QLineEdit(this);
    amount_->setObjectName("AmountEd");
    layout->addRow(deposit ? "Amount paid in:" : "Amount taken out:", amount_);
    note_ = noteField(this);
    layout->addRow("Note:", note_);
    auto* buttons = okCancel(this, deposit ? "Deposit" : "Withdraw");
    ok_ = buttons->button(QDialogButtonBox::Ok);
    layout->addRow(buttons);
    connect(amount_, &QLineEdit::textChanged, this, [this, fund, deposit] {
        const auto a = amount();
        ok_->setEnabled(a && *a > 0 && (deposit || *a <= fund));
    });
    ok_->setEnabled(false);
}

std::optional<Cents> AmountDialog::amount() const { return parseCents(amount_->text().toStdString()); }

void AmountDialog::setAmount(const QString& text) { amount_->setText(text); }

QString AmountDialog::note() const { return note_->text(); }

NoteDialog::NoteDialog(const QString& entry, QWidget* parent) : QDialog(parent)
{
    setObjectName("NoteDialog");
    setWindowTitle("Add Note");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("A note on " + entry + ". It is kept as an entry of its own.", this));
    note_ = noteField(this);
    note_->setPlaceholderText({});
    note_->setMinimumWidth(420);
    layout->addWidget(note_);
    auto* buttons = okCancel(this, "Add Note");
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setEnabled(false);
    connect(note_, &QLineEdit::textChanged, ok, [ok](const QString& t) { ok->setEnabled(!t.trimmed().isEmpty()); });
    layout->addWidget(buttons);
}

QString NoteDialog::note() const { return note_->text().trimmed(); }

void NoteDialog::setNote(const QString& text) { note_->setText(text); }

}  // namespace bexorel
