// SPDX-License-Identifier: GPL-3.0-or-later
// The two charts of the plan check, in Qt Charts: the fan of the fund
// against the round on a log scale, with the target and the minimum-stake
// level; and the chance of having reached the target by each round, with
// the confidence and the table's R marked. A view shows the values under
// the mouse.
#pragma once

#include <QChartView>
#include <QString>

#include "planview/chart_data.h"

namespace bexorel {

// Fills an empty chart; a chart filled before is emptied first.
void fillFanChart(QChart& chart, const PlanChartData& data);
void fillRoundsChart(QChart& chart, const PlanChartData& data);

// The text shown with the mouse over a round of each chart; empty off the data.
QString fanHoverText(const PlanChartData& data, double round);
QString roundsHoverText(const PlanChartData& data, double round);

// A chart view whose tooltip follows the mouse with the values at its round.
class PlanChartView : public QChartView {
    Q_OBJECT
public:
    using HoverText = QString (*)(const PlanChartData&, double round);
    PlanChartView(HoverText hoverText, QWidget* parent = nullptr);

    void setData(const PlanChartData* data) { data_ = data; }
    // The hover text at a point of the view; empty outside the plot area.
    QString hoverTextAt(QPoint pos) const;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    HoverText hoverText_;
    const PlanChartData* data_ = nullptr;
};

}  // namespace bexorel
