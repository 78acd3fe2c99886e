// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/fair_market_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "report/market_text.h"
#include "report/odds_text.h"
#include "report/number_format.h"
#include "widgets/decimal_separator.h"

namespace bexorel {

namespace {

QString shown(long double v, int digits)
{
    return QString::fromStdString(formatGeneral(v, digits, localeDecimalSeparator()));
}

}  // namespace

FairMarketDialog::FairMarketDialog(QWidget* parent, QChar event, FairMethod method) : QDialog(parent)
{
    setObjectName("FairMarketDialog");
    setWindowTitle(QString("Fair from Market: event %1").arg(event));
    prices_ = new QPlainTextEdit(this);
    prices_->setObjectName("FairPricesEd");
    prices_->setTabChangesFocus(true);
    prices_->setPlaceholderText("2.10 3.40 3.60");
    prices_->setFixedHeight(80);
    outcome_ = new QComboBox(this);
    outcome_->setObjectName("FairOutcomeBox");
    method_ = new QComboBox(this);
    method_->setObjectName("FairMethodBox");
    for (FairMethod m : kFairMethods)
        method_->addItem(QString::fromUtf8(fairMethodTitle(m).data(), static_cast<int>(fairMethodTitle(m).size())),
                         static_cast<int>(m));
    method_->setCurrentIndex(method_->findData(static_cast<int>(method)));
    margin_ = new QLabel(this);
    margin_->setObjectName("FairMarginLabel");
    message_ = new QLabel(this);
    message_->setObjectName("FairMessage");
    message_->setWordWrap(true);
    table_ = new QTableWidget(0, 3, this);
    table_->setObjectName("FairOutcomes");
    table_->setHorizontalHeaderLabels({"Price", "Fair probability", "Fair odds"});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setFocusPolicy(Qt::NoFocus);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table_->setMinimumHeight(140);
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* form = new QFormLayout;
    form->addRow("&Prices of the market:", prices_);
    form->addRow("&Event's outcome:", outcome_);
    form->addRow("&Method:", method_);
    form->addRow("Margin:", margin_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(message_);
    layout->addWidget(table_);
    layout->addWidget(buttons_);

    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(prices_, &QPlainTextEdit::textChanged, this, &FairMarketDialog::update);
    connect(outcome_, &QComboBox::currentIndexChanged, this, &FairMarketDialog::update);
    connect(method_, &QComboBox::currentIndexChanged, this, &FairMarketDialog::update);
    resize(460, 420);
    update();
}

FairMethod FairMarketDialog::method() const { return static_cast<FairMethod>(method_->currentData().toInt()); }

std::optional<long double> FairMarketDialog::chosenOdds() const
{
    const int chosen = outcome_->currentIndex();
    if (!market_ || chosen < 0 || chosen >= static_cast<int>(market_->odds.size())) return std::nullopt;
    return market_->odds[static_cast<std::size_t>(chosen)];
}

void FairMarketDialog::update()
{
    market_.reset();
    const auto read = readMarketPrices(prices_->toPlainText().toStdString());
    const MarketPrices* prices = std::get_if<MarketPrices>(&read);
    QString message;
    if (!prices)
        message = QString::fromStdString(std::get<std::string>(read));
    else if (!prices->values.empty()) {
        const auto fair = fairOdds(prices->values, method());
        if (const auto* refusal = std::get_if<FairRefusal>(&fair))
            message = QString::fromStdString(refusal->reason);
        else
            market_ = std::get<FairMarket>(fair);
    }

    // The outcomes, the one chosen kept while there are as many.
    const int count = prices ? static_cast<int>(prices->texts.size()) : 0;
    QStringList items;
    for (int i = 0; i < count; ++i)
        items << QString("%1: %2").arg(i + 1).arg(QString::fromStdString(prices->texts[static_cast<std::size_t>(i)]));
    QStringList current;
    for (int i = 0; i < outcome_->count(); ++i) current << outcome_->itemText(i);
    if (items != current) {
        const QSignalBlocker block(outcome_);
        const int chosen = std::max(0, outcome_->currentIndex());
        outcome_->clear();
        outcome_->addItems(items);
        outcome_->setCurrentIndex(std::min(chosen, count - 1));
    }

    table_->setRowCount(count);
    for (int i = 0; i < count; ++i) {
        const auto row = static_cast<std::size_t>(i);
        const QString cells[3] = {QString::fromStdString(prices->texts[row]),
                                  market_ ? shown(market_->probabilities[row], 6) : QString(),
                                  market_ ? shown(market_->odds[row], 6) : QString()};
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            QFont font = item->font();
            font.setBold(i == outcome_->currentIndex());
            item->setFont(font);
            table_->setItem(i, c, item);
        }
    }
    if (market_) {
        QString text = shown(market_->margin * 100, 4) + " %";
        const auto parameter = fairParameterName(method());
        if (market_->parameter)
            text += QString("    %1 = %2").arg(QString::fromUtf8(parameter.data(), static_cast<int>(parameter.size())),
                                               shown(*market_->parameter, 6));
        margin_->setText(text);
    } else {
        margin_->setText(QString());
    }
    if (!prices || prices->values.empty())
        message = prices ? QString("Type or paste the price of every outcome of the event's market.") : message;
    // Odds that a cell would show as 1 are not odds a run takes.
    const auto odds = chosenOdds();
    const bool takes = odds && typedOddsValue(fairOddsText(*odds, "."), OddsSide::Fair).has_value();
    if (odds && !takes)
        message = QString("The fair odds of outcome %1 would show as 1 in the cell.").arg(outcome_->currentIndex() + 1);
    message_->setText(message);
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(takes);
}

}  // namespace bexorel
