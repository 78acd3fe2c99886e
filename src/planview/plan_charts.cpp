// SPDX-License-Identifier: GPL-3.0-or-later
#include "planview/plan_charts.h"

#include <QAreaSeries>
#include <QLineSeries>
#include <QLocale>
#include <QLogValueAxis>
#include <QMouseEvent>
#include <QToolTip>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace bexorel {

namespace {

// A chart needs no more points than a screen or a page has pixels across.
constexpr int kMostPoints = 1500;

// Division rounded up, so a line gets at most 1501 points: a last of 1500 gives step 1, 1501 gives
// step 2, and 4000 gives 5499 / 1500 = 3. The lower bound of 1 matters for a last of 0, where a
// step of 0 would keep the loop in shownIndices going for ever.
int pointStep(int last) { return std::max(1, (last + kMostPoints - 1) / kMostPoints); }

// Indices 0, step, 2 step, ... and always the last.
std::vector<int> shownIndices(int last)
{
    std::vector<int> at;
    const int step = pointStep(last);
    for (int i = 0; i <= last; i += step) at.push_back(i);
    // With last 4000 and step 3 the loop ends at 3999, so 4000 is added and the line reaches its
    // true end. last must be 0 or more, as a negative one would itself come back as an index.
    if (at.empty() || at.back() != last) at.push_back(last);
    return at;
}

QString number(double v, int decimals) { return QLocale().toString(v, 'f', decimals); }

QString percent(double p) { return QLocale().toString(100 * p, 'f', 1) + " %"; }

void clear(QChart& chart)
{
    chart.removeAllSeries();
    // removeAllSeries deletes the series, but removeAxis hands the axis back to the caller, who
    // has to delete it. axes() returns a list of its own, so taking axes off the chart does not
    // disturb the loop.
    for (QAbstractAxis* axis : chart.axes()) {
        chart.removeAxis(axis);
        delete axis;
    }
}

// The chart owns the line once it is added. The line has no axes until addAxes attaches them, so
// it must be made before that call.
QLineSeries* levelLine(QChart& chart, const QString& name, double x0, double x1, double y,
                       const QColor& colour)
{
    auto* line = new QLineSeries;
    line->setName(name);
    line->append(x0, y);
    line->append(x1, y);
    QPen pen(colour, 1.5, Qt::DashLine);
    line->setPen(pen);
    chart.addSeries(line);
    return line;
}

// Runs from 0 to 1, the whole height of the rounds chart's axis; on the fan's log axis the 0 would
// have no place.
QLineSeries* roundLine(QChart& chart, const QString& name, double round, const QColor& colour)
{
    auto* line = new QLineSeries;
    line->setName(name);
    line->append(round, 0);
    line->append(round, 1);
    line->setPen(QPen(colour, 1.5, Qt::DashDotLine));
    chart.addSeries(line);
    return line;
}

// The rounds from 0 to last below, the axis given on the left; every series
// is drawn against both.
void addAxes(QChart& chart, double last, QAbstractAxis* y)
{
    // last must be above 0, since the tick step starts from its logarithm.
    auto* x = new QValueAxis;
    x->setTitleText(QStringLiteral("round"));
    x->setLabelFormat(QStringLiteral("%d"));
    x->setRange(0, last);
    // A tick at every multiple of a round step, 4 to 10 of them.
    double step = std::pow(10.0, std::floor(std::log10(last)));
    while (last / step < 4) step /= 2;
    x->setTickType(QValueAxis::TicksDynamic);
    x->setTickAnchor(0);
    // For a last of 250 the step starts at 100 and is halved once to 50, which gives 5 intervals.
    // For a last of 3 the halving ends at 0.5, raised to 1 here because the labels print whole
    // rounds.
    x->setTickInterval(std::max(step, 1.0));
    chart.addAxis(x, Qt::AlignBottom);
    chart.addAxis(y, Qt::AlignLeft);
    // An axis must belong to the chart before a series can attach to it, and only series already
    // added are reached, so the fill functions call addAxes last.
    for (QAbstractSeries* s : chart.series()) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
}

void setUpChart(QChart& chart, const QString& title)
{
    chart.setTitle(title);
    // The page and the picture render a chart right after filling it, when an animation would
    // still be under way.
    chart.setAnimationOptions(QChart::NoAnimation);
    chart.legend()->setAlignment(Qt::AlignBottom);
    chart.setMargins(QMargins(4, 4, 4, 4));
    chart.setBackgroundRoundness(0);
}

// Round n of the values, or NaN past their end.
double at(const std::vector<double>& values, int n)
{
    // The test for a negative n comes first, as the cast would turn it into a huge index. NaN
    // keeps a missing value apart from a real chance of 0.
    return n >= 0 && n < static_cast<int>(values.size()) ? values[static_cast<std::size_t>(n)]
                                                          : std::nan("");
}

}  // namespace

void fillFanChart(QChart& chart, const PlanChartData& data)
{
    clear(chart);
    const FanPoints& fan = data.fan;
    setUpChart(chart, !data.stopped    ? QStringLiteral("Fund by round (simulated, log scale)")
                      : fan.round.empty() ? QStringLiteral("Fund by round: STOPPED before the simulation's end, no fan")
                                          : QStringLiteral("Fund by round (simulated, log scale); check STOPPED before its end"));
    const double last = shownLastRound(data);
    // The scale holds the fan, the start, the target and the minimum-stake level.
    double low = data.fund, high = data.target;
    for (const auto& level : fan.level)
        for (std::size_t i = 0; i < level.size() && fan.round[i] <= last; ++i)
            if (level[i] > 0) {
                low = std::min(low, level[i]);
                high = std::max(high, level[i]);
            }
    if (data.minStakeFund > 0) low = std::min(low, data.minStakeFund);
    low = low > 0 ? low / 1.5 : 1;
    high = std::max(high * 1.5, low * 10);
    const auto clamp = [low](double v) { return std::max(v, low); };

    if (!fan.round.empty()) {
        const auto beyond = std::upper_bound(fan.round.begin(), fan.round.end(), static_cast<int>(last));
        const std::vector<int> shown = shownIndices(static_cast<int>(beyond - fan.round.begin()) - 1);
        const auto series = [&](std::size_t level) {
            auto* s = new QLineSeries;
            for (const int i : shown) {
                const auto k = static_cast<std::size_t>(i);
                s->append(fan.round[k], clamp(fan.level[level][k]));
            }
            return s;
        };
        const auto band = [&](int lower, int upper, const QString& name, const QColor& colour) {
            QLineSeries* top = series(upper);
            QLineSeries* bottom = series(lower);
            auto* area = new QAreaSeries(top, bottom);
            area->setName(name);
            area->setColor(colour);
            area->setBorderColor(colour);
            chart.addSeries(area);
            // The chart owns the area, which does not own its lines.
            top->setParent(area);
            bottom->setParent(area);
        };
        band(0, 4, QStringLiteral("5-95 %"), QColor(190, 210, 240));
        band(1, 3, QStringLiteral("25-75 %"), QColor(120, 160, 220));
        QLineSeries* median = series(2);
        median->setName(QStringLiteral("median"));
        median->setPen(QPen(QColor(20, 50, 140), 2));
        chart.addSeries(median);
    }
    // A log axis has no place for a level of 0 (no check yet).
    if (data.target > 0) levelLine(chart, QStringLiteral("target"), 0, last, data.target, QColor(0, 130, 0));
    if (data.fund > 0) levelLine(chart, QStringLiteral("start"), 0, last, data.fund, QColor(110, 110, 110));
    if (data.minStakeFund > 0)
        levelLine(chart, QStringLiteral("minimum stake"), 0, last, data.minStakeFund, QColor(200, 0, 0));

    auto* y = new QLogValueAxis;
    y->setTitleText(QStringLiteral("fund"));
    y->setBase(10);
    y->setLabelFormat(QStringLiteral("%g"));
    y->setMinorTickCount(8);
    y->setRange(low, high);
    addAxes(chart, last, y);
}

void fillRoundsChart(QChart& chart, const PlanChartData& data)
{
    clear(chart);
    setUpChart(chart, !data.stopped ? QStringLiteral("Target reached by round: exact (model's round), simulated (real round)")
                      : data.simulatedReached.empty()
                          ? QStringLiteral("Target reached by round: exact (model's round) only; STOPPED before the simulation's end")
                          : QStringLiteral("Target reached by round: exact, simulated; check STOPPED before its end"));
    const double last = shownLastRound(data);
    const auto curve = [&](const std::vector<double>& reached, const QString& name, const QPen& pen) {
        if (reached.empty()) return;
        auto* s = new QLineSeries;
        s->setName(name);
        for (const int n : shownIndices(std::min(static_cast<int>(reached.size()) - 1, static_cast<int>(last))))
            s->append(n, reached[static_cast<std::size_t>(n)]);
        s->setPen(pen);
        chart.addSeries(s);
    };
    curve(data.exactReached, QStringLiteral("exact"), QPen(QColor(20, 50, 140), 2));
    curve(data.simulatedReached, QStringLiteral("simulated"), QPen(QColor(230, 120, 0), 2));
    levelLine(chart, QStringLiteral("confidence %1").arg(percent(data.confidence)), 0, last, data.confidence,
              QColor(110, 110, 110));
    if (data.tableRounds > 0)
        roundLine(chart, QStringLiteral("table's R %1").arg(std::lround(data.tableRounds)), data.tableRounds,
                  QColor(200, 0, 0));
    if (data.exactRounds > 0)
        roundLine(chart, QStringLiteral("exact %1").arg(std::lround(data.exactRounds)), data.exactRounds,
                  QColor(20, 50, 140));

    auto* y = new QValueAxis;
    y->setTitleText(QStringLiteral("reached"));
    y->setRange(0, 1);
    y->setLabelFormat(QStringLiteral("%.1f"));
    y->setTickCount(6);
    addAxes(chart, last, y);
}

QString fanHoverText(const PlanChartData& data, double round)
{
    const int i = data.fan.nearest(round);
    if (i < 0) return {};
    const auto k = static_cast<std::size_t>(i);
    // Names the sampled round nearest the mouse, whose levels follow, not the round under the
    // mouse itself.
    QString text = QStringLiteral("round %1").arg(data.fan.round[k]);
    for (std::size_t l = 0; l < FanPoints::kPercents.size(); ++l)
        text += QStringLiteral("\n%1 %: %2").arg(FanPoints::kPercents[l]).arg(number(data.fan.level[l][k], 2));
    return text;
}

QString roundsHoverText(const PlanChartData& data, double round)
{
    const int n = static_cast<int>(std::lround(round));
    const double exact = at(data.exactReached, n), simulated = at(data.simulatedReached, n);
    // One curve may be shorter than the other; the text then goes on with the longer one alone and
    // is empty only when both have ended.
    if (std::isnan(exact) && std::isnan(simulated)) return {};
    QString text = QStringLiteral("round %1").arg(n);
    if (!std::isnan(exact)) text += QStringLiteral("\nexact: ") + percent(exact);
    if (!std::isnan(simulated)) text += QStringLiteral("\nsimulated: ") + percent(simulated);
    return text;
}

PlanChartView::PlanChartView(HoverText hoverText, QWidget* parent)
    : QChartView(new QChart, parent), hoverText_(hoverText)
{
    setRenderHint(QPainter::Antialiasing);
    setMouseTracking(true);
    // Mouse events of a graphics view arrive at its viewport, and without tracking there they come
    // only while a button is held.
    viewport()->setMouseTracking(true);
}

QString PlanChartView::hoverTextAt(QPoint pos) const
{
    if (!data_ || chart()->series().isEmpty()) return {};
    const QPointF scene = mapToScene(pos);
    const QPointF item = chart()->mapFromScene(scene);
    if (!chart()->plotArea().contains(item)) return {};
    // The position goes from view to scene to chart to axis values. The first series serves as
    // well as another, since addAxes attaches them all to the same two axes.
    const QPointF value = chart()->mapToValue(item, chart()->series().first());
    return hoverText_(*data_, value.x());
}

void PlanChartView::mouseMoveEvent(QMouseEvent* event)
{
    const QString text = hoverTextAt(event->position().toPoint());
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPosition().toPoint(), text, this);
    QChartView::mouseMoveEvent(event);
}

void PlanChartView::leaveEvent(QEvent* event)
{
    // No further move event comes once the mouse is outside, so the tooltip has to be hidden here.
    QToolTip::hideText();
    QChartView::leaveEvent(event);
}

}  // namespace bexorel
