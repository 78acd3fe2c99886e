// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/command_line.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <variant>

#include "cli/check_command.h"
#include "cli/cli_options.h"
#include "cli/fair_command.h"
#include "cli/input_source.h"
#include "cli/interrupt.h"
#include "cli/json_output.h"
#include "cli/ledger_command.h"
#include "cli/live_progress.h"
#include "cli/output_writer.h"
#include "cli/result_output.h"
#include "document/events_text.h"
#include "document/input_file.h"
#include "engine/number_text.h"
#include "report/result_rows.h"
#include "report/run_progress.h"
#include "report/results_export.h"

namespace bexorel {

namespace {

using Clock = std::chrono::steady_clock;

// The decimal separator of the C locale the runner was started in, "." when
// it has none: a table and the fair odds are written with it.
std::string localeDecimalSeparator()
{
    const char* sep = std::localeconv()->decimal_point;
    return sep && *sep ? sep : ".";
}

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
InputCheck engineRun(Engine& engine, const InputDocument& inputs, StakingMode mode, const ProgressFn& progress,
                     unsigned threads, const std::function<void()>& begun)
{
    return engine.runAnalysis(inputs, mode, progress, threads, begun);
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

int usageError(const std::string& message)
{
    std::fprintf(stderr, "bexorel-cli: %s\nTry 'bexorel-cli --help'.\n", message.c_str());
    return kExitUsage;
}

// --help, --version, --fair and --ledger, which make no run: their exit
// status, or nothing when the options ask for a run.
std::optional<int> runOtherCommand(const CliOptions& options)
{
    if (options.help) return writeOrFail(kCliUsage, kExitDone);
    if (options.version) return writeOrFail(std::string("bexorel-cli ") + BEXOREL_VERSION + "\n", kExitDone);
    if (options.fairMethod) {
        const FairCommandOutput fair = runFairCommand(options, localeDecimalSeparator());
        if (fair.status == kExitUsage) return usageError(fair.message);
        if (fair.status != kExitDone) {
            std::fprintf(stderr, "bexorel-cli: %s\n", fair.message.c_str());
            return fair.status;
        }
        return writeOrFail(fair.text, kExitDone);
    }
    if (!options.ledger.empty()) {
        const LedgerCommandOutput ledger = runLedgerCommand(options);
        if (!ledger.message.empty()) std::fprintf(stderr, "%s\n", ledger.message.c_str());
        return ledger.status == kExitDone ? writeOrFail(ledger.text, kExitDone) : ledger.status;
    }
    return std::nullopt;
}

// The inputs of the run; nothing, with the reason on standard error, when
// the file cannot be read or the check settings already refuse its fields.
std::optional<InputDocument> readRun(const CliOptions& options)
{
    std::string bytes, error;
    std::optional<InputDocument> read;
    if (readRunnerInput(options.file, bytes, error)) read = runnerDocument(options, bytes, error);
    if (!read) {
        std::fprintf(stderr, "bexorel-cli: cannot read %s: %s\n", inputName(options.file).c_str(), error.c_str());
        return std::nullopt;
    }
    if (const auto problem = checkSettingsBeforeRun(options, *read)) {
        std::fprintf(stderr, "bexorel-cli: %s\n", problem->c_str());
        return std::nullopt;
    }
    return read;
}

// A run and how it went, for the steps that write its results.
struct FinishedRun {
    InputDocument doc;
    StakingMode mode = StakingMode::Regular;
    Engine& engine;
    InputCheck check;
    Clock::time_point started;
    std::int64_t startedAt = 0;
    int stoppedBy = 0;  // the signal that stopped the run; 0 when none did
    int signalled = 0;  // the signal that came during the run, also once it had completed
};

// Runs the engine on the inputs with the live progress line; the exit
// status when the run failed or refused the inputs, else nothing.
std::optional<int> runEngine(const CliOptions& options, const RunEntry& entry, FinishedRun& run)
{
    Engine& engine = run.engine;
    LiveProgress live(options.progress);
    const ProgressFn progress = [&](std::uint32_t tried) { live.show(tried); };
    // A signal that came before the run had begun stops it here.
    const auto begun = [&] {
        if (interrupted()) engine.stop();
        live.begin(engine, options.threads);
    };
    run.started = Clock::now();
    run.startedAt = runStartTime();
    try {
        run.check = (entry ? entry : RunEntry(engineRun))(engine, run.doc, run.mode, progress,
                                                          options.threads, begun);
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
    // A signal that came once the run had tried every variant (amid the
    // searches left for its end, or after them) stopped nothing: the run
    // completed and says so.
    const bool ranWhole = run.check.outcome == CheckOutcome::Accepted && engine.runCompleted();
    run.signalled = interruptSignal();
    run.stoppedBy = ranWhole ? 0 : run.signalled;
    if (run.check.outcome == CheckOutcome::Refused) {
        std::fprintf(stderr, "%s\n", run.check.message.c_str());
        return kExitRefused;
    }
    return std::nullopt;
}

// What a run writes: the text for standard output, the counts and the
// message of a row command for standard error.
struct RunOutput {
    std::string text;
    RunStats counts;
    std::string rowMessage;
    std::optional<double> runSeconds;  // with a row command: the run's time without it
    int rowStoppedBy = 0;              // a signal during the check or the comparison
    bool rowCompleted = false;         // the check had completed when it came
    bool isCheck = false;              // --check: the output is the check's lines
};

// The inputs of the finished run as every output reads them: its file as
// given, its inputs after loading, its mode, the order of the rows and how
// it ended.
RunRecord finishedRunRecord(const CliOptions& options, const FinishedRun& run)
{
    const Engine& engine = run.engine;
    RunRecord inputs = engine.runRecord(options.file, run.startedAt);
    inputs.params.mode = run.mode;  // also where no events left the run unbegun
    if (engine.events().eventCount == 0) {
        // Without events the run checks no field and leaves the engine's
        // unset: the fund and the confidence are then those of the file.
        inputs.params.fund = numberOf(run.doc.fund).value_or(0);
        inputs.params.confidence = numberOf(run.doc.confidence).value_or(0);
    }
    inputs.sortKey = options.sortKey.value_or(defaultSortKey(run.mode));
    inputs.end = run.stoppedBy ? RunEnd::Stopped : RunEnd::Completed;
    if (run.check.outcome != CheckOutcome::Accepted) inputs.reliableRoundsHeader = kStartReliableRoundsHeader;
    return inputs;
}

// --check, --curve or --compare on the rows shown; the exit status when it
// cannot be made, else nothing.
std::optional<int> rowCommand(const CliOptions& options, const FinishedRun& run, const RunRecord& inputs,
                              const ResultsDisplay& display, RunOutput& out)
{
    if (run.stoppedBy) {
        std::fprintf(stderr, "bexorel-cli: stopped by %s before the row was known\n", interruptName(run.stoppedBy));
        return stoppedStatus(run.stoppedBy);
    }
    out.runSeconds = std::chrono::duration<double>(Clock::now() - run.started).count();
    RowCommandOutput row;
    try {
        const VariantTable& table = run.engine.table();
        row = options.compare ? runCompareCommand(options, table, inputs, display)
                              : runRowCommand(options, table, inputs, display, &interruptFlag());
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
    out.text = std::move(row.text);
    out.rowMessage = std::move(row.message);
    out.isCheck = !options.compare && options.checkRow > 0;
    // The check and the comparison stop at a signal as the run does and
    // print what they have; one that came as the check ended stopped nothing.
    if (const int signal = interruptSignal()) {
        out.rowStoppedBy = signal;
        out.rowCompleted = row.completed && !options.compare;
        if (out.isCheck)
            out.rowMessage += out.rowCompleted ? std::string("; ") + interruptName(signal) +
                                                     " came once the check had completed: the check is complete"
                                               : std::string("; stopped by ") + interruptName(signal) +
                                                     ": the check is incomplete";
    }
    return std::nullopt;
}

// The results in the format asked for: json, every stored variant (--all)
// or the rows shown.
std::string resultsText(const CliOptions& options, const FinishedRun& run, const RunRecord& inputs,
                        const ResultsDisplay& display, const RunStats& counts)
{
    const VariantTable& table = run.engine.table();
    if (options.format == OutputFormat::Json) return writeJsonResults(inputs, counts, display.rows, table);
    if (options.all) return exportCsv(table, inputs, counts, localTime(run.startedAt));
    return writeResults(options.format, resultsHeader(inputs.reliableRoundsHeader), display.rows);
}

// Sorts the table as the options ask and makes what the run writes; the
// exit status when a row command cannot be made, else nothing.
std::optional<int> makeOutput(const CliOptions& options, const FinishedRun& run, RunOutput& out)
{
    Engine& engine = run.engine;
    const std::string sep = options.format == OutputFormat::Table ? localeDecimalSeparator() : ".";
    // The run's own order first, as the window ends a run, then the one asked for.
    engine.sortResults(engine.state().sortKey);
    if (options.sortKey) engine.sortResults(*options.sortKey);
    const ResultsDisplay display = showResults(engine, sep, options.top);
    out.counts = engine.stats();
    const RunRecord inputs = finishedRunRecord(options, run);
    if (options.checkRow > 0 || options.curveRow > 0 || options.compare)
        return rowCommand(options, run, inputs, display, out);
    out.text = resultsText(options, run, inputs, display, out.counts);
    return std::nullopt;
}

// Writes the output, then the summary line; the exit status of the run.
int writeRun(const CliOptions& options, const FinishedRun& run, const RunOutput& out)
{
    // After a stop the signals end the program again; one that comes after
    // a complete run (and check) cuts the output.
    const int stoppedBy = run.stoppedBy;
    const int signalled = run.signalled;
    const int rowStoppedBy = out.rowStoppedBy;
    std::string reason;
    std::size_t writtenBytes = 0;
    const bool cutAllowed = signalled == 0 && rowStoppedBy == 0;
    const WriteOutcome written = writeStandardOutput(
        out.text, reason, [cutAllowed] { return cutAllowed && interrupted(); }, &writtenBytes);
    const int cutBy = written == WriteOutcome::Cut ? interruptSignal() : 0;
    stopWatchingInterrupts();
    if (written == WriteOutcome::Failed) {
        std::fprintf(stderr, "bexorel-cli: cannot write the results: %s\n", reason.c_str());
        return kExitWriteFailed;
    }

    // Nothing from here on allocates: the output is out, memory cannot fail
    // it now. The warning is written once the time is taken: the time is the run's.
    const double seconds = out.runSeconds.value_or(std::chrono::duration<double>(Clock::now() - run.started).count());
    if (run.check.outcome == CheckOutcome::NoEvents)
        std::fprintf(stderr, "bexorel-cli: warning: %s holds no events\n",
                     options.file == "-" ? "standard input" : options.file.c_str());
    const RunStats& s = out.counts;
    const bool lateSignal = signalled != 0 && stoppedBy == 0;
    std::fprintf(stderr, "Computed variants: %u, stored: %u, skipped: %llu, in %.2f s%s%s%s\n", s.variantsTried,
                 s.variantsStored, static_cast<unsigned long long>(s.variantsSkipped), seconds,
                 stoppedBy ? "; stopped by " : lateSignal ? "; " : "",
                 stoppedBy || lateSignal ? interruptName(signalled) : "",
                 stoppedBy    ? ": the set of results is incomplete"
                 : lateSignal ? " came once the run had completed: the set of results is complete"
                              : "");
    if (!out.rowMessage.empty()) std::fprintf(stderr, "%s\n", out.rowMessage.c_str());
    if (rowStoppedBy) {
        if (!out.rowCompleted)
            std::fprintf(stderr, "bexorel-cli: stopped by %s: the figures are incomplete\n",
                         interruptName(rowStoppedBy));
        return stoppedStatus(rowStoppedBy);
    }
    if (cutBy) {
        // What was cut: the output before its first line, or after a whole
        // row (a line of the check's text).
        std::fprintf(stderr, "bexorel-cli: the output was cut by %s %s\n", interruptName(cutBy),
                     writtenBytes == 0 ? "before any of it was written"
                     : !out.isCheck    ? "at the end of a row"
                                       : "at the end of a line");
        return stoppedStatus(cutBy);
    }
    return signalled ? stoppedStatus(signalled) : kExitDone;
}

// Read, run, write.
int runUnguarded(const std::vector<std::string>& args, const RunEntry& entry)
{
    std::string error;
    const auto options = parseCliOptions(args, error);
    if (!options) return usageError(error);
    if (const auto status = runOtherCommand(*options)) return *status;
    std::optional<InputDocument> doc = readRun(*options);
    if (!doc) return kExitUsage;

    auto engine = std::make_unique<Engine>();
    FinishedRun run{std::move(*doc), options->kelly ? StakingMode::Kelly : StakingMode::Regular, *engine, {}, {}, 0, 0, 0};
    // Watched until the results are written: a signal after the run cuts
    // the output at the end of a row.
    watchInterrupts(*engine);
    struct Unwatch {
        ~Unwatch() { stopWatchingInterrupts(); }
    } unwatch;
    if (const auto status = runEngine(*options, entry, run)) return *status;
    RunOutput out;
    if (const auto status = makeOutput(*options, run, out)) return *status;
    return writeRun(*options, run, out);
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
