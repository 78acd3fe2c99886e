// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_options.h"

#include <charconv>
#include <functional>

#include "engine/number_text.h"
#include "engine/variant_table.h"

namespace bexorel {

const char* const kCliUsage =
    "Usage: bexorel-cli [OPTION]... [--] FILE.bxr\n"
    "  or:  bexorel-cli --confidence P --fund F --min-stake M --target T\n"
    "                   [OPTION]... [--] EVENTS.csv\n"
    "  or:  bexorel-cli --fair METHOD [--format FORMAT] PRICE...\n"
    "Computes, without a window, what Bexorel 2 shows after Start on the input file:\n"
    "the same checks and messages, the same variants, figures and order.\n"
    "FILE - reads the input file from standard input. A pipe or a FIFO is read\n"
    "like a file, a directory or a device named as FILE is refused, and so is\n"
    "an input of more than 1 MiB, standard input too. An input with no events\n"
    "(- < /dev/null) gives the empty table and a warning.\n"
    "EVENTS.csv (a name ending in .csv, or - with the four fields given) holds\n"
    "the events, one a line: Fair odds and Line odds, or a name, Fair and Line,\n"
    "separated by tabs, semicolons or commas, as a spreadsheet saves them; a\n"
    "header line is skipped; odds such as 5/2, evens, +150, -200 or a Fair 40%\n"
    "read as the decimal odds the window shows. The four fields come from the\n"
    "options below and are taken as typed in the window's fields; they go with\n"
    "such a file only. A Fair field may be a market's prices instead:\n"
    "market METHOD PRICE... @N, N the event's outcome (market shin 2.1 3.4 3.6 @1).\n"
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
    "                   tsv or csv (the cells of the results table, with a point\n"
    "                   as decimal separator), or json (the run, the counts and\n"
    "                   each row's figures as numbers beside its cells;\n"
    "                   bexorel-cli(1) describes its fields)\n"
    "  --all            with --format csv: every stored variant, not only the rows\n"
    "                   shown, as the window's Export writes them: four comment\n"
    "                   lines (\"# ...\") on the run, then the label, the six\n"
    "                   figures as numbers that read back to the stored values,\n"
    "                   the amount aside, and per group its letters, its combined\n"
    "                   Line odds, its stake and, where the file names its\n"
    "                   events, their names (--top does not apply)\n"
    "  --progress       the progress line on standard error also when it is not\n"
    "                   a terminal (a log file, a pipe)\n"
    "  --threads N      evaluate on N threads; 1 runs sequentially\n"
    "                   (default: one per processor the program may use)\n"
    "  --check N        check the plan of row N (1 the first, in the order shown):\n"
    "                   the model's rounds counted exactly, a simulation of the\n"
    "                   real round, the sensitivity to the Fair odds; --format\n"
    "                   table (default), tsv or json; simulated on --threads\n"
    "  --paths N        with --check: paths to simulate, 1 to 10000000\n"
    "                   (default 100000)\n"
    "  --seed N         with --check: the simulation's seed, 0 to 2^64-1\n"
    "                   (default 20260101)\n"
    "  --unit X         with --check: stakes are rounded down to a multiple of X,\n"
    "                   which must be above 0 and not above the fund (default 0.01;\n"
    "                   a decimal comma or point, as for the fields below)\n"
    "  --at-minimum WHAT  with --check: what a path does when a stake would fall\n"
    "                   below the minimum stake: stop (default) or raise it to the\n"
    "                   minimum stake rounded up to whole stake units, while the\n"
    "                   fund allows\n"
    "  --factor F       with --check: the last sensitivity row multiplies every\n"
    "                   Fair probability by F, above 0 and at most 1 (default 0.8;\n"
    "                   a decimal comma or point)\n"
    "  --horizon N      with --check: rounds to follow, 1 to 10000 (default four\n"
    "                   times the row's R, at least 100)\n"
    "  --fan            with --check: print instead the fund's 5, 25, 50, 75 and\n"
    "                   95 % points after every round, as tsv, or as json with\n"
    "                   --format json\n"
    "  --compare        compare every row shown (--top) by the real round, one line\n"
    "                   a row in the table's order: the model's exact rounds, the\n"
    "                   shares reaching the target under stop and under raise, the\n"
    "                   rule's rounds, stops and falls, the break-even factor and\n"
    "                   the share with the Fair probabilities 2 % less likely, each\n"
    "                   the figure of that row's --check at the same settings\n"
    "                   (it takes --paths, default 10000 here, --seed, --unit,\n"
    "                   --at-minimum and --horizon); --format table, tsv or json\n"
    "  --curve N        print the graph's sample points of row N, one line per\n"
    "                   point: the aside portion and the probability of reaching\n"
    "                   the target, as the graph computes them; --format json\n"
    "                   writes them as json\n"
    "  --confidence P, --fund F, --min-stake M, --target T\n"
    "                   with EVENTS.csv: the four fields, each a number (a decimal\n"
    "                   comma or point); Start's checks apply to them\n"
    "  --fair METHOD PRICE...\n"
    "                   instead of a run: the margin of a market and the fair\n"
    "                   probability and odds of each outcome, in the order of the\n"
    "                   prices (decimal, 5/2, evens, +150, -200 or 40%); METHOD\n"
    "                   is multiplicative, additive, power, shin or odds-ratio;\n"
    "                   --format table (default), tsv or json; a market that is\n"
    "                   refused (prices below a book of 1, ...) ends with status 1\n"
    "  --ledger FILE    print the ledger FILE instead of a run: its entries, its fund\n"
    "                   against the plan and how good the Fair odds have been;\n"
    "                   --format table (default), tsv, csv or json; read only\n"
    "  -h, --help       show this help and exit\n"
    "  --version        show the version and exit\n"
    "  --               end of the options: the next argument is the file\n"
    "\n"
    "At the end of a run standard error gets the line\n"
    "  Computed variants: N, stored: M, skipped: K, in S s\n"
    "where K counts the variants left out after an arithmetic error. When standard\n"
    "error is a terminal, or with --progress, one line rewritten in place shows the\n"
    "run's progress: the count, a bar of the share of the work done and, after the\n"
    "first seconds, the time left (\"about 40 s left\"); it is cleared at the end on\n"
    "a terminal and ended by a line end otherwise. Standard output never gets it.\n"
    "Ctrl-C (SIGINT), SIGTERM and SIGHUP stop the\n"
    "run like the Stop button: the rows stored so far are printed, the line on\n"
    "standard error says that the run was stopped and the json output has\n"
    "\"completed\": false; during --check they stop the check, which prints what it\n"
    "has under a first line \"STOPPED before the end: ...\", and during --compare\n"
    "the comparison, with its rows so far. One that comes once the run has tried\n"
    "every variant stops nothing: the line says it completed. One of them while\n"
    "the results are written ends the writing at the end of a row (a line of a\n"
    "check) and says that the output was cut. A second signal ends the program at\n"
    "once; a signal ignored when the program started stays ignored. A closed pipe\n"
    "ends it quietly.\n"
    "\n"
    "Exit status:\n"
    "  0    the run was made (also with no events, which computes nothing)\n"
    "  1    the inputs were refused; the message is on standard error\n"
    "  2    usage error, or the file cannot be read (the reason is given); also\n"
    "       a row that does not exist or check settings that do not fit the input\n"
    "  3    the results cannot be written (full disk, closed output, ...)\n"
    "  4    the run ended with an error (out of memory, ...); the message is on\n"
    "       standard error\n"
    "  129  stopped by SIGHUP: the rows stored so far were printed, or the output\n"
    "       was cut at the end of a row (standard error says which)\n"
    "  130  stopped by Ctrl-C (SIGINT), as for 129\n"
    "  143  stopped by SIGTERM (as timeout sends it), as for 129\n";

namespace {

// Accepts only text that is a whole number from end to end: 12 passes, while 12x, +12, an empty
// string and a number too large for long long are refused. v keeps its old value when no number
// can be read or it does not fit.
bool toInt(const std::string& s, long long& v)
{
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size();
}

// Applies an option's value; false with `error` set when it is refused.
using Apply = std::function<bool(CliOptions&, const std::string& value, std::string& error)>;

// One row of the option table. The parser reads takesValue to decide whether the next argument
// belongs to the option; when it is false, apply receives an empty string.
struct KnownOption {
    const char* name;
    bool takesValue;
    Apply apply;
};

// Captures a pointer to the member rather than an object, so one stored function can serve
// whichever CliOptions the parser passes in. It cannot fail and leaves the error untouched.
Apply flag(bool CliOptions::*member)
{
    return [member](CliOptions& o, const std::string&, std::string&) {
        o.*member = true;
        return true;
    };
}

// Both bounds are inclusive. store runs only after the range test, so the casts to int or unsigned
// in the table cannot lose digits as long as the bounds fit the target type. refusal is kept as a
// pointer and must outlive the table, which string literals do.
Apply number(long long low, long long high, const char* refusal,
             std::function<void(CliOptions&, long long)> store)
{
    return [=](CliOptions& o, const std::string& v, std::string& error) {
        long long n = 0;
        // The parse comes first, so n is compared with the bounds only when it holds the number
        // read.
        if (!toInt(v, n) || n < low || n > high) {
            error = refusal;
            return false;
        }
        store(o, n);
        return true;
    };
}

// Needed beside toInt because a seed may go up to 2^64-1, twice the reach of long long. For an
// unsigned type from_chars takes no minus sign, so -1 is refused instead of wrapping to a huge
// seed; 18446744073709551616 is refused as out of range.
bool toUnsigned(const std::string& s, unsigned long long& v)
{
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

// A setting of the check: applies it and remembers that one was given.
Apply checkSetting(Apply apply)
{
    return [apply](CliOptions& o, const std::string& v, std::string& error) {
        // Recorded here because --check may still follow: in --paths 500 --check 2 the setting
        // comes first. parseCliOptions tests the pair at the end.
        o.checkSetting = true;
        return apply(o, v, error);
    };
}

// A number with a decimal comma or point, as the window's fields take it.
Apply decimal(const char* refusal, std::function<bool(CliOptions&, long double)> store)
{
    return [=](CliOptions& o, const std::string& v, std::string& error) {
        std::string text = v;
        if (const std::size_t comma = text.find(','); comma != std::string::npos) text[comma] = '.';
        const std::optional<long double> x = text.size() <= 40 ? parseNumber(text) : std::nullopt;
        if (!x || !store(o, *x)) {
            error = refusal;
            return false;
        }
        return true;
    };
}

// A field of a file of events: its text, when it is a number by the rules
// of the window's fields. What the run checks (a fund below the minimum
// stake, ...) is the run's.
Apply fieldText(const char* name, std::optional<std::string> CliOptions::*member)
{
    return [=](CliOptions& o, const std::string& v, std::string& error) {
        if (!numberOf(v)) {
            error = std::string(name) + " takes a number, such as 100 or 0,95";
            return false;
        }
        o.*member = v;
        return true;
    };
}

// Stands apart from number() because that factory works in long long and could not carry the upper
// half of the seed range.
bool setSeed(CliOptions& o, const std::string& v, std::string& error)
{
    unsigned long long n = 0;
    if (!toUnsigned(v, n)) {
        error = "--seed takes a whole number from 0 to 18446744073709551615";
        return false;
    }
    o.check.seed = n;
    return true;
}

// Compares the exact lower-case words, so Stop is refused. The options are changed only when a
// word matches.
bool setAtMinimum(CliOptions& o, const std::string& v, std::string& error)
{
    if (v == "stop") o.check.atMinimum = AtMinimum::Stop;
    else if (v == "raise") o.check.atMinimum = AtMinimum::Raise;
    else {
        error = "--at-minimum takes stop or raise";
        return false;
    }
    return true;
}

// Checks the word alone. Whether the format suits --all, --check or --curve is decided in
// parseCliOptions once all arguments are known.
bool setFormat(CliOptions& o, const std::string& v, std::string& error)
{
    if (v == "table") o.format = OutputFormat::Table;
    else if (v == "tsv") o.format = OutputFormat::Tsv;
    else if (v == "csv") o.format = OutputFormat::Csv;
    else if (v == "json") o.format = OutputFormat::Json;
    else {
        error = "--format takes table, tsv, csv or json";
        return false;
    }
    return true;
}

const std::vector<KnownOption>& optionTable()
{
    static const std::vector<KnownOption> table = {
        {"--help", false, flag(&CliOptions::help)},
        {"-h", false, flag(&CliOptions::help)},
        {"--version", false, flag(&CliOptions::version)},
        {"--kelly", false, flag(&CliOptions::kelly)},
        {"--all", false, flag(&CliOptions::all)},
        {"--progress", false, flag(&CliOptions::progress)},
        {"--sort", true,
         number(0, 5, "--sort takes a key from 0 to 5",
                [](CliOptions& o, long long n) { o.sortKey = static_cast<SortKey>(n); })},
        {"--top", true,
         number(0, kTableCapacity, "--top takes a number of rows from 0 to 65535",
                [](CliOptions& o, long long n) { o.top = static_cast<int>(n); })},
        {"--threads", true,
         number(1, 1024, "--threads takes a number from 1 to 1024",
                [](CliOptions& o, long long n) { o.threads = static_cast<unsigned>(n); })},
        {"--format", true, setFormat},
        {"--check", true,
         number(1, kTableCapacity, "--check takes a row number from 1 to 65535",
                [](CliOptions& o, long long n) { o.checkRow = static_cast<int>(n); })},
        {"--compare", false, flag(&CliOptions::compare)},
        {"--curve", true,
         number(1, kTableCapacity, "--curve takes a row number from 1 to 65535",
                [](CliOptions& o, long long n) { o.curveRow = static_cast<int>(n); })},
        {"--paths", true,
         checkSetting(number(1, static_cast<long long>(kMaxCheckPaths), "--paths takes a number from 1 to 10000000",
                             [](CliOptions& o, long long n) {
                                 o.check.paths = static_cast<std::uint64_t>(n);
                                 o.pathsGiven = true;
                             }))},
        {"--horizon", true,
         checkSetting(number(1, kMaxCheckHorizon, "--horizon takes a number of rounds from 1 to 10000",
                             [](CliOptions& o, long long n) { o.check.horizon = static_cast<int>(n); }))},
        {"--seed", true, checkSetting(setSeed)},
        {"--unit", true,
         checkSetting(decimal("--unit takes a stake unit above 0, such as 0.01", [](CliOptions& o, long double x) {
             o.check.stakeUnit = x;
             return x > 0;
         }))},
        {"--factor", true,
         checkSetting(decimal("--factor takes a number above 0 and at most 1", [](CliOptions& o, long double x) {
             o.check.factor = x;
             return x > 0 && x <= 1;
         }))},
        {"--at-minimum", true, checkSetting(setAtMinimum)},
        {"--fan", false, checkSetting(flag(&CliOptions::fan))},
        {"--confidence", true, fieldText("--confidence", &CliOptions::confidence)},
        {"--fund", true, fieldText("--fund", &CliOptions::fund)},
        {"--min-stake", true, fieldText("--min-stake", &CliOptions::minStake)},
        {"--target", true, fieldText("--target", &CliOptions::target)},
        {"--fair", true, [](CliOptions& o, const std::string& v, std::string&) {
             o.fairMethod = v;
             return true;
         }},
        {"--ledger", true,
         [](CliOptions& o, const std::string& v, std::string& error) {
             if (v.empty()) {
                 error = "--ledger takes a ledger file";
                 return false;
             }
             o.ledger = v;
             return true;
         }},
    };
    return table;
}

}  // namespace

// Judges by the name alone and does not open the file. Case is ignored for ASCII letters, so
// EVENTS.CSV counts too.
bool isCsvName(const std::string& file)
{
    // Without this the subtraction below would wrap around for a short name such as "-", and
    // substr would throw.
    if (file.size() < 4) return false;
    std::string end = file.substr(file.size() - 4);
    for (char& c : end)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return end == ".csv";
}

std::optional<CliOptions> parseCliOptions(const std::vector<std::string>& args, std::string& error)
{
    CliOptions o;
    bool haveFile = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (!optionsEnded && a == "--") {
            optionsEnded = true;
            continue;
        }
        const bool negativePrice = o.fairMethod && a.size() > 1 && a[0] == '-' && a[1] >= '0' && a[1] <= '9';
        if (!optionsEnded && a.size() > 1 && a[0] == '-' && !negativePrice) {
            const KnownOption* known = nullptr;
            for (const KnownOption& s : optionTable())
                if (a == s.name) known = &s;
            if (!known) {
                error = "unknown option " + a;
                return std::nullopt;
            }
            std::string value;
            if (known->takesValue) {
                if (i + 1 >= args.size()) {
                    error = std::string("option ") + known->name + " needs a value";
                    return std::nullopt;
                }
                value = args[++i];
            }
            if (!known->apply(o, value, error)) return std::nullopt;
            continue;
        }
        if (o.fairMethod) {
            o.fairPrices.push_back(a);
            continue;
        }
        if (haveFile) {
            error = "only one input file may be given";
            return std::nullopt;
        }
        o.file = a;
        haveFile = true;
    }
    if (o.fairMethod && !o.help && !o.version) {
        if (haveFile) {
            error = "--fair takes the prices of a market, not an input file: give the file without --fair";
            return std::nullopt;
        }
        const bool runOption = o.kelly || o.sortKey || o.top != 100 || o.all || o.threads || o.checkRow ||
                               o.curveRow || o.checkSetting || o.progress || o.confidence || o.fund ||
                               o.minStake || o.target;
        if (runOption || o.format == OutputFormat::Csv) {
            error = "--fair goes with --format table, tsv or json only";
            return std::nullopt;
        }
        return o;
    }
    if (o.all && o.format != OutputFormat::Csv) {
        error = "--all writes csv: give it with --format csv";
        return std::nullopt;
    }
    if (o.checkRow > 0 && o.curveRow > 0) {
        error = "--check and --curve cannot be given together";
        return std::nullopt;
    }
    if (o.compare && (o.checkRow > 0 || o.curveRow > 0)) {
        error = "--compare cannot be given with --check or --curve";
        return std::nullopt;
    }
    if (o.compare && o.fan) {
        error = "--fan goes with --check";
        return std::nullopt;
    }
    if (o.compare && (o.format == OutputFormat::Csv || o.all)) {
        error = "--compare writes table, tsv or json";
        return std::nullopt;
    }
    if (o.checkSetting && o.checkRow == 0 && !o.compare) {
        error = "--paths, --seed, --unit, --at-minimum, --factor, --horizon and --fan go with --check";
        return std::nullopt;
    }
    if (o.compare && !o.pathsGiven) o.check.paths = kDefaultComparePaths;
    if ((o.checkRow > 0 || o.curveRow > 0) && (o.format == OutputFormat::Csv || o.all)) {
        error = "--check and --curve write table, tsv or json, not csv";
        return std::nullopt;
    }
    if (!o.ledger.empty() && !o.help && !o.version) {
        if (haveFile || o.kelly || o.all || o.sortKey || o.checkRow || o.curveRow || o.checkSetting ||
            o.confidence || o.fund || o.minStake || o.target) {
            error = "--ledger reads a ledger: it takes --format only, and no input file";
            return std::nullopt;
        }
        return o;
    }
    if (!haveFile && !o.help && !o.version) {
        error = "no input file given";
        return std::nullopt;
    }
    const bool anyField = o.confidence || o.fund || o.minStake || o.target;
    o.eventsCsv = haveFile && (isCsvName(o.file) || (o.file == "-" && anyField));
    if (o.help || o.version) return o;
    if (o.eventsCsv && !(o.confidence && o.fund && o.minStake && o.target)) {
        error = "a .csv file of events needs the four fields: --confidence, --fund, --min-stake and --target";
        return std::nullopt;
    }
    if (haveFile && !o.eventsCsv && anyField) {
        error = "--confidence, --fund, --min-stake and --target go with a .csv file of events; an input "
                "file holds its own";
        return std::nullopt;
    }
    return o;
}

}  // namespace bexorel
