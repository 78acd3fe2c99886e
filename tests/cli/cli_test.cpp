// SPDX-License-Identifier: GPL-3.0-or-later
// bexorel-cli as a user runs it: options, exit statuses, output formats and
// figures that do not depend on the number of threads or the locale.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "cli/cli_options.h"
#include "cli/cli_run.h"
#include "report/number_format.h"
#include "report/table_readers.h"

using namespace bexorel;


// Calls parseCliOptions directly, with no program started. One list sets five options and the
// file; ten more must each be refused with a message.
TEST(CliOptions, ParsesAndRefuses)
{
    std::string error;
    auto o = parseCliOptions({"--kelly", "--sort", "4", "--top", "7", "--format", "csv", "--threads", "3", "f.bxr"}, error);
    // The lines below dereference o, which is empty on a refusal, so the test has to stop here in
    // that case.
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->kelly);
    EXPECT_EQ(*o->sortKey, 4);
    EXPECT_EQ(o->top, 7);
    EXPECT_EQ(o->format, OutputFormat::Csv);
    EXPECT_EQ(o->threads, 3u);
    EXPECT_EQ(o->file, "f.bxr");
    // The lists cover a value out of range (--sort 6, --top -1, --threads 0), a missing value, an
    // unknown word, no file and two files. --all is refused both with no format named and with
    // tsv.
    for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{
             {}, {"--sort", "6", "f"}, {"--sort"}, {"--top", "-1", "f"}, {"--format", "xml", "f"},
             {"--threads", "0", "f"}, {"--bogus", "f"}, {"a", "b"}, {"--all", "f"},
             {"--all", "--format", "tsv", "f"}}) {
        // Cleared each time, or a message left by the list before would satisfy the check that
        // this refusal gives one.
        error.clear();
        EXPECT_FALSE(parseCliOptions(bad, error));
        EXPECT_FALSE(error.empty());
    }
}

// After -- a word is a file name even if it looks like an option: {"--", "--kelly"} gives the file
// --kelly and leaves kelly false. A second -- is a file name too.
TEST(CliOptions, DoubleDashEndsTheOptionsAndDashIsStandardInput)
{
    struct Case {
        std::vector<std::string> args;
        std::string file;
        bool kelly;
    } cases[] = {
        {{"-"}, "-", false},
        {{"--kelly", "-"}, "-", true},
        {{"--", "--kelly"}, "--kelly", false},
        {{"--top", "3", "--", "-x.bxr"}, "-x.bxr", false},
        {{"--", "-"}, "-", false},
        {{"--", "--"}, "--", false},
    };
    for (const Case& c : cases) {
        std::string error;
        auto o = parseCliOptions(c.args, error);
        ASSERT_TRUE(o) << c.file << ": " << error;
        EXPECT_EQ(o->file, c.file);
        EXPECT_EQ(o->kelly, c.kelly);
    }
    // The rule of one file holds across the --: two after it, one on each side of it, or none at
    // all are refused.
    std::string error;
    EXPECT_FALSE(parseCliOptions({"--", "a", "b"}, error));
    EXPECT_FALSE(parseCliOptions({"a", "--", "b"}, error));
    EXPECT_FALSE(parseCliOptions({"--"}, error));
}

TEST(Cli, AFileThatCannotBeReadIsReportedWithTheReason)
{
    const std::string locked = scratchPath("locked.bxr");
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before chmod takes the rights away.
    std::ofstream(locked) << "0.9\r\n";
    ::chmod(locked.c_str(), 0);
    // As root every file is readable: the refusal is then tried as nobody.
    const bool root = ::geteuid() == 0;
    // Each case fails for a different reason, and the reason is part of the message compared
    // below. asNobody is set just for the locked file, and then only when the tests run as root.
    struct Case {
        std::string file, reason;
        bool asNobody;
    } cases[] = {
        {FIXTURES, "Is a directory", false},
        {"/dev/null", "Not a regular file", false},
        {fixture("missing.bxr"), "No such file or directory", false},
        {locked, "Permission denied", root},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CliResult r = c.asNobody ? runCliAsNobody(c.file) : runCli(c.file);
        if (r.status == -2) continue;  // no setpriv to drop root with
        EXPECT_EQ(r.status, kExitUsage);
        // The whole of standard error is compared, so a second line, such as a summary of a run,
        // would fail here.
        EXPECT_EQ(r.err, "bexorel-cli: cannot read " + c.file + ": " + c.reason + "\n");
        EXPECT_TRUE(r.out.empty());
    }
    // Removing a file needs rights on its folder and not on the file, so mode 0 is no obstacle.
    std::remove(locked.c_str());
}

// The run on the named file is the reference; standard input, with and without --, a byte-order
// mark and a fifo must each give the same bytes.
TEST(Cli, ReadsStandardInputAndFifos)
{
    const std::string file = fixture("eight.bxr");
    const CliResult named = runCli("--format tsv --top 20 " + file);
    ASSERT_EQ(named.status, 0);
    // Without this, runs that all printed nothing would compare as equal.
    ASSERT_GT(tsvRows(named.out).size(), 10u);
    EXPECT_EQ(runCli("--format tsv --top 20 - < " + file).out, named.out);
    EXPECT_EQ(runCli("--format tsv --top 20 -- - < " + file).out, named.out);
    EXPECT_EQ(runCli("--format tsv --top 20 - < " + file).status, 0);
    // A byte-order mark in front changes nothing.
    EXPECT_EQ(runCli("--format tsv --top 20 - < " + fixture("eight-bom.bxr")).out, named.out);

    const std::string fifo = scratchPath("input.fifo");
    // A fifo left by an earlier run that was cut short would make mkfifo fail.
    std::remove(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The writer needs its own thread. Opening a fifo for writing blocks until a reader opens it,
    // and runCli returns only when the program has ended, so in one thread each would wait for the
    // other.
    std::thread writer([&] {
        const int fd = ::open(fifo.c_str(), O_WRONLY);  // waits for the reader
        const std::string bytes = readFile(file);
        EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
    });
    const CliResult viaFifo = runCli("--format tsv --top 20 " + fifo);
    // Joined before anything else: the lambda uses fifo and file by reference, and destroying a
    // thread that is still joinable ends the whole test program.
    writer.join();
    EXPECT_EQ(viaFifo.status, 0);
    EXPECT_EQ(viaFifo.out, named.out);
    std::remove(fifo.c_str());
}

// The limit is tried on both sides, one byte apart, through a named file, a redirection and a
// pipe. The pipe and the fifo matter because their size cannot be known before they are read.
TEST(Cli, AnInputLargerThanAnyInputFileIsRefused)
{
    // An input file with its end of data (code 26) and then padding: read as
    // the file itself up to 1 MiB, refused beyond, however it comes.
    const std::string bytes = readFile(fixture("eight.bxr")) + '\x1a';
    // With the padding, full.bxr is exactly 1048576 bytes and over.bxr 1048577.
    const std::string full = scratchPath("full.bxr"), over = scratchPath("over.bxr");
    std::ofstream(full, std::ios::binary) << bytes << std::string((1 << 20) - bytes.size(), '\n');
    std::ofstream(over, std::ios::binary) << bytes << std::string((1 << 20) - bytes.size() + 1, '\n');
    // The reference is the file without padding, so equal output also shows that nothing after the
    // code 26 was read as data.
    const std::string expected = runCli("--format tsv --top 20 " + fixture("eight.bxr")).out;
    ASSERT_GT(tsvRows(expected).size(), 10u);
    // The second string goes in front of the command, which is how the last case becomes a pipe:
    // cat full.bxr | and then the program with - as its file.
    for (const auto& [args, env] : std::vector<std::pair<std::string, std::string>>{
             {full, ""}, {"- < " + full, ""}, {"-", "cat " + full + " |"}}) {
        SCOPED_TRACE(env + args);
        const CliResult r = runCli("--format tsv --top 20 " + args, env);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, expected);
    }

    const std::string fifo = scratchPath("endless.fifo");
    std::remove(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string tooLarge = ": File too large (more than 1 MiB)\n";
    // name is what the message calls the input: the path for a file or a fifo, and "standard
    // input" for both a redirection and a pipe.
    struct Case {
        std::string args, env, name;
    } cases[] = {
        {over, "", over},
        {"- < " + over, "", "standard input"},
        {"-", "cat " + over + " |", "standard input"},
        // Endless inputs: a fault would hang, the timeout ends it.
        {"- < /dev/zero", "", "standard input"},
        {"-", "yes 2.2 |", "standard input"},
        {fifo, "(exec cat /dev/zero > " + fifo + " 2>/dev/null &);", fifo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // timeout comes after env so that it limits the program and not the command that feeds it:
        // yes 2.2 | timeout 30, then the program. The fifo's writer runs in the background, as it
        // blocks until the program opens the fifo. If the time runs out, timeout gives its own
        // status, 124, and the next check fails.
        const CliResult r = runCli("--format tsv " + c.args, c.env + " timeout 30");
        EXPECT_EQ(r.status, kExitUsage);
        EXPECT_EQ(r.err, "bexorel-cli: cannot read " + c.name + tooLarge);
        EXPECT_TRUE(r.out.empty());
    }
    for (const std::string& f : {full, over, fifo}) std::remove(f.c_str());
}

// No events is a success with a warning, both for a file of zero bytes and for an input file that
// holds none.
TEST(Cli, AnInputWithNoEventsGivesItsTableAndAWarning)
{
    struct Case {
        std::string args, name;
    } cases[] = {
        {"- < /dev/null", "standard input"},
        {"- < " + fixture("no-events.bxr"), "standard input"},
        {fixture("no-events.bxr"), fixture("no-events.bxr")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const CliResult r = runCli("--format tsv " + c.args);
        EXPECT_EQ(r.status, kExitDone);
        // The one row is the header, so a script that reads the table still finds its columns.
        EXPECT_EQ(tsvRows(r.out).size(), 1u);
        // The warning, then the summary line (its time left aside).
        EXPECT_EQ(r.err.substr(0, r.err.find(" in ")), "bexorel-cli: warning: " + c.name +
                                                           " holds no events\nComputed variants: 0, stored: 0, skipped: 0,");
        // Two line ends, one for the warning and one for the summary. The comparison above stops
        // at " in " and would not notice a further line.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
    }
}

TEST(Cli, OutputThatCannotBeWrittenIsAnError)
{
    // /dev/full is a Linux device on which every write fails with ENOSPC; systems without it skip
    // the test.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP();
    const std::string file = fixture("eight.bxr");
    // The outputs run from very short (--version) to long (json with --top 65535). A short one may
    // sit in a buffer until the program ends, so its error may show only at the last flush. The
    // >&- of the last case closes standard output before the program starts, hence EBADF.
    struct Case {
        std::string args, reason;
    } cases[] = {
        {"--format tsv " + file + " >/dev/full", std::strerror(ENOSPC)},
        {"--format json --top 65535 " + file + " >/dev/full", std::strerror(ENOSPC)},
        {file + " >/dev/full", std::strerror(ENOSPC)},
        {"--format csv --all " + file + " >/dev/full", std::strerror(ENOSPC)},
        {"--help >/dev/full", std::strerror(ENOSPC)},
        {"--version >/dev/full", std::strerror(ENOSPC)},
        {"--format csv " + file + " >&-", std::strerror(EBADF)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        CliResult r = runCli(c.args);
        EXPECT_EQ(r.status, kExitWriteFailed);
        // Equality leaves no room for the summary line: after a failed write the message stands
        // alone.
        EXPECT_EQ(r.err, "bexorel-cli: cannot write the results: " + c.reason + "\n");
    }
}

// The statuses are written as plain numbers here, since scripts depend on them; a changed constant
// in the program would pass the tests that use the constants but not this one.
TEST(Cli, ExitStatuses)
{
    CliResult refused = runCli(fixture("bad-odds.bxr"));
    EXPECT_EQ(refused.status, 1);
    // A refusal of the inputs themselves is printed bare, without the "bexorel-cli: " that starts
    // the messages about files and output.
    EXPECT_EQ(refused.err, "Odds table must contain values greater than 1\n");
    EXPECT_TRUE(refused.out.empty());

    CliResult missing = runCli(fixture("missing.bxr"));
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("missing.bxr"), std::string::npos);
    EXPECT_EQ(runCli(FIXTURES).status, 2);  // a directory
    EXPECT_EQ(runCli("--sort 9 " + fixture("eight.bxr")).status, 2);

    CliResult none = runCli("--format tsv " + fixture("no-events.bxr"));
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(tsvRows(none.out).size(), 1u);
    // The time is the machine's: only its form is fixed.
    EXPECT_TRUE(std::regex_match(none.err, std::regex("bexorel-cli: warning: " + fixture("no-events.bxr") +
                                                      " holds no events\nComputed variants: 0, stored: 0, "
                                                      "skipped: 0, in [0-9]+\\.[0-9]{2} s\n")))
        << none.err;

    CliResult help = runCli("--help");
    EXPECT_EQ(help.status, 0);
    // The statuses are searched with spaces around them, so a 3 or 4 elsewhere in the text does
    // not count. 130 is the usual status after Ctrl-C: 128 plus signal 2.
    for (const char* word : {"--kelly", "--sort", "--top", "--format", "--all", "--threads", "--version", "Exit status",
                             "  3 ", "  4 ", "  130 ", "Ctrl-C", "FILE -", "  --  "})
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
    // rfind with position 0 can only match at the very start, so this tests a prefix.
    EXPECT_EQ(runCli("--version").out.rfind("bexorel-cli ", 0), 0u);
}

TEST(Cli, TsvHoldsTheCellsOfTheTable)
{
    // 101 is the header and the 100 rows shown when --top is not given.
    EXPECT_EQ(tsvRows(runCli("--format tsv " + fixture("six-groups.bxr")).out).size(), 101u);
    CliResult r = runCli("--format tsv --top 65535 " + fixture("six-groups.bxr"));
    ASSERT_EQ(r.status, 0);
    auto rows = tsvRows(r.out);
    ASSERT_GT(rows.size(), 1u);
    // The cells keep the padding of the table's header, leading spaces included; a script that
    // looks up a column by name has to allow for them.
    EXPECT_EQ(rows[0], (std::vector<std::string>{"   Results", "    p", "  R95", " R ave", " Z suc", " Z ave", "    L",
                                                 "   x0", "   x1", "   x2", "   x3", "   x4", "   x5"}));
    bool sawSixGroups = false;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const std::string& label = rows[i][0];
        // A label joins its groups with +, so " A+BC" has one plus and two groups.
        const std::size_t groups = 1 + static_cast<std::size_t>(std::count(label.begin(), label.end(), '+'));
        // Eight cells come before the first group's, and a row is never shorter than the header's
        // 13. Five groups fit exactly (8 + 5 = 13); six make the row 14 cells, one more than the
        // header.
        EXPECT_EQ(rows[i].size(), std::max<std::size_t>(13, 8 + groups)) << label;
        sawSixGroups |= groups == 6;
    }
    // Shows that the fixture did reach the case wider than the header; without such a row the loop
    // would prove less than it seems to.
    EXPECT_TRUE(sawSixGroups);
    EXPECT_NE(r.err.find("Computed variants: "), std::string::npos);

    EXPECT_EQ(tsvRows(runCli("--format tsv --top 5 " + fixture("six-groups.bxr")).out).size(), 6u);
    CliResult csv = runCli("--format csv --top 3 " + fixture("eight.bxr"));
    EXPECT_EQ(csv.out.substr(0, csv.out.find('\n')), "   Results,    p,  R95, R ave, Z suc, Z ave,    L,   x0,   x1,   x2,   x3,   x4,   x5");
    CliResult json = runCli("--format json --top 2 " + fixture("eight.bxr"));
    EXPECT_NE(json.out.find("\"header\": [\"   Results\""), std::string::npos);
    EXPECT_NE(json.out.find("\"rows\": ["), std::string::npos);
}

TEST(Cli, SortKeyChangesOnlyTheOrder)
{
    const std::string file = fixture("eight.bxr");
    // --top must be large enough to hold every row: a shorter table would keep different rows
    // under each key, and the two could not be compared.
    auto byRounds = tsvRows(runCli("--format tsv --top 65535 " + file).out);
    auto byLine = tsvRows(runCli("--format tsv --top 65535 --sort 4 " + file).out);
    ASSERT_EQ(byRounds.size(), byLine.size());
    // Both tables are put in the same text order, leaving the header in place, so that they differ
    // only if a row itself differs.
    std::sort(byRounds.begin() + 1, byRounds.end());
    std::sort(byLine.begin() + 1, byLine.end());
    EXPECT_EQ(byRounds, byLine);
}

TEST(Cli, SameFiguresOnAnyNumberOfThreads)
{
    for (const char* name : {"eight.bxr", "errors.bxr"})
        for (const char* mode : {"", "--kelly"}) {
            SCOPED_TRACE(std::string(name) + " " + mode);
            const std::string args = std::string(mode) + " --format tsv " + fixture(name);
            CliResult one = runCli("--threads 1 " + args);
            CliResult many = runCli("--threads 6 " + args);
            ASSERT_EQ(one.status, 0);
            EXPECT_EQ(one.out, many.out);
            // The summary is compared up to " in ", as the time after it differs from run to run
            // while the counts may not.
            EXPECT_EQ(one.err.substr(0, one.err.find(" in ")), many.err.substr(0, many.err.find(" in ")));
        }
    // errors.bxr must really skip variants in this mode. If it skipped none, the comparison above
    // would say nothing about how threads add up the skipped ones.
    CliResult errors = runCli("--kelly --format tsv " + fixture("errors.bxr"));
    EXPECT_EQ(errors.err.find("skipped: 0,"), std::string::npos) << errors.err;
}

// The progress line goes to standard error only, on a terminal or with
// --progress, and ends with a line end there; the results stay the same.
TEST(Cli, ProgressLineOnlyWhenAskedAndNeverOnStandardOutput)
{
    // The line is written at once and then four times a second, so even a
    // run shorter than a tick shows one.
    const std::string args = "--format tsv " + fixture("../pinned/steep.bxr");
    // Standard error is captured here and so is no terminal; the line may appear only in the run
    // with --progress.
    const CliResult quiet = runCli(args);
    const CliResult shown = runCli("--progress " + args);
    ASSERT_EQ(quiet.status, 0);
    ASSERT_EQ(shown.status, 0);
    EXPECT_EQ(quiet.out, shown.out);
    EXPECT_EQ(quiet.err.find('\r'), std::string::npos) << quiet.err;
    EXPECT_EQ(quiet.err.rfind("Computed variants: 21146, stored: 16193", 0), 0u) << quiet.err;
    ASSERT_EQ(shown.err.rfind("\rComputed variants: ", 0), 0u) << shown.err;
    // The line end in front of the text is the one that closes the progress line, so the summary
    // starts on a line of its own.
    const std::size_t summary = shown.err.find("\nComputed variants: 21146, stored: 16193");
    ASSERT_NE(summary, std::string::npos) << shown.err;
    // A carriage return after this point would mean that progress was still being written over the
    // summary.
    EXPECT_EQ(shown.err.find('\r', summary), std::string::npos);
    EXPECT_EQ(shown.out.find("Computed variants"), std::string::npos);
}

TEST(Cli, FiguresDoNotDependOnTheLocale)
{
    // A German locale built into a scratch folder: the table uses its decimal
    // comma, the cells are otherwise those of the C locale.
    const auto dir = std::filesystem::temp_directory_path() / "bexorel-locales";
    std::filesystem::create_directories(dir);
    const std::string make = "localedef -i de_DE -f UTF-8 " + (dir / "de_DE.UTF-8").string() + " >/dev/null 2>&1";
    // The locale's sources are not installed everywhere, and without them there is nothing to
    // compare.
    if (std::system(make.c_str()) != 0) GTEST_SKIP() << "localedef cannot build de_DE";
    const std::string german = "LOCPATH=" + dir.string() + " LC_ALL=de_DE.UTF-8";
    const std::string demo = DEMO_FILE;
    // The tsv must be the same bytes under both locales, and the number of threads is varied along
    // with them.
    EXPECT_EQ(runCli("--format tsv --threads 1 " + demo, "LC_ALL=C").out,
              runCli("--format tsv --threads 3 " + demo, german).out);
    std::string c = runCli("--top 3 " + demo, "LC_ALL=C").out;
    std::string de = runCli("--top 3 " + demo, german).out;
    // Shows that the German locale took effect. If it had not loaded, both tables would be in the
    // C locale and the last check would pass without testing anything.
    ASSERT_NE(c, de);
    // Turns 0,95 back into 0.95. Only the German text is changed, so a comma in the C table would
    // fail the comparison.
    std::replace(de.begin(), de.end(), ',', '.');
    EXPECT_EQ(c, de);
}

TEST(Cli, AllStartsWithTheRunItWritesAndTheTablesAreUnchanged)
{
    const std::string demo = DEMO_FILE;
    // SOURCE_DATE_EPOCH fixes the date, for output that can be compared.
    const CliResult csv = runCli("--format csv --all --sort 4 " + demo, "SOURCE_DATE_EPOCH=1766700000 TZ=UTC");
    ASSERT_EQ(csv.status, 0);
    const auto records = test::readCsv(csv.out);
    // Four comment records, the header and at least one row; the copy below and records[4] rely on
    // it.
    ASSERT_GT(records.size(), 5u);
    const std::vector<std::vector<std::string>> comments(records.begin(), records.begin() + 4);
    // Each comment is one record of a single field. The start time is SOURCE_DATE_EPOCH written
    // out, and TZ=UTC makes its offset +00:00 on any machine.
    EXPECT_EQ(comments, (std::vector<std::vector<std::string>>{
                            {"# Bexorel 2 results of the input file " + demo},
                            {"# Run: Regular mode; started 2025-12-25T22:00:00+00:00; completed; 81 variants tried; "
                             "40 stored; rows in the order of L (largest first; sort key 4)"},
                            {"# Inputs: confidence 0.95; fund 100; minimum stake 1; target 1000"},
                            {"# Events (Fair odds / Line odds): A 2.2 / 2.4; B 1.9 / 2.05; C 3.1 / 3.4; D 1.6 / "
                             "1.7; E 2.7 / 2.9"}}));
    // The export's header has no padding, unlike the "   Results" of the table's own csv.
    EXPECT_EQ(records[4][0], "Results");
    EXPECT_EQ(runCli("--format csv --all --sort 4 " + demo, "SOURCE_DATE_EPOCH=1766700000 TZ=UTC").out, csv.out);
    // The table's own csv and tsv hold only the cells, as before.
    for (const char* format : {"csv", "tsv"})
        EXPECT_EQ(runCli(std::string("--format ") + format + " " + demo, "SOURCE_DATE_EPOCH=1766700000").out.rfind("   Results", 0), 0u)
            << format;
}

TEST(Cli, AllWritesEveryStoredVariantInTheTablesOrder)
{
    const std::string file = fixture("six-groups.bxr");
    CliResult csv = runCli("--format csv --all --sort 4 " + file);
    ASSERT_EQ(csv.status, 0);
    const auto rows = test::exportRecords(csv.out);
    // "stored: " is 8 characters, so the number starts 8 after the match, and stoul stops at the
    // comma behind it.
    const std::size_t stored = std::stoul(csv.err.substr(csv.err.find("stored: ") + 8));
    // More than the 100 rows a table shows by default, so an export cut to that length could not
    // pass.
    ASSERT_GT(stored, 100u);
    ASSERT_EQ(rows.size(), stored + 1);
    EXPECT_EQ(std::vector<std::string>(rows[0].begin(), rows[0].begin() + 11),
              (std::vector<std::string>{"Results", "p", "R95", "R ave", "Z suc", "Z ave", "L (1/line sum)", "x0",
                                        "Group 1", "Line odds 1 (product)", "x1"}));
    // Eight columns, then three for each of up to six groups (its letters, its line odds and its
    // stake): 8 + 18 = 26.
    EXPECT_EQ(rows[0].size(), 8u + 3 * 6);

    // The same variants in the same order as every row of the table, with
    // the same figures once formatted as the table formats them.
    auto table = tsvRows(runCli("--format tsv --top 65535 --sort 4 " + file).out);
    ASSERT_EQ(table.size(), rows.size());
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const auto& f = rows[r];
        const auto& cells = table[r];
        // Rows with fewer groups are filled up with empty fields, so each row is as wide as the
        // header.
        ASSERT_EQ(f.size(), rows[0].size());
        // The table's label has one space in front that the export leaves out.
        ASSERT_EQ(" " + f[0], cells[0]);
        // The export's figure is read back as a single and rounded as the table rounds it.
        // Comparing the texts would fail, as the export is not rounded to the table's digits.
        EXPECT_EQ(formatFixed(std::strtof(f[1].c_str(), nullptr), 3, 3), cells[1]) << f[0];
        for (std::size_t c : {4, 5})
            EXPECT_EQ(formatGeneral(std::strtof(f[c].c_str(), nullptr), 4), cells[c]) << f[0] << " " << c;
        EXPECT_EQ(f[7], cells[7]) << f[0];
        // Group g has its letters in field 8 + 3g and its stake in 10 + 3g, while the table has
        // just the stake, in cell 8 + g. For g = 1 that is fields 11 and 13 and cell 9. An empty
        // letters field ends the row's groups.
        for (std::size_t g = 0; 8 + 3 * g < f.size() && !f[8 + 3 * g].empty(); ++g)
            EXPECT_EQ(f[10 + 3 * g], cells[8 + g]) << f[0] << " group " << g + 1;
    }
}
