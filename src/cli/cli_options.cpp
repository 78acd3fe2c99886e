// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_options.h"

#include <charconv>

namespace bexorel {

const char* const kCliUsage =
    "Usage: bexorel-cli [OPTION]... FILE.bxr\n"
    "Computes, without a window, what Bexorel 2 shows after Start on the input file:\n"
    "the same checks and messages, the same variants, figures and order.\n"
    "\n"
    "Options:\n"
    "  --kelly          Kelly mode (default: Regular)\n"
    "  --sort KEY       re-sort the results for display, as a sort button does after\n"
    "                   a run: 0 probability of success, 1 reliable rounds,\n"
    "                   2 successful round growth, 3 average growth (and average\n"
    "                   rounds), 4 reduced line odds, 5 aside fund\n"
    "                   (default: 1 in Regular, 3 in Kelly)\n"
    "  --top N          show up to N rows (default 100)\n"
    "  --format FORMAT  table (default, aligned, the locale's decimal separator),\n"
    "                   tsv, csv or json (the cells of the results table, with a\n"
    "                   point as decimal separator)\n"
    "  --all            with --format csv: every stored variant, not only the rows\n"
    "                   shown, as the window's Export writes them: the label, the\n"
    "                   six figures as numbers that read back to the stored values,\n"
    "                   the amount aside, and per group its letters, its combined\n"
    "                   Line odds and its stake (--top does not apply)\n"
    "  --threads N      evaluate on N threads; 1 runs sequentially\n"
    "                   (default: one per core)\n"
    "  --help           show this help and exit\n"
    "  --version        show the version and exit\n"
    "\n"
    "At the end of a run standard error gets the line\n"
    "  Computed variants: N, stored: M, skipped: K, in S s\n"
    "where K counts the variants left out after an arithmetic error. On a terminal\n"
    "a live progress line is shown. Ctrl-C stops the run like the Stop button:\n"
    "the rows stored so far are printed.\n"
    "\n"
    "Exit status:\n"
    "  0  the run was made (also with no events, which computes nothing)\n"
    "  1  the inputs were refused; the message is on standard error\n"
    "  2  usage error, or the file cannot be read\n";

namespace {

bool toInt(const std::string& s, long long& v)
{
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

std::optional<CliOptions> parseCliOptions(const std::vector<std::string>& args, std::string& error)
{
    CliOptions o;
    bool haveFile = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* name) -> const std::string* {
            if (i + 1 >= args.size()) {
                error = std::string("option ") + name + " needs a value";
                return nullptr;
            }
            return &args[++i];
        };
        long long n = 0;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--kelly") {
            o.kelly = true;
        } else if (a == "--all") {
            o.all = true;
        } else if (a == "--sort") {
            const std::string* v = value("--sort");
            if (!v) return std::nullopt;
            if (!toInt(*v, n) || n < 0 || n > 5) {
                error = "--sort takes a key from 0 to 5";
                return std::nullopt;
            }
            o.sortKey = static_cast<int>(n);
        } else if (a == "--top") {
            const std::string* v = value("--top");
            if (!v) return std::nullopt;
            if (!toInt(*v, n) || n < 0 || n > 65535) {
                error = "--top takes a number of rows from 0 to 65535";
                return std::nullopt;
            }
            o.top = static_cast<int>(n);
        } else if (a == "--threads") {
            const std::string* v = value("--threads");
            if (!v) return std::nullopt;
            if (!toInt(*v, n) || n < 1 || n > 1024) {
                error = "--threads takes a number from 1 to 1024";
                return std::nullopt;
            }
            o.threads = static_cast<unsigned>(n);
        } else if (a == "--format") {
            const std::string* v = value("--format");
            if (!v) return std::nullopt;
            if (*v == "table") o.format = OutputFormat::Table;
            else if (*v == "tsv") o.format = OutputFormat::Tsv;
            else if (*v == "csv") o.format = OutputFormat::Csv;
            else if (*v == "json") o.format = OutputFormat::Json;
            else {
                error = "--format takes table, tsv, csv or json";
                return std::nullopt;
            }
        } else if (a.size() > 1 && a[0] == '-' && a != "-") {
            error = "unknown option " + a;
            return std::nullopt;
        } else {
            if (haveFile) {
                error = "only one input file may be given";
                return std::nullopt;
            }
            o.file = a;
            haveFile = true;
        }
    }
    if (o.all && o.format != OutputFormat::Csv) {
        error = "--all writes csv: give it with --format csv";
        return std::nullopt;
    }
    if (!haveFile && !o.help && !o.version) {
        error = "no input file given";
        return std::nullopt;
    }
    return o;
}

}  // namespace bexorel
