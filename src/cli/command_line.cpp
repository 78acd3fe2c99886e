// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/command_line.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <memory>
#include <optional>

#include "cli/check_command.h"
#include "cli/cli_options.h"
#include "cli/input_source.h"
#include "cli/interrupt.h"
#include "cli/json_output.h"
#include "cli/output_writer.h"
#include "cli/result_output.h"
#include "document/input_file.h"
#include "report/result_rows.h"
#include "report/results_export.h"

namespace bexorel {

namespace {

using Clock = std::chrono::steady_clock;

// When the run started: now, or SOURCE_DATE_EPOCH (seconds since 1970) where
// it is set, so that a script or a test can make the output reproducible.
std::int64_t runStartTime()
{
    if (const char* fixed = std::getenv("SOURCE_DATE_EPOCH")) {
        char* end = nullptr;
        errno = 0;
        const long long seconds = std::strtoll(fixed, &end, 10);
        if (*fixed && end && *end == '\0' && errno == 0) return seconds;
    }
    return static_cast<std::int64_t>(std::time(nullptr));
}

InputTexts runTexts(const InputDocument& doc)
{
    InputTexts texts;
    texts.confidence = doc.confidence;
    texts.fund = doc.fund;
    texts.minStake = doc.minStake;
    texts.target = doc.target;
    for (std::size_t i = 0; i < doc.events.size(); ++i) {
        texts.fair[i + 1] = doc.events[i].first;
        texts.line[i + 1] = doc.events[i].second;
    }
    return texts;
}

// What a caller without a window needs of a run: the engine's runAnalysis.
InputCheck engineRun(Engine& engine, const InputTexts& texts, StakingMode mode, const ProgressFn& progress,
                     unsigned threads, const std::function<void()>& begun)
{
    return engine.runAnalysis(texts, mode, progress, threads, begun);
}

// The live count on a terminal, at most ten times a second.
class LiveProgress {
public:
    LiveProgress() : shown_(::isatty(STDERR_FILENO) != 0), last_(Clock::now()) {}
    void show(std::uint32_t tried)
    {
        if (!shown_) return;
        const auto now = Clock::now();
        if (now - last_ < std::chrono::milliseconds(100)) return;
        last_ = now;
        std::fprintf(stderr, "\rComputed variants: %u", tried);
    }
    void clear() const
    {
        if (shown_) std::fputs("\r\033[K", stderr);
    }

private:
    bool shown_;
    Clock::time_point last_;
};

int writeOrFail(const std::string& text, int status)
{
    std::string reason;
    if (writeStandardOutput(text, reason)) return status;
    std::fprintf(stderr, "bexorel-cli: cannot write the results: %s\n", reason.c_str());
    return kExitWriteFailed;
}

}  // namespace

int runCommandLine(const std::vector<std::string>& args, const RunEntry& run)
{
    std::string error;
    auto options = parseCliOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "bexorel-cli: %s\nTry 'bexorel-cli --help'.\n", error.c_str());
        return kExitUsage;
    }
    if (options->help) return writeOrFail(kCliUsage, kExitDone);
    if (options->version) return writeOrFail(std::string("bexorel-cli ") + BEXOREL_VERSION + "\n", kExitDone);

    InputValues values;
    if (!readRunnerInput(options->file, values, error)) {
        std::fprintf(stderr, "bexorel-cli: cannot read %s: %s\n", inputName(options->file).c_str(),
                     error.c_str());
        return kExitUsage;
    }
    const InputDocument doc = loadedTexts(values, ".");
    const StakingMode mode = options->kelly ? StakingMode::Kelly : StakingMode::Regular;

    auto engine = std::make_unique<Engine>();
    LiveProgress live;
    const ProgressFn progress = [&](std::uint32_t tried) { live.show(tried); };
    // A Ctrl-C that came before the run had begun stops it here.
    const auto begun = [&] {
        if (interrupted()) engine->stop();
    };
    const auto started = Clock::now();
    const std::int64_t startedAt = runStartTime();
    InputCheck check;
    watchInterrupts(*engine);
    try {
        check = (run ? run : RunEntry(engineRun))(*engine, runTexts(doc), mode, progress, options->threads,
                                                  begun);
    } catch (const std::exception& e) {
        stopWatchingInterrupts();
        live.clear();
        std::fprintf(stderr, "bexorel-cli: %s\n", e.what());
        return kExitRunFailed;
    } catch (...) {
        stopWatchingInterrupts();
        live.clear();
        std::fputs("bexorel-cli: the run ended with an unknown error\n", stderr);
        return kExitRunFailed;
    }
    stopWatchingInterrupts();
    live.clear();
    const bool stopped = interrupted();
    if (check.outcome == CheckOutcome::Refused) {
        std::fprintf(stderr, "%s\n", check.message.c_str());
        return kExitRefused;
    }

    const std::string rHeader =
        check.outcome == CheckOutcome::Accepted ? engine->reliableRoundsHeader() : std::string("  R95");
    std::string sep = ".";
    if (options->format == OutputFormat::Table) {
        const char* localeSep = std::localeconv()->decimal_point;
        if (localeSep && *localeSep) sep = localeSep;
    }
    // The run's own order first, as the window ends a run, then the one asked for.
    engine->sortResults(engine->state.sortKey);
    if (options->sortKey) engine->sortResults(*options->sortKey);
    const ResultsDisplay display = showResults(*engine, sep, options->top);

    const RunStats s = engine->stats();
    std::string text;
    std::string rowMessage;
    std::optional<double> runSeconds;  // with --check: the run's time without the check
    if (options->checkRow > 0 || options->curveRow > 0) {
        if (stopped) {
            std::fputs("bexorel-cli: stopped by Ctrl-C before the row was known\n", stderr);
            return kExitStopped;
        }
        runSeconds = std::chrono::duration<double>(Clock::now() - started).count();
        RowCommandOutput row;
        try {
            row = runRowCommand(*options, *engine, doc, display, mode);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "bexorel-cli: the check ended with an error: %s\n", e.what());
            return kExitRunFailed;
        }
        if (row.status != kExitDone) {
            std::fprintf(stderr, "bexorel-cli: %s\n", row.message.c_str());
            return row.status;
        }
        text = std::move(row.text);
        rowMessage = std::move(row.message);
    } else if (options->format == OutputFormat::Json) {
        JsonRun json;
        json.file = options->file;
        json.inputs = &doc;
        json.mode = mode;
        json.sortKey = options->sortKey.value_or(defaultSortKey(mode));
        json.completed = !stopped;
        json.counts = s;
        json.header = resultsHeader(rHeader);
        json.rows = &display.rows;
        text = writeJsonResults(json, *engine);
    } else if (options->all) {
        RunInputs run = runInputsOf(*engine, runTexts(doc), options->file, startedAt);
        run.params.mode = mode;  // also where no events left the run unbegun
        run.sortKey = options->sortKey.value_or(defaultSortKey(mode));
        run.end = stopped ? RunEnd::Stopped : RunEnd::Completed;
        run.reliableRoundsHeader = rHeader;
        text = exportCsv(engine->table(), run, s, localTime(startedAt));
    } else {
        text = writeResults(options->format, resultsHeader(rHeader), display.rows);
    }
    const int status = writeOrFail(text, stopped ? kExitStopped : kExitDone);
    if (status == kExitWriteFailed) return status;

    const double seconds = runSeconds.value_or(std::chrono::duration<double>(Clock::now() - started).count());
    std::fprintf(stderr, "Computed variants: %u, stored: %u, skipped: %llu, in %.2f s%s\n", s.variantsTried,
                 s.variantsStored, static_cast<unsigned long long>(s.variantsSkipped), seconds,
                 stopped ? "; stopped by Ctrl-C: the set of results is incomplete" : "");
    if (!rowMessage.empty()) std::fprintf(stderr, "%s\n", rowMessage.c_str());
    return status;
}

}  // namespace bexorel
