// SPDX-License-Identifier: GPL-3.0-or-later
// The check's figures as text: a table to read, tab-separated lines and a
// JSON object for scripts, and the fan as tab-separated points per round.
// Numbers are written with a decimal point whatever the locale.
#pragma once

#include <string>

#include "check/check_types.h"

namespace bexorel {

enum class CheckTextFormat { Table, Tsv, Json };

// The variant, the run, the settings and every figure (model and exact side
// by side, the simulation with its intervals, the sensitivity rows).
std::string checkText(const CheckInput& input, const CheckResults& results, CheckTextFormat format);

// A number as the check's texts write it (`digits` significant digits, or
// that many after the point when fixed), and a share as a percentage.
std::string checkNumber(long double v, int digits, bool fixed = false);
std::string checkPercent(long double share);

// A header line, then "round p5 p25 p50 p75 p95" per round of the fan.
std::string fanText(const CheckResults& results);

// The same points as a JSON object: the label, whether the check completed,
// and "fan", one {"round", "p5", "p25", "p50", "p75", "p95"} a round, with
// the numbers of fanText.
std::string fanJson(const CheckInput& input, const CheckResults& results);

}  // namespace bexorel
