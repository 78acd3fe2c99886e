// SPDX-License-Identifier: GPL-3.0-or-later
#include "compareview/compare_window.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScatterSeries>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStandardPaths>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <charconv>
#include <cmath>

#include "check/compare_text.h"
#include "compareview/compare_model.h"
#include "document/file_save.h"
#include "engine/number_text.h"
#include "help/help_viewer.h"
#include "planview/check_runner.h"
#include "planview/run_controls.h"
#include "widgets/dialogs.h"
#include "widgets/print_service.h"

namespace bexorel {

namespace {

bool sameSettings(const CheckSettings& a, const CheckSettings& b)
{
    return a.paths == b.paths && a.seed == b.seed && a.stakeUnit == b.stakeUnit && a.atMinimum == b.atMinimum;
}

// The share the chart plots for a row: reached under the rule chosen.
const Estimate& chosenShare(const CompareRow& row, AtMinimum rule)
{
    return rule == AtMinimum::Raise ? row.reachRaise : row.reachStop;
}

}  // namespace

CompareWindow::CompareWindow(Dialogs& dialogs, PrintService& printService, QWidget* parent)
    : QWidget(parent, Qt::Window), runner_(new CheckRunner(this)), model_(new CompareModel(this)),
      sorted_(new QSortFilterProxyModel(this)), dialogs_(dialogs), printService_(printService)
{
    setObjectName("CompareForm");
    setWindowTitle("Compare Plans");
    auto* top = new QVBoxLayout(this);
    RunLabel = new QLabel;
    RunLabel->setObjectName("RunLabel");
    RunLabel->setWordWrap(true);
    top->addWidget(RunLabel);

    auto* settings = new QHBoxLayout;
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    PathsEd = addSettingField(left, "PathsEd", "&Paths a row", QString::number(10000),
                    "Paths each row simulates: 10000 puts every share within one percentage point at 95 %");
    SeedEd = addSettingField(left, "SeedEd", "S&eed", QString::number(kDefaultCheckSeed),
                   "The seed of the simulation: the same seed gives the same figures, and those of each row's plan check");
    UnitEd = addSettingField(right, "UnitEd", "Stake &unit", QStringLiteral("0.01"), "Every stake is rounded down to a multiple of it");
    AtMinimumBox = new QComboBox;
    AtMinimumBox->setObjectName("AtMinimumBox");
    AtMinimumBox->addItem("stop", static_cast<int>(AtMinimum::Stop));
    AtMinimumBox->addItem("raise", static_cast<int>(AtMinimum::Raise));
    AtMinimumBox->setToolTip("The rule of the figures after Stop and Raise: a path stops at the minimum stake, or every "
                             "stake below it is raised to the minimum stake rounded up to whole stake units, while the "
                             "fund allows");
    right->addRow("At &minimum", AtMinimumBox);
    BestBox = new QComboBox;
    BestBox->setObjectName("BestBox");
    for (const BestFigure& f : bestFigures()) BestBox->addItem(QString::fromUtf8(f.name));
    BestBox->setToolTip("The figure that chooses the row marked as best");
    auto* bestForm = new QFormLayout;
    bestForm->addRow("&Best by", BestBox);
    settings->addLayout(left);
    settings->addLayout(right);
    settings->addLayout(bestForm);
    settings->addStretch(1);
    top->addLayout(settings);

    const RunRow run = addRunRow(top);
    Progress = run.progress;
    StopBut = run.stop;
    MessageLabel = run.message;

    auto* split = new QSplitter(Qt::Horizontal);
    sorted_->setSourceModel(model_);
    sorted_->setSortRole(Qt::UserRole);
    Table = new QTableView;
    Table->setObjectName("CompareTable");
    Table->setModel(sorted_);
    Table->setSortingEnabled(true);
    Table->sortByColumn(0, Qt::AscendingOrder);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::SingleSelection);
    Table->verticalHeader()->hide();
    Table->verticalHeader()->setDefaultSectionSize(21);
    Table->horizontalHeader()->setDefaultSectionSize(62);
    Table->horizontalHeader()->resizeSection(0, 40);
    Table->horizontalHeader()->resizeSection(1, 104);
    Table->horizontalHeader()->resizeSection(11, 72);
    split->addWidget(Table);

    auto* chart = new QChart;
    chart->setTitle("One point a row: reached against the break-even factor");
    chart->legend()->hide();
    Points = new QScatterSeries;
    Points->setName("rows");
    Points->setMarkerSize(9);
    BestPoint = new QScatterSeries;
    BestPoint->setName("best");
    BestPoint->setMarkerSize(15);
    BestPoint->setColor(QColor(30, 150, 30));
    chart->addSeries(Points);
    chart->addSeries(BestPoint);
    auto* x = new QValueAxis;
    x->setTitleText("Break-even factor (near 1: fragile)");
    auto* y = new QValueAxis;
    y->setTitleText("Reached within the horizon, %");
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (QScatterSeries* s : {Points, BestPoint}) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
    Chart = new QChartView(chart);
    Chart->setObjectName("CompareChart");
    Chart->setRenderHint(QPainter::Antialiasing);
    Chart->setMinimumSize(380, 300);
    split->addWidget(Chart);
    split->setSizes({880, 460});
    top->addWidget(split, 1);

    auto* buttons = new QHBoxLayout;
    const struct {
        QPushButton** button;
        const char *name, *text, *tip;
    } commands[] = {
        {&CopyBut, "CopyBut", "Copy", "Copy the comparison as text"},
        {&ExportBut, "ExportBut", "Export...", "Save the comparison as CSV, after the run's comment lines"},
        {&PrintBut, "PrintBut", "Print...", "Print the settings, the table and the chart on one page"},
        {&CloseBut, "CloseBut", "Close", "Close the window; a comparison going stops"},
    };
    for (const auto& c : commands) {
        *c.button = new QPushButton(c.text);
        (*c.button)->setObjectName(c.name);
        (*c.button)->setToolTip(c.tip);
        (*c.button)->setAutoDefault(false);
        if (c.button == &CloseBut) buttons->addStretch(1);
        buttons->addWidget(*c.button);
    }
    StopBut->setAutoDefault(false);
    top->addLayout(buttons);

    for (QLineEdit* ed : {PathsEd, SeedEd, UnitEd})
        connect(ed, &QLineEdit::editingFinished, this, &CompareWindow::settingsChanged);
    connect(AtMinimumBox, &QComboBox::currentIndexChanged, this, &CompareWindow::settingsChanged);
    connect(BestBox, &QComboBox::currentIndexChanged, this, [this](int i) {
        model_->setBestFigure(i);
        fillChart();
    });
    connect(StopBut, &QPushButton::clicked, this, &CompareWindow::StopButClick);
    connect(CopyBut, &QPushButton::clicked, this, &CompareWindow::CopyButClick);
    connect(ExportBut, &QPushButton::clicked, this, &CompareWindow::ExportButClick);
    connect(PrintBut, &QPushButton::clicked, this, &CompareWindow::PrintButClick);
    connect(CloseBut, &QPushButton::clicked, this, &QWidget::close);
    connect(runner_, &CheckRunner::progressed, this,
            [this](double fraction) { Progress->setValue(static_cast<int>(fraction * 1000)); });
    connect(runner_, &CheckRunner::finished, this, &CompareWindow::onEnded);
    for (QScatterSeries* s : {Points, BestPoint})
        connect(s, &QScatterSeries::hovered, this, [this](const QPointF& p, bool state) {
            if (state)
                QToolTip::showText(QCursor::pos(), pointName(p), Chart);
            else
                QToolTip::hideText();
        });
    const auto choose = [this](const QPointF& p) {
        const auto r = rowOfPoint(p);
        if (!r) return std::optional<std::size_t>();
        Table->selectRow(sorted_->mapFromSource(model_->index(static_cast<int>(*r), 0)).row());
        emit rowChosen(static_cast<int>(*r) + 1);
        return r;
    };
    for (QScatterSeries* s : {Points, BestPoint}) {
        connect(s, &QScatterSeries::clicked, this, choose);
        connect(s, &QScatterSeries::doubleClicked, this, [this, choose](const QPointF& p) {
            if (const auto r = choose(p)) emit checkRequested(static_cast<int>(*r) + 1);
        });
    }
    connect(Table, &QTableView::clicked, this,
            [this](const QModelIndex& i) { emit rowChosen(sorted_->mapToSource(i).row() + 1); });
    connect(Table, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { emit checkRequested(sorted_->mapToSource(i).row() + 1); });
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] { showHelpContext(kCompareHelpContext, this); });
    resize(1360, 760);
    updateControls();
}

CompareWindow::~CompareWindow()
{
    // The comparison ends while the window is whole.
    delete runner_;
    runner_ = nullptr;
    for (QObject* sender : std::initializer_list<QObject*>{PathsEd, SeedEd, UnitEd, AtMinimumBox, BestBox})
        sender->disconnect(this);
}

QChart& CompareWindow::chart() { return *Chart->chart(); }

void CompareWindow::compare(const CompareSubject& subject)
{
    runner_->stop();
    pendingComparison_ = 0;
    subject_ = subject;
    shownSettings_.reset();
    const CheckRun run = subject.rows.empty() ? CheckRun{} : subject.rows[0].run;
    RunLabel->setText(QStringLiteral("<b>%1 rows</b> of the table (%2 mode) &nbsp; fund %3, minimum stake %4, target %5, "
                                     "confidence %6")
                          .arg(subject.rows.size())
                          .arg(run.mode == StakingMode::Kelly ? "Kelly" : "Regular",
                               QString::fromStdString(checkNumber(run.fund, 10)),
                               QString::fromStdString(checkNumber(run.minStake, 10)),
                               QString::fromStdString(checkNumber(run.target, 10)),
                               QString::fromStdString(checkNumber(run.confidence, 10))));
    show();
    raise();
    activateWindow();
    QString fault;
    if (const auto settings = readSettings(fault))
        start(*settings);
    else
        MessageLabel->setText(fault);
    updateControls();
}

std::optional<CheckSettings> CompareWindow::readSettings(QString& fault) const
{
    CheckSettings s;
    const auto paths = typedWholeNumber(PathsEd->text());
    const auto seed = typedWholeNumber(SeedEd->text());
    const auto unit = numberOf(UnitEd->text().toStdString());
    if (!paths) fault = "The number of paths must be a whole number.";
    else if (!seed) fault = "The seed must be a whole number from 0 to 18446744073709551615.";
    else if (!unit) fault = "The stake unit must be a number.";
    if (!fault.isEmpty()) return std::nullopt;
    s.paths = *paths;
    s.seed = *seed;
    s.stakeUnit = *unit;
    s.atMinimum = static_cast<AtMinimum>(AtMinimumBox->currentData().toInt());
    if (subject_)
        if (const auto problem = compareSettingsProblem(subject_->rows, s)) {
            fault = QString::fromStdString(*problem);
            return std::nullopt;
        }
    return s;
}

void CompareWindow::settingsChanged()
{
    if (!subject_) return;
    QString fault;
    const auto settings = readSettings(fault);
    if (!settings) {
        MessageLabel->setText(fault);
        return;
    }
    const CheckSettings* latest = runningSettings_ ? &*runningSettings_ : shownSettings_ ? &*shownSettings_ : nullptr;
    if (latest && sameSettings(*latest, *settings)) return;
    start(*settings);
}

std::vector<std::size_t> CompareWindow::rowsInSight() const
{
    std::vector<std::size_t> rows;
    const int first = Table->rowAt(0);
    int last = Table->rowAt(Table->viewport()->height() - 1);
    if (last < 0) last = sorted_->rowCount() - 1;
    for (int r = std::max(first, 0); r <= last && r < sorted_->rowCount(); ++r)
        rows.push_back(static_cast<std::size_t>(sorted_->mapToSource(sorted_->index(r, 0)).row()));
    return rows;
}

void CompareWindow::start(const CheckSettings& settings)
{
    runningSettings_ = settings;
    // The rows in sight are the ones in view before the new rows come in.
    const std::vector<std::size_t> first = rowsInSight();
    auto shown = std::make_shared<CompareResults>();
    shown->settings = settings;
    shown->rows.resize(subject_->rows.size());
    shown->done.assign(subject_->rows.size(), false);
    for (std::size_t r = 0; r < shown->rows.size(); ++r) {
        shown->rows[r].label = subject_->rows[r].variant.label;
        shown->rows[r].tableRounds = subject_->rows[r].variant.record.reliableRounds;
    }
    model_->setResults(shown);
    fillChart();
    auto out = std::make_shared<CompareResults>();
    pending_ = out;
    const std::vector<CheckInput> rows = subject_->rows;
    Progress->setValue(0);
    MessageLabel->setText(QStringLiteral("Comparing %1 rows, %2 paths a row...").arg(rows.size()).arg(settings.paths));
    // The rows come with the comparison's generation: those of one before
    // it are not shown.
    const int generation = ++generation_;
    pendingComparison_ = runner_->start(
        [this, out, rows, settings, first, next = generation](const std::atomic<bool>& stop,
                                                              const CheckRunner::Progress& progress) {
            *out = runComparison(
                rows, settings,
                [this, next](std::size_t r, const CompareRow& figures) {
                    {
                        const std::lock_guard lock(postsMutex_);
                        posts_.push_back({next, r, figures});
                    }
                    QMetaObject::invokeMethod(this, "takeRows", Qt::QueuedConnection);
                },
                [&progress](std::uint64_t done, std::uint64_t total) {
                    progress(total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 0);
                },
                &stop, first);
        });
    updateControls();
}

void CompareWindow::takeRows()
{
    std::vector<RowPost> posts;
    {
        const std::lock_guard lock(postsMutex_);
        posts.swap(posts_);
    }
    for (const RowPost& p : posts) rowIn(p.comparison, p.row, p.figures);
}

void CompareWindow::rowIn(int comparison, std::size_t row, const CompareRow& figures)
{
    if (comparison != generation_) return;
    model_->setRow(row, figures);
    fillChart();
}

void CompareWindow::onEnded(int comparison, bool stopped, const QString& error)
{
    if (comparison != pendingComparison_) {
        updateControls();
        return;
    }
    shownSettings_ = runningSettings_;
    runningSettings_.reset();
    if (model_->results() && pending_) {
        // Rows whose posts have not come yet, and the settings as resolved.
        for (std::size_t r = 0; r < pending_->rows.size(); ++r)
            if (pending_->done[r] && !model_->results()->done[r]) model_->setRow(r, pending_->rows[r]);
        auto whole = std::make_shared<CompareResults>(*model_->results());
        whole->completed = pending_->completed && !stopped && error.isEmpty();
        whole->settings.threads = pending_->settings.threads;
        model_->setResults(whole);
    }
    const std::size_t done = model_->results() ? static_cast<std::size_t>(std::count(model_->results()->done.begin(), model_->results()->done.end(), true)) : 0;
    if (!error.isEmpty())
        MessageLabel->setText("The comparison ended with an error: " + error);
    else if (stopped || !model_->results()->completed)
        MessageLabel->setText(QStringLiteral("Stopped: %1 of %2 rows compared").arg(done).arg(model_->rowCount()));
    else
        MessageLabel->setText(QStringLiteral("%1 rows compared, %2 paths a row").arg(done).arg(model_->results()->settings.paths));
    Progress->setValue(stopped ? Progress->value() : 1000);
    fillChart();
    updateControls();
    emit comparisonEnded();
}

void CompareWindow::fillChart()
{
    Points->clear();
    BestPoint->clear();
    pointRows_.clear();
    const CompareResults* r = model_->results();
    if (!r) return;
    double lo = 1, hi = 0;
    QList<QPointF> points;
    for (std::size_t i = 0; i < r->rows.size(); ++i) {
        if (!r->done[i] || r->rows[i].breakEvenFactor < 0) continue;
        const QPointF p(static_cast<double>(r->rows[i].breakEvenFactor),
                        100.0 * static_cast<double>(chosenShare(r->rows[i], r->settings.atMinimum).value));
        points.push_back(p);
        pointRows_.push_back(i);
        lo = std::min(lo, p.x());
        hi = std::max(hi, p.x());
        if (model_->bestRow() && *model_->bestRow() == i) BestPoint->append(p);
    }
    Points->replace(points);
    auto* x = qobject_cast<QValueAxis*>(chart().axes(Qt::Horizontal).value(0));
    auto* y = qobject_cast<QValueAxis*>(chart().axes(Qt::Vertical).value(0));
    if (x) {
        if (hi < lo) lo = 0.9, hi = 1;
        const double pad = std::max(0.002, (hi - lo) * 0.05);
        x->setRange(lo - pad, std::min(1.0, hi + pad));
    }
    if (y) y->setRange(0, 100);
}

std::optional<std::size_t> CompareWindow::rowOfPoint(const QPointF& point) const
{
    // The nearest point: a click's point is the series' own, a hover's too.
    const QList<QPointF> points = Points->points();
    std::optional<std::size_t> best;
    double nearest = 0;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const double d = std::hypot(points[i].x() - point.x(), (points[i].y() - point.y()) / 1000);
        if (!best || d < nearest) {
            best = static_cast<std::size_t>(i);
            nearest = d;
        }
    }
    if (!best) return std::nullopt;
    return pointRows_[*best];
}

QString CompareWindow::pointName(const QPointF& point) const
{
    const auto r = rowOfPoint(point);
    if (!r || !model_->results()) return {};
    const CompareRow& row = model_->results()->rows[*r];
    return QStringLiteral("Row %1: %2, reached %3, break-even %4")
        .arg(*r + 1)
        .arg(QString::fromStdString(row.label),
             QString::fromStdString(checkPercent(chosenShare(row, model_->results()->settings.atMinimum).value)),
             QString::fromStdString(checkNumber(row.breakEvenFactor, 4)));
}

QString CompareWindow::tableText() const
{
    if (!subject_ || !model_->results()) return {};
    const CheckRun run = subject_->rows.empty() ? CheckRun{} : subject_->rows[0].run;
    return QString::fromStdString(compareText(run, *model_->results(), CheckTextFormat::Table));
}

std::string CompareWindow::csvText() const
{
    if (!subject_ || !model_->results()) return {};
    return compareCsv(*model_->results(), subject_->commentLines);
}

QString CompareWindow::message() const { return MessageLabel->text(); }

bool CompareWindow::running() const { return runner_ && runner_->isRunning(); }

void CompareWindow::StopButClick() { runner_->stop(); }

void CompareWindow::CopyButClick()
{
    const QString text = tableText();
    if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

void CompareWindow::ExportButClick()
{
    if (!subject_) return;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString folder = QFileInfo(documents).isDir() ? documents : QDir::homePath();
    const QString base = QString::fromStdString(subject_->inputName);
    const QString path = dialogs_.exportFileName(this, folder, (base.isEmpty() ? QString("Results") : base) + "-compare.csv");
    if (path.isEmpty()) return;
    std::string error;
    if (!writeFileAtomically(QFile::encodeName(path).toStdString(), csvText(), error))
        dialogs_.warning(this, QString("The comparison could not be written to %1: %2")
                                   .arg(QDir::toNativeSeparators(path), QString::fromStdString(error)));
}

void CompareWindow::PrintButClick()
{
    if (!subject_) return;
    if (printService_.exec(this) && !printPage(printService_.printer()))
        dialogs_.warning(this, printFailedMessage(printService_.printer()));
}

void CompareWindow::updateControls()
{
    const bool going = running();
    StopBut->setEnabled(going);
    const bool any = model_->results() != nullptr;
    for (QPushButton* b : {CopyBut, ExportBut, PrintBut}) b->setEnabled(any);
}

void CompareWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CompareWindow::closeEvent(QCloseEvent* event)
{
    // A comparison nobody sees is not worth its cores.
    if (runner_) runner_->stop();
    event->accept();
}

}  // namespace bexorel
