// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of bexorel-cli.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "check/check_types.h"
#include "engine/engine_state.h"

namespace bexorel {

enum class OutputFormat { Table, Tsv, Csv, Json };

// The paths a row of --compare simulates unless --paths says otherwise:
// every share within one percentage point at 95 %.
constexpr std::uint64_t kDefaultComparePaths = 10000;

struct CliOptions {
    bool kelly = false;
    std::optional<SortKey> sortKey;
    int top = 100;
    OutputFormat format = OutputFormat::Table;
    bool all = false;  // every stored variant, as the window's Export writes it
    unsigned threads = 0;  // 0: the engine's default
    // The plan check of one row (1 the first shown), or the graph's sample
    // points of one row; 0: neither.
    int checkRow = 0;
    int curveRow = 0;
    CheckSettings check;
    // The comparison of every row shown by the real round (--compare), with
    // the check's settings; its paths default to kDefaultComparePaths.
    bool compare = false;
    bool pathsGiven = false;
    bool fan = false;        // with --check: the fan's points per round as tsv
    bool checkSetting = false;  // a setting of the check was given
    bool progress = false;  // the progress line also when standard error is no terminal
    bool help = false;
    bool version = false;
    std::string file;  // "-": standard input
    std::string ledger;  // --ledger FILE: print the ledger instead of a run
    // The four fields of a file of events (--confidence, --fund, --min-stake,
    // --target), as texts typed in the window's fields.
    std::optional<std::string> confidence, fund, minStake, target;
    // The input is a file of events (document/events_text.h) with the four
    // fields given as options: a file whose name ends in .csv, or standard
    // input when the fields are given.
    bool eventsCsv = false;
    // --fair METHOD PRICE...: the fair odds of a market's prices in place
    // of a run. Every argument after it that is not an option is a price,
    // and so is one that begins with a minus sign and a digit ("-200").
    std::optional<std::string> fairMethod;
    std::vector<std::string> fairPrices;
};

// Whether a file name ends in .csv, in any case.
bool isCsvName(const std::string& file);

// Parses the arguments (without the program name); on a usage error returns
// nothing and sets `error`. "--" ends the options; "-" names standard input.
std::optional<CliOptions> parseCliOptions(const std::vector<std::string>& args, std::string& error);

// The exit statuses, as --help lists them.
enum ExitStatus : int {
    kExitDone = 0,
    kExitRefused = 1,
    kExitUsage = 2,
    kExitWriteFailed = 3,
    kExitRunFailed = 4,
    // 128 + the signal, as shells report a command that a signal ended.
    kExitHangUp = 129,      // SIGHUP
    kExitStopped = 130,     // SIGINT
    kExitTerminated = 143,  // SIGTERM
};

extern const char* const kCliUsage;

}  // namespace bexorel
