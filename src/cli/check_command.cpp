// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/check_command.h"

#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

#include "check/check_text.h"
#include "check/plan_check.h"
#include "engine/number_text.h"
#include "report/plot_geometry.h"

namespace bexorel {
namespace {

long double typed(const std::string& text)
{
    return parseNumber(normaliseNumberText(text)).value_or(0);
}

// A value that reads back to the same extended value.
std::string exact(long double v)
{
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

std::string curveText(const VariantRecord& rec, const AnalysisParams& params)
{
    std::string out;
    for (const CurveSample& s : curveSamples(plotInputFor(rec, params)))
        if (std::isfinite(s.probability)) out += exact(s.portion) + "\t" + exact(s.probability) + "\n";
    return out;
}

// The check's progress on a terminal, at most ten times a second.
CheckProgress terminalProgress()
{
    if (::isatty(STDERR_FILENO) == 0) return {};
    auto last = std::make_shared<std::chrono::steady_clock::time_point>();
    return [last](std::uint64_t done, std::uint64_t total) {
        const auto now = std::chrono::steady_clock::now();
        if (now - *last < std::chrono::milliseconds(100) && done < total) return;
        *last = now;
        std::fprintf(stderr, "\rChecking: %3.0f %%", total ? 100.0 * static_cast<double>(done) / static_cast<double>(total) : 100.0);
    };
}

}  // namespace

RowCommandOutput runRowCommand(const CliOptions& options, Engine& engine, const InputDocument& doc,
                               const ResultsDisplay& display, StakingMode mode, const std::atomic<bool>* stop)
{
    RowCommandOutput out;
    const int row = options.checkRow > 0 ? options.checkRow : options.curveRow;
    const int rows = static_cast<int>(display.rows.size());
    if (row > rows) {
        out.status = kExitUsage;
        out.message = "there is no row " + std::to_string(row) + ": the table shows " + std::to_string(rows) +
                      (rows == 1 ? " row" : " rows");
        return out;
    }
    const VariantRecord& rec = engine.table()[static_cast<std::uint32_t>(row)];
    if (options.curveRow > 0) {
        if (!withinRoundCap(rec.reliableRounds)) {
            out.status = kExitUsage;
            out.message = "row " + std::to_string(row) + " has no graph: its R is 10000 or more";
            return out;
        }
        out.text = curveText(rec, engine.params);
        return out;
    }
    CheckRun run;
    run.fund = engine.params.fund;
    run.target = typed(doc.target);
    run.minStake = typed(doc.minStake);
    run.confidence = engine.params.confidence;
    run.mode = mode;
    CheckInput input = checkInputFor(rec, engine.events, run);
    nameCheckGroups(input, doc);
    CheckSettings settings = options.check;
    settings.threads = options.threads;
    if (const auto problem = checkSettingsProblem(input, settings)) {
        out.status = kExitUsage;
        out.message = *problem;
        return out;
    }
    const auto started = std::chrono::steady_clock::now();
    const CheckProgress progress = terminalProgress();
    const CheckResults results = runPlanCheck(input, settings, progress, stop);
    out.completed = results.completed;
    if (progress) std::fputs("\r\033[K", stderr);
    const CheckTextFormat format = options.format == OutputFormat::Json  ? CheckTextFormat::Json
                                   : options.format == OutputFormat::Tsv ? CheckTextFormat::Tsv
                                                                         : CheckTextFormat::Table;
    out.text = options.fan ? fanText(results) : checkText(input, results, format);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    char line[160];
    std::snprintf(line, sizeof line, "Checked row %d: %llu paths on %u threads in %.2f s", row,
                  static_cast<unsigned long long>(results.settings.paths), results.settings.threads, seconds);
    out.message = line;
    return out;
}

}  // namespace bexorel
