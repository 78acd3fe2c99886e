// SPDX-License-Identifier: GPL-3.0-or-later
// parseCliOptions on any arguments (the bytes split at newlines): no crash
// or sanitizer report, a refusal always says why, what it accepts for
// the plan check and the comparison lies within the bounds that --help
// gives, and the four fields come all together with a file of events,
// never without one.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "engine/number_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n')
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[i]);
    }
    std::string error;
    const auto o = bexorel::parseCliOptions(args, error);
    if (!o) {
        if (error.empty()) std::abort();
        return 0;
    }
    const bexorel::CheckSettings& c = o->check;
    if (o->checkRow < 0 || o->checkRow > 65535 || o->curveRow < 0 || o->curveRow > 65535) std::abort();
    if (o->checkRow > 0 && o->curveRow > 0) std::abort();
    if (c.paths < 1 || c.paths > bexorel::kMaxCheckPaths) std::abort();
    if (!(c.stakeUnit > 0) || !std::isfinite(c.stakeUnit)) std::abort();
    if (!(c.factor > 0 && c.factor <= 1)) std::abort();
    if (c.horizon < 0 || c.horizon > bexorel::kMaxCheckHorizon) std::abort();
    // The check's settings go with --check or --compare, and the comparison
    // with no row command of its own.
    if (o->checkSetting && o->checkRow == 0 && !o->compare) std::abort();
    if (o->compare && (o->checkRow > 0 || o->curveRow > 0 || o->fan)) std::abort();
    // The four fields go with a file of events, all four, each a number.
    for (const auto* field : {&o->confidence, &o->fund, &o->minStake, &o->target})
        if (*field && !bexorel::parseNumber(bexorel::normaliseNumberText(**field))) std::abort();
    if (o->help || o->version) return 0;
    const bool anyField = o->confidence || o->fund || o->minStake || o->target;
    if (o->eventsCsv != anyField) std::abort();
    for (const auto* field : {&o->confidence, &o->fund, &o->minStake, &o->target})
        if (o->eventsCsv && !*field) std::abort();
    if (!o->eventsCsv && bexorel::isCsvName(o->file)) std::abort();
    return 0;
}
