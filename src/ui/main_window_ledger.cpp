// SPDX-License-Identifier: GPL-3.0-or-later
// The Ledger menu of TForm1: the chosen row of the results with the run
// that made it, and the Fund field that Use Ledger Fund fills.
#include <QDir>
#include <QMenuBar>

#include "ledgerview/ledger_menu.h"
#include "ui/main_window.h"
#include "ui/number_field.h"
#include "ui/results_grid.h"

namespace bexorel {

void TForm1::buildLedgerMenu()
{
    Ledger1 = menuBar()->addMenu("&Ledger");
    Ledger1->setObjectName("Ledger1");
    const auto chosenRow = [this]() -> std::optional<LedgerRowChoice> {
        const VariantRecord* rec = Results->shownRecord(Results->currentDataRow());
        if (!rec || !resultsRun_) return std::nullopt;
        return LedgerRowChoice{*rec, *resultsRun_, planCheckSubject().input};
    };
    const auto useFund = [this](const QString& fund) {
        QString text = fund;
        FundEd->setText(text.replace('.', QString::fromStdString(decimalSeparator())));
    };
    ledgerMenu_ = new LedgerMenu(*Ledger1, *this, dialogs_, printService_, QDir(saveDir_).filePath("Bexorel-ledgers.ini"),
                                 chosenRow, useFund);
}

}  // namespace bexorel
