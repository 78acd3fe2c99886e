// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogs of a ledger's entries: Record Round... (the bets of a row to
// place, each stake to the cent and each leg's odds as taken), Settle
// Round... (each event won, lost or void, with the return and the new fund
// shown before the settlement is kept), and Deposit... / Withdraw....
#pragma once

#include <QDialog>

#include <optional>
#include <vector>

#include "ledger/ledger_types.h"

class QLabel;
class QLineEdit;
class QTableWidget;
class QPushButton;

namespace bexorel {

class RecordRoundDialog : public QDialog {
    Q_OBJECT
public:
    // The bets as planned and the fund they are placed from.
    RecordRoundDialog(const RoundBets& planned, Cents fund, const QString& remark, QWidget* parent = nullptr);

    // The bets as edited; nothing while a stake or odds cell does not read.
    std::optional<RoundBets> bets() const;
    QString note() const;
    // Leg rows, in the order of the groups and their legs.
    void setStake(int group, const QString& text);
    void setOdds(int leg, const QString& text);
    QString totalText() const;

private:
    void update();

    RoundBets planned_;
    Cents fund_;
    QTableWidget* table_ = nullptr;
    QLabel* total_ = nullptr;
    QLineEdit* note_ = nullptr;
    QPushButton* ok_ = nullptr;
    std::vector<int> groupRow_;  // the row of each group's first leg
};

class SettleRoundDialog : public QDialog {
    Q_OBJECT
public:
    // The round placed and the fund after placing it.
    SettleRoundDialog(const RoundBets& placed, Cents fundAfterPlacing, QWidget* parent = nullptr);

    // Nothing until every leg has its result.
    std::optional<std::vector<LegResult>> results() const;
    void setResult(int leg, LegResult result);
    QString note() const;
    // "Return 12.30; fund after 120.69".
    QString outcomeText() const;

private:
    void update();

    RoundBets placed_;
    Cents fund_;
    QTableWidget* table_ = nullptr;
    QLabel* outcome_ = nullptr;
    QLineEdit* note_ = nullptr;
    QPushButton* ok_ = nullptr;
    std::vector<int> groupOfLeg_;
};

class AmountDialog : public QDialog {
    Q_OBJECT
public:
    // A deposit (or a withdrawal) into (from) a fund.
    AmountDialog(bool deposit, Cents fund, QWidget* parent = nullptr);
    std::optional<Cents> amount() const;
    void setAmount(const QString& text);
    QString note() const;

private:
    QLineEdit* amount_ = nullptr;
    QLineEdit* note_ = nullptr;
    QPushButton* ok_ = nullptr;
};

class NoteDialog : public QDialog {
    Q_OBJECT
public:
    // A note on the entry described.
    NoteDialog(const QString& entry, QWidget* parent = nullptr);
    QString note() const;
    void setNote(const QString& text);

private:
    QLineEdit* note_ = nullptr;
};

}  // namespace bexorel
