// SPDX-License-Identifier: GPL-3.0-or-later
// "Fair from Market...": the prices of every outcome of the event's market,
// typed or pasted (one a line, or separated by blanks, tabs or semicolons),
// the outcome that is the event, and the method that takes out the margin.
// The margin, the method's parameter and every outcome's fair probability
// and odds are shown as the prices are typed; OK gives the chosen outcome's
// fair odds, and stays disabled while the market is refused (the reason is
// shown).
#pragma once

#include <QDialog>

#include <optional>

#include "report/fair_odds.h"

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QPlainTextEdit;
class QTableWidget;

namespace bexorel {

class FairMarketDialog : public QDialog {
    Q_OBJECT
public:
    // For the event of that letter, with the method first shown.
    FairMarketDialog(QWidget* parent, QChar event, FairMethod method);

    FairMethod method() const;
    // The chosen outcome's fair odds; nothing while the market is refused.
    std::optional<long double> chosenOdds() const;

private:
    void update();

    QPlainTextEdit* prices_;
    QComboBox* outcome_;
    QComboBox* method_;
    QLabel* margin_;
    QLabel* message_;
    QTableWidget* table_;
    QDialogButtonBox* buttons_;
    std::optional<FairMarket> market_;
};

}  // namespace bexorel
