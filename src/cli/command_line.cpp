// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/command_line.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <variant>

#include "cli/check_command.h"
#include "cli/cli_options.h"
#include "cli/input_source.h"
#include "cli/interrupt.h"
#include "cli/json_output.h"
#include "cli/output_writer.h"
#include "cli/result_output.h"
#include "document/events_text.h"
#include "document/input_file.h"
#include "engine/thread_count.h"
#include "cli/progress_line.h"
#include "report/result_rows.h"
#include "report/run_progress.h"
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

// What a caller without a window needs of a run: the engine's runAnalysis.
InputCheck engineRun(Engine& engine, const InputTexts& texts, StakingMode mode, const ProgressFn& progress,
                     unsigned threads, const std::function<void()>& begun)
{
    return engine.runAnalysis(texts, mode, progress, threads, begun);
}

// The inputs of the run: those an input file loads into the window, or the
// events of a .csv file as Import Events... puts them into the grid, with
// the four fields of the options.
std::optional<InputDocument> runnerDocument(const CliOptions& options, const std::string& bytes, std::string& error)
{
    if (!options.eventsCsv) return loadedTexts(readInputValues(bytes), ".");
    auto events = readEventsText(bytes);
    if (const auto* fault = std::get_if<EventsTextError>(&events)) {
        error = eventsErrorText(*fault);
        return std::nullopt;
    }
    InputDocument doc;
    doc.confidence = *options.confidence;
    doc.fund = *options.fund;
    doc.minStake = *options.minStake;
    doc.target = *options.target;
    doc.events = std::move(std::get<std::vector<EventTexts>>(events));
    return doc;
}

const char* const kOutOfMemory = "bexorel-cli: out of memory\n";

// The live progress line on standard error: the count, a bar of the share
// done and the time left, rewritten in place four times a second by a
// thread of its own, on a terminal or when --progress asks for it.
class LiveProgress {
public:
    explicit LiveProgress(bool asked) : terminal_(::isatty(STDERR_FILENO) != 0), shown_(asked || terminal_) {}
    ~LiveProgress() { clear(); }

    // Once the run has begun.
    void begin(const Engine& engine, unsigned threads)
    {
        if (!shown_) return;
        engine_ = &engine;
        progress_.begin(engine, threads == 0 ? availableProcessors() : threads);
        try {
            ticker_ = std::thread([this] { tick(); });
        } catch (const std::system_error&) {
            // No line then; the run goes on.
        }
    }
    void show(std::uint32_t tried)
    {
        if (engine_) progress_.atProgressPoint(tried);
    }
    // Ends the line: cleared on a terminal, closed by a line end elsewhere.
    void clear()
    {
        if (ticker_.joinable()) {
            {
                std::lock_guard lock(m_);
                over_ = true;
            }
            changed_.notify_all();
            ticker_.join();
        }
        progress_.end();
        engine_ = nullptr;
        if (written_ == 0) return;
        std::fputs(terminal_ ? "\r\033[K" : "\n", stderr);
        written_ = 0;
    }

private:
    void tick()
    {
        std::unique_lock lock(m_);
        while (!changed_.wait_for(lock, std::chrono::milliseconds(250), [this] { return over_; })) {
            const std::string line = progressLine(progress_.tried(), progress_.read());
            const int length = static_cast<int>(line.size());
            // Blanks over the rest of a longer line before.
            std::fprintf(stderr, "\r%s%*s", line.c_str(), written_ > length ? written_ - length : 0, "");
            std::fflush(stderr);
            if (length > written_) written_ = length;
        }
    }

    const bool terminal_;
    const bool shown_;
    const Engine* engine_ = nullptr;
    RunProgress progress_;
    std::thread ticker_;
    std::mutex m_;
    std::condition_variable changed_;
    bool over_ = false;
    int written_ = 0;  // the longest line written
};

int writeOrFail(const std::string& text, int status)
{
    std::string reason;
    if (writeStandardOutput(text, reason) == WriteOutcome::Written) return status;
    std::fprintf(stderr, "bexorel-cli: cannot write the results: %s\n", reason.c_str());
    return kExitWriteFailed;
}

// As shells report a command ended by the signal.
int stoppedStatus(int signal) { return 128 + signal; }
static_assert(kExitHangUp == 128 + SIGHUP && kExitStopped == 128 + SIGINT && kExitTerminated == 128 + SIGTERM);

int runUnguarded(const std::vector<std::string>& args, const RunEntry& run)
{
    std::string error;
    auto options = parseCliOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "bexorel-cli: %s\nTry 'bexorel-cli --help'.\n", error.c_str());
        return kExitUsage;
    }
    if (options->help) return writeOrFail(kCliUsage, kExitDone);
    if (options->version) return writeOrFail(std::string("bexorel-cli ") + BEXOREL_VERSION + "\n", kExitDone);

    std::string bytes;
    if (!readRunnerInput(options->file, bytes, error)) {
        std::fprintf(stderr, "bexorel-cli: cannot read %s: %s\n", inputName(options->file).c_str(),
                     error.c_str());
        return kExitUsage;
    }
    const std::optional<InputDocument> read = runnerDocument(*options, bytes, error);
    if (!read) {
        std::fprintf(stderr, "bexorel-cli: cannot read %s: %s\n", inputName(options->file).c_str(),
                     error.c_str());
        return kExitUsage;
    }
    const InputDocument& doc = *read;
    const StakingMode mode = options->kelly ? StakingMode::Kelly : StakingMode::Regular;

    auto engine = std::make_unique<Engine>();
    LiveProgress live(options->progress);
    const ProgressFn progress = [&](std::uint32_t tried) { live.show(tried); };
    // A signal that came before the run had begun stops it here.
    const auto begun = [&] {
        if (interrupted()) engine->stop();
        live.begin(*engine, options->threads);
    };
    const auto started = Clock::now();
    const std::int64_t startedAt = runStartTime();
    InputCheck check;
    // Watched until the results are written: a signal after the run cuts
    // the output at the end of a row.
    watchInterrupts(*engine);
    struct Unwatch {
        ~Unwatch() { stopWatchingInterrupts(); }
    } unwatch;
    try {
        check = (run ? run : RunEntry(engineRun))(*engine, runTexts(doc), mode, progress, options->threads,
                                                  begun);
    } catch (const std::bad_alloc&) {
        live.clear();
        std::fputs(kOutOfMemory, stderr);
        return kExitRunFailed;
    } catch (const std::exception& e) {
        live.clear();
        std::fprintf(stderr, "bexorel-cli: %s\n", e.what());
        return kExitRunFailed;
    } catch (...) {
        live.clear();
        std::fputs("bexorel-cli: the run ended with an unknown error\n", stderr);
        return kExitRunFailed;
    }
    live.clear();
    const int stoppedBy = interruptSignal();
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
        if (stoppedBy) {
            std::fprintf(stderr, "bexorel-cli: stopped by %s before the row was known\n", interruptName(stoppedBy));
            return stoppedStatus(stoppedBy);
        }
        runSeconds = std::chrono::duration<double>(Clock::now() - started).count();
        RowCommandOutput row;
        try {
            row = runRowCommand(*options, *engine, doc, display, mode);
        } catch (const std::bad_alloc&) {
            std::fputs(kOutOfMemory, stderr);
            return kExitRunFailed;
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
        json.completed = stoppedBy == 0;
        json.counts = s;
        json.header = resultsHeader(rHeader);
        json.rows = &display.rows;
        text = writeJsonResults(json, *engine);
    } else if (options->all) {
        RunInputs run = runInputsOf(*engine, doc, options->file, startedAt);
        run.params.mode = mode;  // also where no events left the run unbegun
        run.sortKey = options->sortKey.value_or(defaultSortKey(mode));
        run.end = stoppedBy ? RunEnd::Stopped : RunEnd::Completed;
        run.reliableRoundsHeader = rHeader;
        text = exportCsv(engine->table(), run, s, localTime(startedAt));
    } else {
        text = writeResults(options->format, resultsHeader(rHeader), display.rows);
    }
    // After a stop the signals end the program again; one that comes after
    // a complete run cuts the output.
    std::string reason;
    const WriteOutcome written =
        writeStandardOutput(text, reason, [stoppedBy] { return stoppedBy == 0 && interrupted(); });
    const int cutBy = written == WriteOutcome::Cut ? interruptSignal() : 0;
    stopWatchingInterrupts();
    if (written == WriteOutcome::Failed) {
        std::fprintf(stderr, "bexorel-cli: cannot write the results: %s\n", reason.c_str());
        return kExitWriteFailed;
    }

    // Nothing from here on allocates: the output is out, memory cannot fail
    // it now. The warning is written once the time is taken: the time is the run's.
    const double seconds = runSeconds.value_or(std::chrono::duration<double>(Clock::now() - started).count());
    if (check.outcome == CheckOutcome::NoEvents)
        std::fprintf(stderr, "bexorel-cli: warning: %s holds no events\n",
                     options->file == "-" ? "standard input" : options->file.c_str());
    std::fprintf(stderr, "Computed variants: %u, stored: %u, skipped: %llu, in %.2f s%s%s%s\n", s.variantsTried,
                 s.variantsStored, static_cast<unsigned long long>(s.variantsSkipped), seconds,
                 stoppedBy ? "; stopped by " : "", stoppedBy ? interruptName(stoppedBy) : "",
                 stoppedBy ? ": the set of results is incomplete" : "");
    if (!rowMessage.empty()) std::fprintf(stderr, "%s\n", rowMessage.c_str());
    if (cutBy) {
        std::fprintf(stderr, "bexorel-cli: the output was cut by %s at the end of a row\n", interruptName(cutBy));
        return stoppedStatus(cutBy);
    }
    return stoppedBy ? stoppedStatus(stoppedBy) : kExitDone;
}

}  // namespace

int runCommandLine(const std::vector<std::string>& args, const RunEntry& run)
{
    // Memory can run out anywhere: before the run (the results table), in it
    // and while the output is built (--all); each ends with the same status.
    try {
        return runUnguarded(args, run);
    } catch (const std::bad_alloc&) {
        std::fputs(kOutOfMemory, stderr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bexorel-cli: %s\n", e.what());
    }
    return kExitRunFailed;
}

}  // namespace bexorel
