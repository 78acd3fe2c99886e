// SPDX-License-Identifier: GPL-3.0-or-later
#include "ledgerview/ledger_charts.h"

#include <QAreaSeries>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>

namespace bexorel {

namespace {

void clear(QChart& chart)
{
    chart.removeAllSeries();
    for (QAbstractAxis* axis : chart.axes()) {
        chart.removeAxis(axis);
        delete axis;
    }
}

QLineSeries* line(QChart& chart, const QString& name, const QColor& colour, Qt::PenStyle style, qreal width)
{
    auto* s = new QLineSeries(&chart);
    s->setName(name);
    QPen pen(colour, width, style);
    s->setPen(pen);
    chart.addSeries(s);
    return s;
}

void attach(QChart& chart, QValueAxis* x, QValueAxis* y)
{
    chart.addAxis(x, Qt::AlignBottom);
    chart.addAxis(y, Qt::AlignLeft);
    for (QAbstractSeries* s : chart.series()) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
}

}  // namespace

double minimumStakeLevel(const LedgerStart& start)
{
    Cents smallest = 0;
    for (const PlanGroup& g : start.plan.groups)
        if (smallest == 0 || g.stake < smallest) smallest = g.stake;
    if (smallest <= 0) return 0;
    return static_cast<double>(start.fund) / 100 * static_cast<double>(start.minStake) / static_cast<double>(smallest);
}

void fillFundChart(QChart& chart, const LedgerStart& start, const LedgerSummary& summary)
{
    clear(chart);
    chart.setTitle("Fund by round against the plan's paths");
    const int settled = summary.fundByRound.empty() ? 0 : summary.fundByRound.back().round;
    const int lastFan = start.plan.fan.empty() ? 0 : start.plan.fan.back().round;
    const int last = std::max(10, std::min(std::max(settled + settled / 4 + 1, 20), std::max(lastFan, settled + 1)));
    double top = static_cast<double>(start.fund) / 100;
    if (!start.plan.fan.empty()) {
        auto* low95 = new QLineSeries(&chart);
        auto* high95 = new QLineSeries(&chart);
        auto* low50 = new QLineSeries(&chart);
        auto* high50 = new QLineSeries(&chart);
        auto* median = new QLineSeries(&chart);
        for (const LedgerFanPoint& f : start.plan.fan) {
            if (f.round > last) break;
            low95->append(f.round, f.p5);
            high95->append(f.round, f.p95);
            low50->append(f.round, f.p25);
            high50->append(f.round, f.p75);
            median->append(f.round, f.p50);
            top = std::max(top, f.p95);
        }
        auto* outer = new QAreaSeries(high95, low95);
        outer->setName("5-95 % of the plan's paths");
        outer->setColor(QColor(70, 130, 180, 50));
        outer->setPen(Qt::NoPen);
        chart.addSeries(outer);
        auto* inner = new QAreaSeries(high50, low50);
        inner->setName("25-75 %");
        inner->setColor(QColor(70, 130, 180, 90));
        inner->setPen(Qt::NoPen);
        chart.addSeries(inner);
        median->setName("median");
        median->setPen(QPen(QColor(40, 90, 150), 1.5, Qt::DashLine));
        chart.addSeries(median);
    }
    const double startFund = static_cast<double>(start.fund) / 100;
    const double target = static_cast<double>(start.target) / 100;
    const double minimum = minimumStakeLevel(start);
    QLineSeries* startLine = line(chart, "start", Qt::darkGray, Qt::DotLine, 1.2);
    startLine->append(0, startFund);
    startLine->append(last, startFund);
    if (minimum > 0) {
        QLineSeries* minLine = line(chart, "minimum stake", QColor(200, 120, 0), Qt::DashDotLine, 1.2);
        minLine->append(0, minimum);
        minLine->append(last, minimum);
    }
    // The target only when it is near enough to be seen beside the paths.
    if (target <= 2 * top) {
        QLineSeries* targetLine = line(chart, "target", QColor(0, 140, 0), Qt::DashLine, 1.2);
        targetLine->append(0, target);
        targetLine->append(last, target);
        top = std::max(top, target);
    }
    QLineSeries* fund = line(chart, "fund", QColor(180, 30, 30), Qt::SolidLine, 2);
    fund->append(0, startFund);
    double low = std::min(startFund, minimum);
    for (const RoundFund& r : summary.fundByRound) {
        const double v = static_cast<double>(r.fund) / 100;
        fund->append(r.round, v);
        top = std::max(top, v);
        low = std::min(low, v);
    }
    fund->setPointsVisible(true);
    for (const LedgerFanPoint& f : start.plan.fan)
        if (f.round <= last) low = std::min(low, f.p5);
    auto* x = new QValueAxis;
    x->setTitleText("round");
    x->setRange(0, last);
    x->setLabelFormat("%d");
    auto* y = new QValueAxis;
    y->setTitleText("fund");
    y->setRange(std::max(0.0, low - 0.05 * (top - low)), top + 0.05 * (top - low));
    y->applyNiceNumbers();
    attach(chart, x, y);
}

void fillCalibrationChart(QChart& chart, const Calibration& c)
{
    clear(chart);
    chart.setTitle("Calibration of the Fair probabilities");
    QLineSeries* diagonal = line(chart, "as predicted", Qt::darkGray, Qt::DashLine, 1);
    diagonal->append(0, 0);
    diagonal->append(1, 1);
    auto* points = new QScatterSeries(&chart);
    points->setName("share won by bin");
    points->setMarkerSize(9);
    points->setColor(QColor(180, 30, 30));
    for (const CalibrationBin& b : c.bins) {
        QLineSeries* interval = line(chart, {}, QColor(180, 30, 30), Qt::SolidLine, 1.5);
        interval->append(b.predicted, b.observedLow);
        interval->append(b.predicted, b.observedHigh);
        points->append(b.predicted, b.observed);
    }
    chart.addSeries(points);
    auto* x = new QValueAxis;
    x->setTitleText("Fair probability (predicted)");
    x->setRange(0, 1);
    auto* y = new QValueAxis;
    y->setTitleText("share won (95 % interval)");
    y->setRange(0, 1);
    attach(chart, x, y);
    // The intervals have no entry of their own in the legend.
    for (QAbstractSeries* s : chart.series())
        if (s->name().isEmpty())
            for (QLegendMarker* m : chart.legend()->markers(s)) m->setVisible(false);
}

}  // namespace bexorel
