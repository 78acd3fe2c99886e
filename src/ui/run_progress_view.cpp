// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/run_progress_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include "ui/run_controller.h"

namespace bexorel {

namespace {
// Shows a run's progress by polling it with a timer. follow() puts the bar in its busy state and
// starts the timer, refresh() reads one estimate per tick, and stop() ends the polling and forgets
// the run. The run is not owned, so it must stay alive from follow() until stop().
constexpr int kRefreshMs = 250;
}  // namespace

RunProgressView::RunProgressView(QWidget* parent)
    : QWidget(parent), bar_(new QProgressBar(this)), left_(new QLabel(this)), timer_(new QTimer(this))
{
    setObjectName("RunProgress");
    bar_->setObjectName("RunProgressBar");
    bar_->setRange(0, 1000);
    bar_->setFormat("%p %");
    bar_->setTextVisible(true);
    left_->setObjectName("TimeLeft");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(8);
    row->addWidget(bar_, 3);
    row->addWidget(left_, 2);
    timer_->setInterval(kRefreshMs);
    connect(timer_, &QTimer::timeout, this, &RunProgressView::refresh);
    hide();
}

void RunProgressView::follow(RunController* run)
{
    run_ = run;
    bar_->setRange(0, 0);  // busy until the share is known
    left_->clear();
    show();
    raise();
    timer_->start();
}

void RunProgressView::stop()
{
    timer_->stop();
    run_ = nullptr;
    hide();
}

void RunProgressView::freeze() { timer_->stop(); }

bool RunProgressView::following() const { return timer_->isActive(); }

QString RunProgressView::timeLeft() const { return left_->text(); }

// A busy bar has maximum 0 and gives -1. Otherwise the value is in thousandths, cut down to whole
// percent: a share of 0.125 is stored as 125 and gives 12.
int RunProgressView::percent() const { return bar_->maximum() == 0 ? -1 : bar_->value() / 10; }

void RunProgressView::refresh()
{
    if (!run_ || !run_->isActive()) return;
    const ProgressEstimate e = run_->progress().read();
    // Until the share is known the bar stays busy.
    if (e.share < 0) return;
    if (bar_->maximum() == 0) bar_->setRange(0, 1000);
    bar_->setValue(static_cast<int>(e.share * 1000));
    left_->setText(e.secondsLeft < 0 ? QString() : QString::fromStdString(timeLeftText(e.secondsLeft)));
}

}  // namespace bexorel
