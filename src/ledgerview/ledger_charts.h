// SPDX-License-Identifier: GPL-3.0-or-later
// The ledger's two charts, in Qt Charts: the fund after each settled round
// against the plan check's fan (median, 25-75 % and 5-95 % bands) with the
// target, the starting fund and the minimum-stake level; and the
// calibration of the Fair probabilities (observed share against predicted,
// by bin, with Wilson's intervals, beside the diagonal).
#pragma once

#include <QChart>

#include "ledger/ledger_summary.h"

namespace bexorel {

// The fund below which the plan's smallest stake is under the minimum
// stake, as a share of the fund scales the stakes; 0 without a plan.
double minimumStakeLevel(const LedgerStart& start);

void fillFundChart(QChart& chart, const LedgerStart& start, const LedgerSummary& summary);
void fillCalibrationChart(QChart& chart, const Calibration& calibration);

}  // namespace bexorel
