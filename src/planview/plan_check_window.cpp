// SPDX-License-Identifier: GPL-3.0-or-later
#include "planview/plan_check_window.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QVBoxLayout>

#include <charconv>

#include "check/check_text.h"
#include "check/plan_check.h"
#include "engine/number_text.h"
#include "help/help_viewer.h"
#include "planview/check_runner.h"
#include "planview/plan_charts.h"
#include "planview/run_controls.h"
#include "report/result_rows.h"
#include "widgets/dialogs.h"
#include "widgets/picture_file.h"
#include "widgets/print_service.h"

namespace bexorel {

namespace {

std::optional<long double> typedNumber(const QString& text)
{
    return numberOf(text.toStdString());
}

// Ten significant digits with a decimal point whatever the locale; from 10000000000 on the text
// turns to the form 1e+10.
QString numberText(long double v) { return QString::number(static_cast<double>(v), 'g', 10); }

// The amounts to bet to the cent: the amount aside and each group's stake.
QString betAmountsText(const PlanCheckSubject& subject)
{
    QString text = QStringLiteral("x0 aside %1").arg(QString::fromStdString(centAmount(subject.page.aside)));
    const std::vector<CheckGroup>& groups = subject.input.variant.groups;
    for (std::size_t g = 0; g < groups.size() && g < subject.page.stakes.size(); ++g)
        text += QStringLiteral(", x%1 %2 %3")
                    .arg(g + 1)
                    .arg(QString::fromStdString(groups[g].letters), QString::fromStdString(centAmount(subject.page.stakes[g])));
    return text;
}

bool sameSettings(const CheckSettings& a, const CheckSettings& b)
{
    // The horizon of the settings is left out, as no field here sets it. Comparing the numbers
    // exactly is enough, because the same text is parsed to the same value.
    return a.paths == b.paths && a.seed == b.seed && a.stakeUnit == b.stakeUnit &&
           a.atMinimum == b.atMinimum && a.factor == b.factor;
}

}  // namespace

PlanCheckWindow::PlanCheckWindow(Dialogs& dialogs, PrintService& printService, QWidget* parent)
    : QWidget(parent, Qt::Window), runner_(new CheckRunner(this)), dialogs_(dialogs), printService_(printService)
{
    setObjectName("PlanCheckForm");
    setWindowTitle("Check Plan");

    auto* top = new QVBoxLayout(this);
    VariantLabel = new QLabel;
    VariantLabel->setObjectName("VariantLabel");
    VariantLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    VariantLabel->setWordWrap(true);
    top->addWidget(VariantLabel);

    auto* settings = new QGroupBox("Settings");
    settings->setObjectName("SettingsGroup");
    buildSettings(settings);
    top->addWidget(settings);

    const RunRow run = addRunRow(top);
    Progress = run.progress;
    StopBut = run.stop;
    MessageLabel = run.message;

    auto* split = new QSplitter(Qt::Horizontal);
    Figures = new QPlainTextEdit;
    Figures->setObjectName("Figures");
    Figures->setReadOnly(true);
    Figures->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSize(9);
    Figures->setFont(mono);
    split->addWidget(Figures);
    auto* charts = new QSplitter(Qt::Vertical);
    FanChart = new PlanChartView(fanHoverText);
    FanChart->setObjectName("FanChart");
    RoundsChart = new PlanChartView(roundsHoverText);
    RoundsChart->setObjectName("RoundsChart");
    for (PlanChartView* view : {FanChart, RoundsChart}) {
        view->setData(&charts_);
        view->setMinimumSize(360, 240);
        charts->addWidget(view);
    }
    split->addWidget(charts);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({600, 660});
    top->addWidget(split, 1);

    auto* buttons = new QHBoxLayout;
    CopyBut = new QPushButton("Copy");
    CopyBut->setObjectName("CopyBut");
    CopyBut->setToolTip("Copy the figures as text");
    SaveImageBut = new QPushButton("Save Image...");
    SaveImageBut->setObjectName("SaveImageBut");
    SaveImageBut->setToolTip("Save the figures and both charts as a PNG or SVG picture");
    PrintBut = new QPushButton("Print...");
    PrintBut->setObjectName("PrintBut");
    PrintBut->setToolTip("Print the variant, its bets, the inputs, the figures and both charts on one page");
    CloseBut = new QPushButton("Close");
    CloseBut->setObjectName("CloseBut");
    for (QPushButton* b : {CopyBut, SaveImageBut, PrintBut}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(CloseBut);
    top->addLayout(buttons);
    for (QPushButton* b : {StopBut, CopyBut, SaveImageBut, PrintBut, CloseBut}) b->setAutoDefault(false);

    connect(StopBut, &QPushButton::clicked, this, &PlanCheckWindow::StopButClick);
    connect(CopyBut, &QPushButton::clicked, this, &PlanCheckWindow::CopyButClick);
    connect(SaveImageBut, &QPushButton::clicked, this, &PlanCheckWindow::SaveImageButClick);
    connect(PrintBut, &QPushButton::clicked, this, &PlanCheckWindow::PrintButClick);
    connect(CloseBut, &QPushButton::clicked, this, &QWidget::close);
    connect(runner_, &CheckRunner::progressed, this,
            [this](double fraction) { Progress->setValue(static_cast<int>(fraction * 1000)); });
    connect(runner_, &CheckRunner::finished, this, &PlanCheckWindow::onCheckEnded);
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] { showHelpContext(kPlanCheckHelpContext, this); });

    resize(1360, 820);
    fillFanChart(*FanChart->chart(), charts_);
    fillRoundsChart(*RoundsChart->chart(), charts_);
    updateControls();
}

PlanCheckWindow::~PlanCheckWindow()
{
    // The checks end while the window is whole; a field losing the focus
    // while the children go runs no handler on a window being destroyed.
    delete runner_;
    // checkRunning and closeEvent test this pointer, so a call during the rest of the destruction
    // finds no runner instead of a deleted one.
    runner_ = nullptr;
    for (QObject* sender : std::initializer_list<QObject*>{PathsEd, SeedEd, UnitEd, FactorEd, AtMinimumBox})
        sender->disconnect(this);
}

void PlanCheckWindow::buildSettings(QWidget* panel)
{
    const CheckSettings defaults;
    auto* row = new QHBoxLayout(panel);
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    PathsEd = addSettingField(left, "PathsEd", "&Paths", QString::number(defaults.paths),
                              QStringLiteral("Paths of the simulation, 1 to %1").arg(kMaxCheckPaths));
    SeedEd = addSettingField(left, "SeedEd", "S&eed", QString::number(defaults.seed),
                          "The seed of the simulation: the same seed gives the same figures");
    UnitEd = addSettingField(right, "UnitEd", "Stake &unit", numberText(defaults.stakeUnit),
                          "Every stake is rounded down to a multiple of it");
    AtMinimumBox = new QComboBox;
    AtMinimumBox->setObjectName("AtMinimumBox");
    AtMinimumBox->addItem("stop", static_cast<int>(AtMinimum::Stop));
    AtMinimumBox->addItem("raise", static_cast<int>(AtMinimum::Raise));
    AtMinimumBox->setToolTip("When a stake would fall below the minimum stake: the path stops there, or "
                             "every such stake is raised to the minimum stake rounded up to whole stake units, while the fund allows");
    auto* factorRow = new QFormLayout;
    factorRow->addRow("At &minimum", AtMinimumBox);
    FactorEd = addSettingField(factorRow, "FactorEd", "&Factor", numberText(defaults.factor),
                            "The last sensitivity row: every Fair probability times this factor, in (0, 1]");
    row->addLayout(left);
    row->addLayout(right);
    row->addLayout(factorRow);
    row->addStretch(1);
    for (QLineEdit* ed : {PathsEd, SeedEd, UnitEd, FactorEd})
        connect(ed, &QLineEdit::editingFinished, this, &PlanCheckWindow::settingsChanged);
    connect(AtMinimumBox, &QComboBox::currentIndexChanged, this, &PlanCheckWindow::settingsChanged);
}

std::optional<CheckSettings> PlanCheckWindow::readSettings(QString& fault) const
{
    CheckSettings s;
    const auto paths = typedWholeNumber(PathsEd->text());
    const auto seed = typedWholeNumber(SeedEd->text());
    const auto unit = typedNumber(UnitEd->text());
    const auto factor = typedNumber(FactorEd->text());
    if (!paths)
        fault = "The number of paths must be a whole number.";
    else if (!seed)
        fault = "The seed must be a whole number from 0 to 18446744073709551615.";
    else if (!unit)
        fault = "The stake unit must be a number.";
    else if (!factor)
        fault = "The factor of the Fair probabilities must be a number.";
    if (!fault.isEmpty()) return std::nullopt;
    s.paths = *paths;
    s.seed = *seed;
    s.stakeUnit = *unit;
    s.factor = *factor;
    s.atMinimum = static_cast<AtMinimum>(AtMinimumBox->currentData().toInt());
    if (subject_)
        if (const auto problem = checkSettingsProblem(subject_->input, s)) {
            fault = QString::fromStdString(*problem);
            return std::nullopt;
        }
    return s;
}

void PlanCheckWindow::checkPlan(const PlanCheckSubject& subject)
{
    // A check still going is for the subject shown before.
    runner_->stop();
    pendingCheck_ = 0;
    subject_ = subject;
    const CheckInput& in = subject.input;
    const QString label = QString::fromStdString(in.variant.label);
    setWindowTitle(QString::fromUtf8("Check Plan \u2014 ") + label);
    VariantLabel->setText(
        QStringLiteral("<b>%1</b> (%2 mode, aside %3 %) &nbsp; fund %4, minimum stake %5, target %6, "
                       "confidence %7")
            .arg(label.toHtmlEscaped(), in.run.mode == StakingMode::Regular ? "Regular" : "Kelly",
                 QString::number(100.0 * in.variant.record.asidePortion, 'f', 2), numberText(in.run.fund),
                 numberText(in.run.minStake), numberText(in.run.target), numberText(in.run.confidence)) +
        (in.variant.names.empty() ? QString()
                                  : "<br>" + QString::fromStdString(in.variant.names).toHtmlEscaped()) +
        "<br>" + betAmountsText(subject).toHtmlEscaped());
    results_.reset();
    runningSettings_.reset();
    Figures->clear();
    charts_ = planChartData(in, nullptr);
    fillFanChart(*FanChart->chart(), charts_);
    fillRoundsChart(*RoundsChart->chart(), charts_);
    show();
    raise();
    activateWindow();
    QString fault;
    if (const auto settings = readSettings(fault))
        startCheck(*settings);
    else
        showMessage(fault, true);
    updateControls();
}

void PlanCheckWindow::settingsChanged()
{
    // A field can lose the focus before checkPlan has set a subject, and startCheck reads the
    // subject without a test.
    if (!subject_) return;
    QString fault;
    const auto settings = readSettings(fault);
    // A faulty entry changes only the message: a check still going runs on and the figures shown
    // stay.
    if (!settings) {
        showMessage(fault, true);
        return;
    }
    // The settings of the check still going come before those of the figures shown, as they will
    // replace them.
    const CheckSettings* latest = runningSettings_ ? &*runningSettings_ : results_ ? &results_->settings : nullptr;
    if (latest && sameSettings(*latest, *settings)) {
        // Typing "abc" as the number of paths and then the old number again ends here: the fault
        // message goes and nothing is run twice. While a check runs, the message is left as it is.
        if (!checkRunning()) showMessage({}, false);
        return;
    }
    startCheck(*settings);
}

void PlanCheckWindow::startCheck(const CheckSettings& settings)
{
    runningSettings_ = settings;
    // The work and the window share the results. When a newer check replaces pending_, the older
    // thread still holds its own and writes to live memory until it stops.
    auto out = std::make_shared<CheckResults>();
    pending_ = out;
    // The work captures a copy, because checkPlan may replace subject_ on the window's thread
    // while the check reads its input.
    const CheckInput input = subject_->input;
    Progress->setValue(0);
    showMessage(QStringLiteral("Checking %1 paths...").arg(settings.paths), false);
    // The end of the check is posted to this thread, so it cannot be handled before start has
    // returned and the number is stored.
    pendingCheck_ = runner_->start([out, input, settings](const std::atomic<bool>& stop,
                                                          const CheckRunner::Progress& progress) {
        *out = runPlanCheck(
            input, settings,
            [&progress](std::uint64_t done, std::uint64_t total) {
                // A total of 0 reports no progress rather than dividing by it.
                progress(total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 0);
            },
            &stop);
    });
    updateControls();
}

// Only asks: the buttons and the message change when the end arrives in onCheckEnded, which shows
// the figures reached so far.
void PlanCheckWindow::StopButClick() { runner_->stop(); }

bool PlanCheckWindow::checkRunning() const { return runner_ && runner_->isRunning(); }

void PlanCheckWindow::onCheckEnded(int check, bool stopped, const QString& error)
{
    runningSettings_.reset();
    if (check != pendingCheck_) {
        // A check of a subject shown before: its figures are not for this one.
        Progress->setValue(0);
        updateControls();
        return;
    }
    std::shared_ptr<CheckResults> out = std::move(pending_);
    if (!error.isEmpty()) {
        showMessage("The check ended with an error: " + error, true);
    } else {
        results_ = std::move(out);
        showResults();
        if (stopped || !results_->completed)
            showMessage("Stopped before the end: the simulated figures it did not finish are left out", true);
        else
            showMessage(QStringLiteral("Checked %1 paths, seed %2, horizon %3 rounds")
                            .arg(results_->settings.paths)
                            .arg(results_->settings.seed)
                            .arg(results_->settings.horizon),
                        false);
    }
    Progress->setValue(error.isEmpty() && !stopped ? 1000 : 0);
    updateControls();
    emit checkEnded();
}

void PlanCheckWindow::showResults()
{
    Figures->setPlainText(figuresText());
    // The figures whole where the charts keep room enough, the charts
    // beside them in the rest.
    const QFontMetrics metrics(Figures->font());
    int widest = 0;
    for (const QString& line : Figures->toPlainText().split('\n')) widest = std::max(widest, metrics.horizontalAdvance(line));
    // Adds room for the scroll bar, the frames and 8 pixels to spare, so the longest line shows
    // without scrolling sideways.
    const int textWidth = widest + Figures->verticalScrollBar()->sizeHint().width() + 4 * Figures->frameWidth() + 8;
    auto* split = qobject_cast<QSplitter*>(Figures->parentWidget());
    // A pane already wide enough keeps its width, so a splitter the user has moved is left alone.
    if (split && split->sizes().value(0) < textWidth) {
        const int total = split->sizes().value(0) + split->sizes().value(1);
        // The figures get at most 11/20 of the width. Of 1260 pixels that is 693: a text of 650
        // gets its 650, one of 800 gets 693 and leaves 567 to the charts.
        const int figures = std::min(textWidth, total * 11 / 20);
        split->setSizes({figures, total - figures});
    }
    // Assigned before the charts are filled, so the curves and the hover text come from the same
    // data.
    charts_ = planChartData(subject_->input, results_.get());
    fillFanChart(*FanChart->chart(), charts_);
    fillRoundsChart(*RoundsChart->chart(), charts_);
}

QString PlanCheckWindow::figuresText() const
{
    // The pane, the clipboard, the picture and the printed page all take their text from here, so
    // they show the same figures; it is empty until a check has given results.
    if (!subject_ || !results_) return {};
    return QString::fromStdString(checkText(subject_->input, *results_, CheckTextFormat::Table));
}

QString PlanCheckWindow::message() const { return MessageLabel->text(); }

void PlanCheckWindow::showMessage(const QString& text, bool fault)
{
    MessageLabel->setText(text);
    MessageLabel->setStyleSheet(fault ? "color: #b00000;" : "");
}

void PlanCheckWindow::updateControls()
{
    // Everything follows from the runner and results_, so this is to be called after either
    // changes. Copying, saving and printing stay possible while a newer check runs, with the
    // figures still shown.
    const bool running = checkRunning();
    StopBut->setEnabled(running);
    const bool have = results_ != nullptr;
    for (QPushButton* b : {CopyBut, SaveImageBut, PrintBut}) b->setEnabled(have);
}

void PlanCheckWindow::CopyButClick()
{
    const QString text = figuresText();
    // An empty text would wipe what the clipboard holds.
    if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

void PlanCheckWindow::SaveImageButClick()
{
    if (!results_) return;
    const QString name = dialogs_.pictureFileName(this, QStringLiteral("plan-check.png"));
    if (name.isEmpty()) return;
    QString reason;
    if (!savePicture(name, &reason)) dialogs_.warning(this, pictureNotSavedMessage(name, reason));
}

void PlanCheckWindow::PrintButClick()
{
    if (!results_) return;
    // The page is painted only when exec returns true, so a dialog turned down gives no warning;
    // one follows only when painting fails.
    if (printService_.exec(this) && !printPage(printService_.printer()))
        dialogs_.warning(this, printFailedMessage(printService_.printer()));
}

void PlanCheckWindow::closeEvent(QCloseEvent* event)
{
    // A check nobody sees is not worth its cores.
    if (runner_) runner_->stop();
    // pendingCheck_ is kept, so the end of the stopped check still reaches onCheckEnded and its
    // partial figures are there if the window is shown again.
    event->accept();
}

void PlanCheckWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape alone goes through close(), so closeEvent stops the check as it does for the Close
    // button; with a modifier held the key goes to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace bexorel
