// SPDX-License-Identifier: GPL-3.0-or-later
// bexorel-cli: the analysis of one input file without a window.
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <thread>

#include "engine/analysis.h"
#include "cli/cli_options.h"
#include "document/input_file.h"
#include "cli/result_output.h"
#include "report/result_rows.h"
#include "report/results_export.h"

namespace {

// Carries one input file through the whole analysis: options, loading, input check, run, display
// and output. Results go to standard output, while progress, errors and the summary go to standard
// error, so redirected results stay free of them. The exit status is 2 for a usage or reading
// error, 1 for refused inputs and 0 otherwise. This pointer is how the signal handler, which takes
// no context, reaches the engine that main owns.
bexorel::Engine* g_engine = nullptr;

extern "C" void onInterrupt(int)
{
    // Ctrl-C acts as Stop; the atomic store is safe in a signal handler.
    if (g_engine) g_engine->state.running.store(false);
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace bexorel;
    // Takes the user's locale, from which localeconv below gets the table's decimal sign; without
    // this call it would be that of the "C" locale, a point.
    std::setlocale(LC_ALL, "");
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = parseCliOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "bexorel-cli: %s\nTry 'bexorel-cli --help'.\n", error.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(kCliUsage, stdout);
        return 0;
    }
    if (options->version) {
        std::printf("bexorel-cli %s\n", BEXOREL_VERSION);
        return 0;
    }

    // Zeroed, so that after a failed stat the mode is 0 and S_ISDIR below is false.
    struct stat st {};
    if (::stat(options->file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fprintf(stderr, "bexorel-cli: cannot read %s: %s\n", options->file.c_str(),
                     S_ISDIR(st.st_mode) ? "is a directory" : "no such file");
        return 2;
    }
    InputValues values;
    if (!readInputFile(options->file, values)) {
        std::fprintf(stderr, "bexorel-cli: cannot read %s\n", options->file.c_str());
        return 2;
    }
    const InputDocument doc = loadedTexts(values, ".");
    InputTexts texts;
    texts.confidence = doc.confidence;
    texts.fund = doc.fund;
    texts.minStake = doc.minStake;
    texts.target = doc.target;
    for (std::size_t i = 0; i < doc.events.size(); ++i) {
        // Slots of the run's texts count from 1: the document's event 0 goes to slot 1.
        texts.fair[i + 1] = doc.events[i].first;
        texts.line[i + 1] = doc.events[i].second;
    }

    auto engine = std::make_unique<Engine>();
    // Set before the handler is installed, so that a Ctrl-C finds the engine.
    g_engine = engine.get();
    std::signal(SIGINT, onInterrupt);

    const auto started = std::chrono::steady_clock::now();
    const InputCheck check = engine->checkInputs(texts);
    if (check.outcome == CheckOutcome::Refused) {
        std::fprintf(stderr, "%s\n", check.message.c_str());
        return 1;
    }
    // Stays as it is when the inputs are neither refused nor accepted; the run is then skipped,
    // but display and summary still follow.
    std::string rHeader = "  R95";
    if (check.outcome == CheckOutcome::Accepted) {
        engine->beginRun(options->kelly ? StakingMode::Kelly : StakingMode::Regular);
        rHeader = engine->reliableRoundsHeader();
        // Without a terminal, progress stays empty and no carriage returns end up in a log.
        const bool live = ::isatty(STDERR_FILENO) != 0;
        auto lastShown = started;
        ProgressFn progress;
        if (live) {
            progress = [&](std::uint32_t tried) {
                const auto now = std::chrono::steady_clock::now();
                // Rewrites the line at most every 100 ms; as lastShown begins at the start time, a
                // shorter run shows none.
                if (now - lastShown < std::chrono::milliseconds(100)) return;
                lastShown = now;
                std::fprintf(stderr, "\rComputed variants: %u", tried);
            };
        }
        unsigned threads = options->threads ? options->threads : std::thread::hardware_concurrency();
        // hardware_concurrency may return 0 when the count is unknown.
        if (threads == 0) threads = 1;
        engine->enumerate(progress, threads);
        engine->finishRun();
        if (live) std::fputs("\r\033[K", stderr);
    }

    const char* sep = ".";
    // Declared outside the block because sep points into its buffer until the rows are made.
    std::string localeSep;
    if (options->format == OutputFormat::Table) {
        localeSep = std::localeconv()->decimal_point;
        if (!localeSep.empty()) sep = localeSep.c_str();
    }
    ResultsDisplay display = showResults(*engine, engine->state.sortKey, sep, options->top);
    // Replaces the first display, so the rows written are those of the key asked for.
    if (options->sortKey) display = showResults(*engine, *options->sortKey, sep, options->top);

    // With --all neither the format nor the display's rows count: the text is made from the table
    // itself.
    const std::string out =
        options->all ? storedVariantsCsv(engine->table(), engine->events, engine->params.fund, rHeader)
                     : writeResults(options->format, resultsHeader(rHeader), display.rows);
    std::fputs(out.c_str(), stdout);
    std::fflush(stdout);

    // Taken after the flush, so the time covers the input check, the run and the writing of the
    // results.
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const RunStats s = engine->stats();
    std::fprintf(stderr, "Computed variants: %u, stored: %u, skipped: %llu, in %.2f s\n", s.variantsTried,
                 s.variantsStored, static_cast<unsigned long long>(s.variantsSkipped), seconds);
    return 0;
}
