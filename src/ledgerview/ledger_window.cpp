// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledgerview/ledger_window.h"

#include <QApplication>
#include <QChartView>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>

#include "document/file_save.h"
#include "ledger/settlement.h"
#include "ledgerview/ledger_charts.h"
#include "widgets/dialogs.h"
#include "widgets/print_service.h"

namespace bexorel {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

QString figuresText(const std::vector<std::pair<std::string, std::string>>& figures, std::size_t from, std::size_t to)
{
    QStringList lines;
    for (std::size_t i = from; i < to && i < figures.size(); ++i)
        lines << q(figures[i].first) + ": " + q(figures[i].second);
    return lines.join('\n');
}

QImage imageOf(QChartView& view, QSize size)
{
    const QSize old = view.size();
    view.resize(size);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    view.render(&painter);
    painter.end();
    view.resize(old);
    return image;
}

}  // namespace

LedgerWindow::LedgerWindow(Dialogs& dialogs, PrintService& printService, QWidget* parent)
    : QWidget(parent, Qt::Window), dialogs_(dialogs), printService_(printService)
{
    setObjectName("LedgerForm");
    setWindowTitle("Ledger");
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    CopyBut = new QPushButton("&Copy", this);
    CopyBut->setObjectName("CopyBut");
    ExportBut = new QPushButton("&Export (CSV)...", this);
    ExportBut->setObjectName("ExportBut");
    PrintBut = new QPushButton("&Print...", this);
    PrintBut->setObjectName("PrintBut");
    NoteBut = new QPushButton("&Note...", this);
    NoteBut->setObjectName("NoteBut");
    NoteBut->setToolTip("Adds a note to the chosen entry");
    for (QPushButton* b : {CopyBut, ExportBut, PrintBut, NoteBut}) buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(CopyBut, &QPushButton::clicked, this, &LedgerWindow::CopyButClick);
    connect(ExportBut, &QPushButton::clicked, this, &LedgerWindow::ExportButClick);
    connect(PrintBut, &QPushButton::clicked, this, &LedgerWindow::PrintButClick);
    connect(NoteBut, &QPushButton::clicked, this, &LedgerWindow::noteRequested);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    table_ = new QTableWidget(0, static_cast<int>(entryHeader().size()), splitter);
    table_->setObjectName("EntriesGrid");
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    QStringList header;
    for (const std::string& h : entryHeader()) header << q(h);
    table_->setHorizontalHeaderLabels(header);
    table_->horizontalHeader()->setStretchLastSection(true);

    auto* charts = new QWidget(splitter);
    auto* chartsLayout = new QHBoxLayout(charts);
    chartsLayout->setContentsMargins(0, 0, 0, 0);
    auto* left = new QVBoxLayout;
    fundChart_ = new QChart;
    fundView_ = new QChartView(fundChart_, charts);
    fundView_->setObjectName("FundChart");
    fundView_->setRenderHint(QPainter::Antialiasing);
    fundView_->setMinimumSize(480, 300);
    fund_ = new QLabel(charts);
    fund_->setObjectName("FundLabel");
    fund_->setWordWrap(true);
    fund_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    left->addWidget(fundView_, 1);
    left->addWidget(fund_);
    auto* right = new QVBoxLayout;
    calibrationChart_ = new QChart;
    calibrationView_ = new QChartView(calibrationChart_, charts);
    calibrationView_->setObjectName("CalibrationChart");
    calibrationView_->setRenderHint(QPainter::Antialiasing);
    calibrationView_->setMinimumSize(380, 300);
    calibration_ = new QLabel(charts);
    calibration_->setObjectName("CalibrationLabel");
    calibration_->setWordWrap(true);
    calibration_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    right->addWidget(calibrationView_, 1);
    right->addWidget(calibration_);
    chartsLayout->addLayout(left, 3);
    chartsLayout->addLayout(right, 2);
    splitter->addWidget(table_);
    splitter->addWidget(charts);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    layout->addWidget(splitter);
    resize(1100, 820);
}

void LedgerWindow::showLedger(const QString& path, const LedgerStart& start, const std::vector<LedgerEntry>& entries)
{
    path_ = path;
    start_ = start;
    entries_ = entries;
    summary_ = summarize(start, entries);
    setWindowTitle("Ledger - " + QFileInfo(path).fileName());
    table_->setRowCount(static_cast<int>(entries.size()));
    for (std::size_t r = 0; r < entries.size(); ++r) {
        const TextRow row = entryRow(entries[r]);
        for (std::size_t c = 0; c < row.size(); ++c) {
            auto* item = new QTableWidgetItem(q(row[c]));
            if (entries[r].cancelledBy != 0) item->setForeground(Qt::gray);
            table_->setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
    }
    table_->resizeColumnsToContents();
    if (!entries.empty()) table_->scrollToBottom();
    fillFundChart(*fundChart_, start_, summary_);
    fillCalibrationChart(*calibrationChart_, summary_.calibration);
    const auto figures = summaryFigures(start_, summary_);
    // The target and the plan, then the fund.
    fund_->setText(figuresText(figures, 2, 3) + '\n' + figuresText(figures, 5, kCalibrationFiguresAt));
    calibration_->setText(figuresText(figures, kCalibrationFiguresAt, figures.size()));
}

QString LedgerWindow::fundText() const { return fund_->text(); }

std::int64_t LedgerWindow::chosenEntry() const
{
    if (entries_.empty()) return 0;
    const int row = table_->currentRow();
    return row >= 0 && row < static_cast<int>(entries_.size()) ? entries_[static_cast<std::size_t>(row)].id
                                                                : entries_.back().id;
}

QString LedgerWindow::calibrationText() const { return calibration_->text(); }

QString LedgerWindow::copyText() const
{
    QString out;
    const auto line = [&](const TextRow& row) {
        QStringList cells;
        for (const std::string& c : row) cells << q(c).replace('\t', ' ').replace('\n', ' ');
        out += cells.join('\t') + '\n';
    };
    line(entryHeader());
    for (const LedgerEntry& e : entries_) line(entryRow(e));
    out += '\n';
    for (const auto& [name, value] : summaryFigures(start_, summary_)) line({name, value});
    return out;
}

void LedgerWindow::CopyButClick() { QApplication::clipboard()->setText(copyText()); }

void LedgerWindow::ExportButClick()
{
    const QFileInfo info(path_);
    const QString name = dialogs_.exportFileName(this, info.absolutePath(), info.completeBaseName() + ".csv");
    if (name.isEmpty()) return;
    std::string error;
    if (!writeFileAtomically(name.toStdString(), entriesCsv(entries_), error))
        dialogs_.warning(this, "The entries could not be exported to " + name + ": " + q(error) + ".");
}

QString LedgerWindow::pageHtml(QTextDocument& doc)
{
    const auto figures = summaryFigures(start_, summary_);
    const auto lines = [&](std::size_t from, std::size_t to) {
        QString out = "<p>";
        for (std::size_t i = from; i < to && i < figures.size(); ++i)
            out += q(figures[i].first).toHtmlEscaped() + ": " + q(figures[i].second).toHtmlEscaped() + "<br>";
        return out + "</p>";
    };
    doc.addResource(QTextDocument::ImageResource, QUrl("fund.png"), imageOf(*fundView_, QSize(900, 520)));
    doc.addResource(QTextDocument::ImageResource, QUrl("calibration.png"), imageOf(*calibrationView_, QSize(640, 480)));
    QString html = "<h2>Ledger " + QFileInfo(path_).fileName().toHtmlEscaped() + "</h2>" + lines(0, kCalibrationFiguresAt) +
                   "<p><img src=\"fund.png\" width=\"600\"></p>" + lines(kCalibrationFiguresAt, figures.size()) +
                   "<p><img src=\"calibration.png\" width=\"400\"></p>"
                   "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" style=\"font-size: 7pt\"><tr>";
    for (const std::string& h : entryHeader()) html += "<th>" + q(h).toHtmlEscaped() + "</th>";
    html += "</tr>";
    for (const LedgerEntry& e : entries_) {
        html += "<tr>";
        for (const std::string& c : entryRow(e)) html += "<td>" + q(c).toHtmlEscaped() + "</td>";
        html += "</tr>";
    }
    return html + "</table>";
}

bool LedgerWindow::printOn(QPrinter& printer)
{
    QTextDocument doc;
    QFont font("Arial");
    font.setPointSizeF(9);
    doc.setDefaultFont(font);
    doc.setHtml(pageHtml(doc));
    // A printer that cannot be painted on (a PDF file in a folder that
    // cannot be written) makes no print-out.
    if (!printer.isValid()) return false;
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        QFile probe(printer.outputFileName());
        if (!probe.open(QIODevice::WriteOnly)) return false;
    }
    doc.print(&printer);
    return true;
}

void LedgerWindow::PrintButClick()
{
    if (!printService_.exec(this)) return;
    if (!printOn(printService_.printer())) dialogs_.warning(this, printFailedMessage(printService_.printer()));
}

}  // namespace bexorel
