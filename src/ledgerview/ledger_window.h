// SPDX-License-Identifier: GPL-3.0-or-later
// The ledger window: the table of entries, the chart of the fund by round
// against the plan's paths with the percentile of the current fund, the
// calibration of the Fair odds (chart and figures), and Copy, Export (CSV)
// and Print.
#pragma once

#include <QWidget>

#include <cstdint>
#include <vector>

#include "ledger/ledger_summary.h"

class QChart;
class QChartView;
class QLabel;
class QPrinter;
class QPushButton;
class QTableWidget;
class QTextDocument;

namespace bexorel {

class Dialogs;
class PrintService;

class LedgerWindow : public QWidget {
    Q_OBJECT
public:
    LedgerWindow(Dialogs& dialogs, PrintService& printService, QWidget* parent = nullptr);

    // Shows a ledger as its file holds it now.
    void showLedger(const QString& path, const LedgerStart& start, const std::vector<LedgerEntry>& entries);
    QTableWidget& entriesTable() { return *table_; }
    QString fundText() const;         // the line of the fund under the chart
    QString calibrationText() const;  // the figures of the calibration
    // The entries as tab-separated text, then the figures, as Copy puts them.
    QString copyText() const;
    // The print-out on a printer; false when it could not be made.
    bool printOn(QPrinter& printer);
    // The entry of the current row of the table; the last one when no row
    // is current; 0 without entries.
    std::int64_t chosenEntry() const;

signals:
    // Note... was clicked.
    void noteRequested();

public slots:
    void CopyButClick();
    void ExportButClick();
    void PrintButClick();

private:
    QString pageHtml(QTextDocument& doc);

    Dialogs& dialogs_;
    PrintService& printService_;
    QString path_;
    LedgerStart start_;
    std::vector<LedgerEntry> entries_;
    LedgerSummary summary_;
    QTableWidget* table_ = nullptr;
    QChart* fundChart_ = nullptr;
    QChart* calibrationChart_ = nullptr;
    QChartView* fundView_ = nullptr;
    QChartView* calibrationView_ = nullptr;
    QLabel* fund_ = nullptr;
    QLabel* calibration_ = nullptr;
    QPushButton *CopyBut = nullptr, *ExportBut = nullptr, *PrintBut = nullptr, *NoteBut = nullptr;
};

}  // namespace bexorel
