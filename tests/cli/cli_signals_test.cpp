// SPDX-License-Identifier: GPL-3.0-or-later
// bexorel-cli and its signals: Ctrl-C, SIGTERM and SIGHUP in the middle of a
// long run and while the results are written, a second signal, a signal
// ignored from the start, and a reader that goes away.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "cli/interrupt.h"
#include "cli/cli_run.h"

using namespace bexorel;

namespace {

struct StopSignal {
    int signal;
    int status;
    const char* name;  // as the messages name it
};

constexpr StopSignal kStopSignals[] = {
    {SIGINT, kExitStopped, "Ctrl-C"},
    {SIGTERM, kExitTerminated, "SIGTERM"},
    {SIGHUP, kExitHangUp, "SIGHUP"},
};

// Whether the process has ended, leaving it for the caller to collect.
bool hasEnded(pid_t pid)
{
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

// Twelve events in Regular mode on two threads run for the best part of a
// minute: a signal lands in the middle of the run. Checks that `stop` ended
// the run with the rows stored so far.
void expectStoppedBy(const StopSignal& stop, const std::vector<int>& ignored = {}, int ignoredSent = 0)
{
    const std::string out = scratchPath("stopped.json");
    const std::string err = scratchPath("stopped.err");
    const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const pid_t pid =
        spawnCli({"--threads", "2", "--format", "json", fixture("twelve.bxr")}, outFd, err, ignored);
    ::close(outFd);
    ASSERT_TRUE(waitUntilCatching(pid, stop.signal)) << readFile(err);
    if (ignoredSent) {
        // The ignored signal neither stops the run nor ends the program.
        ASSERT_EQ(::kill(pid, ignoredSent), 0);
        ::usleep(300 * 1000);
        EXPECT_FALSE(hasEnded(pid));
    }
    ASSERT_EQ(::kill(pid, stop.signal), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), stop.status);
    const std::string summary = readFile(err);
    EXPECT_EQ(summary.rfind("Computed variants: ", 0), 0u) << summary;
    EXPECT_NE(summary.find(std::string("; stopped by ") + stop.name + ": the set of results is incomplete\n"),
              std::string::npos)
        << summary;
    EXPECT_EQ(summary.find('\n'), summary.size() - 1) << summary;
    EXPECT_LT(std::stoul(summary.substr(19)), 3009145u);  // what the whole run hands over
    if (havePython()) {
        const std::string check = "python3 " JSON_SHAPE " " + out + " - stopped 100";
        EXPECT_EQ(std::system(check.c_str()), 0) << readFile(out).substr(0, 2000);
    }
    std::remove(out.c_str());
    std::remove(err.c_str());
}

// An engine whose run has begun (running set), as the runner's is while
// the signals are watched.
std::unique_ptr<Engine> begunEngine()
{
    auto engine = std::make_unique<Engine>();
    InputDocument doc;
    doc.events = {{"2", "2.1", {}}};
    doc.confidence = "0.95";
    doc.fund = "100";
    doc.minStake = "1";
    doc.target = "1000";
    if (engine->checkInputs(doc).outcome == CheckOutcome::Accepted) engine->beginRun(StakingMode::Regular);
    return engine;
}

}  // namespace

TEST(CliSignals, CtrlCSigtermAndSighupPrintTheRowsStoredSoFarAndEndWithTheirStatus)
{
    for (const StopSignal& stop : kStopSignals) {
        SCOPED_TRACE(stop.name);
        expectStoppedBy(stop);
    }
}

// A signal during a check or a comparison stops it as the window's Stop
// does: the figures so far are printed whole, marked incomplete, and the
// status is the signal's. The run before it takes a fraction of a second;
// a signal that lands in it instead is tried again a little later.
TEST(CliSignals, ASignalDuringACheckOrAComparisonStopsIt)
{
    struct Case {
        std::vector<std::string> args;
        const char* incomplete;  // what the stopped output says
    };
    const Case cases[] = {
        {{"--compare", "--paths", "1000000", "--top", "2", "--format", "json"}, "\"completed\": false"},
        {{"--check", "1", "--paths", "10000000", "--format", "json"}, "\"completed\": false"},
    };
    for (const Case& c : cases) {
        for (const StopSignal& stop : kStopSignals) {
            SCOPED_TRACE(c.args[0] + " " + stop.name);
            const std::string out = scratchPath("row-stopped.json");
            const std::string err = scratchPath("row-stopped.err");
            std::string summary;
            int status = 0;
            for (useconds_t wait = 500 * 1000; wait <= 8000 * 1000; wait *= 2) {
                std::vector<std::string> args = c.args;
                args.insert(args.end(), {"--threads", "2", fixture("eight.bxr")});
                const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                const pid_t pid = spawnCli(args, outFd, err);
                ::close(outFd);
                ASSERT_TRUE(waitUntilCatching(pid, stop.signal)) << readFile(err);
                ::usleep(wait);
                ASSERT_EQ(::kill(pid, stop.signal), 0);
                ASSERT_EQ(::waitpid(pid, &status, 0), pid);
                summary = readFile(err);
                if (summary.find("before the row was known") == std::string::npos) break;
            }
            ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
            EXPECT_EQ(WEXITSTATUS(status), stop.status) << summary;
            const std::string ending = std::string("bexorel-cli: stopped by ") + stop.name + ": the figures are incomplete\n";
            ASSERT_GE(summary.size(), ending.size()) << summary;
            EXPECT_EQ(summary.substr(summary.size() - ending.size()), ending) << summary;
            const std::string printed = readFile(out);
            EXPECT_NE(printed.find(c.incomplete), std::string::npos) << printed.substr(0, 400);
            EXPECT_EQ(printed.substr(printed.size() - 2), "}\n");
            std::remove(out.c_str());
            std::remove(err.c_str());
        }
    }
}

TEST(CliSignals, ASignalIgnoredAtTheStartStaysIgnored)
{
    // A background job of a script: SIGINT ignored, SIGTERM still stops.
    expectStoppedBy(kStopSignals[1], {SIGINT}, SIGINT);
    // In a child, each of the three ignored: it neither stops the run nor,
    // after it, ends the program.
    for (const StopSignal& stop : kStopSignals) {
        SCOPED_TRACE(stop.name);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::signal(stop.signal, SIG_IGN);
            const auto engine = begunEngine();
            watchInterrupts(*engine);
            ::raise(stop.signal);
            const bool ignored = engine->state().running.load() && !interrupted();
            stopWatchingInterrupts();
            ::raise(stop.signal);
            ::_exit(ignored ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
}

TEST(CliSignals, ASignalWhileTheResultsAreWrittenCutsThemAtTheEndOfARow)
{
    // Some 600 kB of json: the writer waits on the pipe, which holds 64 kB,
    // until the reader has taken the first bytes, then it gets the signal.
    const std::vector<std::string> args = {"--format", "json", "--top", "65535", fixture("eight.bxr")};
    const CliResult complete = runCli("--format json --top 65535 " + fixture("eight.bxr"));
    ASSERT_EQ(complete.status, 0);
    ASSERT_GT(complete.out.size(), 400000u);
    for (const StopSignal& stop : kStopSignals) {
        SCOPED_TRACE(stop.name);
        int fds[2];
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        const std::string err = scratchPath("cut.err");
        const pid_t pid = spawnCli(args, fds[1], err);
        ::close(fds[1]);
        std::string out(10, '\0');
        ASSERT_EQ(::read(fds[0], out.data(), out.size()), static_cast<ssize_t>(out.size()));
        ASSERT_EQ(::kill(pid, stop.signal), 0);
        char buf[4096];
        ssize_t n;
        while ((n = ::read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
        ::close(fds[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), stop.status);
        EXPECT_LT(out.size(), complete.out.size() / 2);
        EXPECT_EQ(out, complete.out.substr(0, out.size()));
        EXPECT_EQ(out.back(), '\n');
        const std::string summary = readFile(err);
        EXPECT_EQ(summary.substr(0, summary.find(" in ")), complete.err.substr(0, complete.err.find(" in ")));
        EXPECT_EQ(summary.substr(summary.find('\n') + 1),
                  std::string("bexorel-cli: the output was cut by ") + stop.name + " at the end of a row\n");
        std::remove(err.c_str());
    }
}

TEST(CliSignals, SecondSignalEndsTheProgramAtOnce)
{
    // In a child: the first signal stops the engine's run and is noted, the
    // second, of any of the three, takes its default action.
    const std::pair<int, int> pairs[] = {{SIGINT, SIGINT}, {SIGTERM, SIGTERM}, {SIGHUP, SIGINT}, {SIGINT, SIGTERM}};
    for (const auto& [first, second] : pairs) {
        SCOPED_TRACE(std::to_string(first) + " then " + std::to_string(second));
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            const auto engine = begunEngine();
            watchInterrupts(*engine);
            ::raise(first);
            const char noted = !engine->state().running.load() && interruptSignal() == first ? 'y' : 'n';
            (void)!::write(report[1], &noted, 1);
            ::raise(second);
            ::_exit(0);
        }
        ::close(report[1]);
        char noted = 0;
        EXPECT_EQ(::read(report[0], &noted, 1), 1);
        ::close(report[0]);
        EXPECT_EQ(noted, 'y');
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), second);
    }

    // After the run a signal ends the program again.
    for (const StopSignal& stop : kStopSignals) {
        const pid_t after = ::fork();
        if (after == 0) {
            auto engine = std::make_unique<Engine>();
            watchInterrupts(*engine);
            stopWatchingInterrupts();
            ::raise(stop.signal);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(after, &status, 0), after);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == stop.signal) << stop.name;
    }
}

TEST(CliSignals, AClosedPipeEndsTheProgramQuietly)
{
    // The reader takes a few bytes of a long output and goes away, as
    // `| head -c 10` does; also when SIGPIPE is ignored by inheritance.
    for (bool ignorePipe : {false, true}) {
        SCOPED_TRACE(ignorePipe ? "SIGPIPE ignored" : "SIGPIPE default");
        int fds[2];
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);  // the child keeps no read end open
        const std::string err = scratchPath("pipe.err");
        const pid_t pid = spawnCli({"--format", "json", "--top", "65535", fixture("six-groups.bxr")}, fds[1],
                                   err, ignorePipe ? std::vector<int>{SIGPIPE} : std::vector<int>{});
        ::close(fds[1]);
        char head[10];
        EXPECT_EQ(::read(fds[0], head, sizeof head), static_cast<ssize_t>(sizeof head));
        ::close(fds[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << status;
        EXPECT_EQ(readFile(err), "");
        std::remove(err.c_str());
    }
}

TEST(CliSignals, ASignalDuringTheCheckStopsItAndPrintsWhatItHasWithTheStoppedMarkAbove)
{
    // Ten million paths of the demo's first row run for half a minute and
    // more; the run before them takes a hundredth of a second, so the signal
    // lands in the check.
    for (const StopSignal& stop : kStopSignals) {
        SCOPED_TRACE(stop.name);
        const std::string out = scratchPath("check.out");
        const std::string err = scratchPath("check.err");
        const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const pid_t pid = spawnCli({"--threads", "2", "--check", "1", "--paths", "10000000", DEMO_FILE}, outFd, err);
        ::close(outFd);
        ASSERT_TRUE(waitUntilCatching(pid, stop.signal)) << readFile(err);
        ::usleep(500 * 1000);
        ASSERT_EQ(::kill(pid, stop.signal), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), stop.status);
        const std::string text = readFile(out);
        EXPECT_EQ(text.rfind("STOPPED before the end: the simulated figures are left out", 0), 0u) << text;
        EXPECT_NE(text.find("\nPlan check of BD (regular)"), std::string::npos) << text;
        EXPECT_NE(text.find("\nSensitivity to the Fair odds\n"), std::string::npos) << text;
        const std::string summary = readFile(err);
        EXPECT_NE(summary.find("Computed variants: 81, stored: 40, skipped: 0, in "), std::string::npos) << summary;
        EXPECT_EQ(summary.find("the set of results is incomplete"), std::string::npos) << summary;
        EXPECT_EQ(summary.find("cut"), std::string::npos) << summary;
        EXPECT_NE(summary.find(std::string("; stopped by ") + stop.name + ": the check is incomplete\n"),
                  std::string::npos)
            << summary;
        std::remove(out.c_str());
        std::remove(err.c_str());
    }
}
