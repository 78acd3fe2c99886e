// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/check_command.h"

#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>

#include "check/check_text.h"
#include "check/compare_text.h"
#include "check/plan_check.h"
#include "cli/interrupt.h"
#include "cli/json_output.h"
#include "engine/number_text.h"
#include "report/plot_geometry.h"

namespace bexorel {
namespace {

// A value that reads back to the same extended value.
std::string exact(long double v)
{
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// The graph's sample points: tab-separated lines, or a JSON object with the
// label and "points", one {"portion", "probability"} a point, the same numbers.
std::string curveText(const VariantRecord& rec, const AnalysisParams& params, bool json)
{
    std::string out = json ? "{\n  \"label\": " + jsonString(rec.label) + ",\n  \"points\": [" : "";
    bool first = true;
    for (const CurveSample& s : curveSamples(plotInputFor(rec, params))) {
        if (!std::isfinite(s.probability)) continue;
        if (json)
            out += std::string(first ? "\n    " : ",\n    ") + "{\"portion\": " + exact(s.portion) +
                   ", \"probability\": " + exact(s.probability) + "}";
        else
            out += exact(s.portion) + "\t" + exact(s.probability) + "\n";
        first = false;
    }
    if (json) out += first ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

// The check's progress on a terminal, at most ten times a second.
CheckProgress terminalProgress()
{
    if (::isatty(STDERR_FILENO) == 0) return {};
    // Held by shared_ptr so that copies of the returned function share one time. No lock is
    // needed, because the check does not make two calls at once.
    auto last = std::make_shared<std::chrono::steady_clock::time_point>();
    return [last](std::uint64_t done, std::uint64_t total) {
        const auto now = std::chrono::steady_clock::now();
        // A call with done equal to total passes whatever the interval, so the line can end at 100
        // %.
        if (now - *last < std::chrono::milliseconds(100) && done < total) return;
        *last = now;
        std::fprintf(stderr, "\rChecking: %3.0f %%", total ? 100.0 * static_cast<double>(done) / static_cast<double>(total) : 100.0);
    };
}

// The check's values of the run: the minimum stake as typed.
CheckTextFormat checkFormat(OutputFormat f)
{
    return f == OutputFormat::Json ? CheckTextFormat::Json : f == OutputFormat::Tsv ? CheckTextFormat::Tsv : CheckTextFormat::Table;
}

// The check's settings as the options give them, on the runner's threads.
CheckSettings settingsOf(const CliOptions& options)
{
    CheckSettings settings = options.check;
    settings.threads = options.threads;
    return settings;
}

// A row command refused as a usage error, with the reason.
RowCommandOutput refusedRow(std::string message)
{
    RowCommandOutput out;
    out.status = kExitUsage;
    out.message = std::move(message);
    return out;
}

}  // namespace

RowCommandOutput runCompareCommand(const CliOptions& options, const VariantTable& table, const RunRecord& finished,
                                   const ResultsDisplay& display)
{
    RowCommandOutput out;
    const CheckRun run = checkRunOf(finished);
    std::vector<CheckInput> rows;
    for (std::size_t i = 1; i <= display.rows.size(); ++i) {
        rows.push_back(checkInputFor(table[static_cast<std::uint32_t>(i)], finished.events, run));
        nameCheckGroups(rows.back(), finished.inputs);
    }
    const CheckSettings settings = settingsOf(options);
    if (const auto problem = compareSettingsProblem(rows, settings)) return refusedRow(*problem);
    const auto started = std::chrono::steady_clock::now();
    const CheckProgress progress = terminalProgress();
    const CompareResults results = runComparison(rows, settings, {}, progress, &interruptFlag());
    if (progress) std::fputs("\r\033[K", stderr);
    out.text = compareText(run, results, checkFormat(options.format));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    char line[160];
    std::snprintf(line, sizeof line, "Compared %zu rows: %llu paths a row on %u threads in %.2f s", rows.size(),
                  static_cast<unsigned long long>(results.settings.paths), results.settings.threads, seconds);
    out.message = line;
    return out;
}

std::optional<std::string> checkSettingsBeforeRun(const CliOptions& options, const InputDocument& doc)
{
    if (options.checkRow == 0 && !options.compare) return std::nullopt;
    CheckRun run;
    const auto fund = numberOf(doc.fund);
    const auto target = numberOf(doc.target);
    // Fields the run refuses are its own to report.
    if (!fund || !target || !(*fund > 0) || !(*target > 0)) return std::nullopt;
    run.fund = *fund;
    run.target = *target;
    return checkRunProblem(run, options.check);
}

RowCommandOutput runRowCommand(const CliOptions& options, const VariantTable& table, const RunRecord& run,
                               const ResultsDisplay& display, const std::atomic<bool>* stop)
{
    RowCommandOutput out;
    const int row = options.checkRow > 0 ? options.checkRow : options.curveRow;
    const int rows = static_cast<int>(display.rows.size());
    if (row > rows)
        return refusedRow("there is no row " + std::to_string(row) + ": the table shows " + std::to_string(rows) +
                          (rows == 1 ? " row" : " rows"));
    const VariantRecord& rec = table[static_cast<std::uint32_t>(row)];
    if (options.curveRow > 0) {
        if (!withinRoundCap(rec.reliableRounds))
            return refusedRow("row " + std::to_string(row) + " has no graph: its R is 10000 or more");
        out.text = curveText(rec, run.params, options.format == OutputFormat::Json);
        return out;
    }
    CheckInput input = checkInputFor(rec, run.events, checkRunOf(run));
    nameCheckGroups(input, run.inputs);
    const CheckSettings settings = settingsOf(options);
    if (const auto problem = checkSettingsProblem(input, settings)) return refusedRow(*problem);
    const auto started = std::chrono::steady_clock::now();
    const CheckProgress progress = terminalProgress();
    const CheckResults results = runPlanCheck(input, settings, progress, stop);
    out.completed = results.completed;
    if (progress) std::fputs("\r\033[K", stderr);
    out.text = !options.fan                          ? checkText(input, results, checkFormat(options.format))
               : options.format == OutputFormat::Json ? fanJson(input, results)
                                                      : fanText(results);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    char line[160];
    std::snprintf(line, sizeof line, "Checked row %d: %llu paths on %u threads in %.2f s", row,
                  static_cast<unsigned long long>(results.settings.paths), results.settings.threads, seconds);
    out.message = line;
    return out;
}

}  // namespace bexorel
