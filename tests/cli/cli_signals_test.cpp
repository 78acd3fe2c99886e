// SPDX-License-Identifier: GPL-3.0-or-later
// bexorel-cli and its signals: Ctrl-C in the middle of a long run, a second
// Ctrl-C, and a reader that goes away.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/cli_options.h"
#include "cli/interrupt.h"
#include "cli/cli_run.h"

using namespace bexorel;

TEST(CliSignals, CtrlCPrintsTheRowsStoredSoFarAndEndsWith130)
{
    // Twelve events in Regular mode on two threads run for the best part of
    // a minute: the interrupt lands in the middle of the run.
    const std::string out = scratchPath("stopped.json");
    const std::string err = scratchPath("stopped.err");
    const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const pid_t pid = spawnCli({"--threads", "2", "--format", "json", fixture("twelve.bxr")}, outFd, err);
    ::close(outFd);
    ASSERT_TRUE(waitUntilCatchingInterrupts(pid)) << readFile(err);
    ASSERT_EQ(::kill(pid, SIGINT), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), kExitStopped);
    const std::string summary = readFile(err);
    EXPECT_EQ(summary.rfind("Computed variants: ", 0), 0u) << summary;
    EXPECT_NE(summary.find("; stopped by Ctrl-C: the set of results is incomplete\n"), std::string::npos)
        << summary;
    EXPECT_LT(std::stoul(summary.substr(19)), 3009145u);  // what the whole run hands over
    if (havePython()) {
        const std::string check = "python3 " JSON_SHAPE " " + out + " - stopped 100";
        EXPECT_EQ(std::system(check.c_str()), 0) << readFile(out).substr(0, 2000);
    }
    std::remove(out.c_str());
    std::remove(err.c_str());
}

TEST(CliSignals, SecondCtrlCEndsTheProgramAtOnce)
{
    // In a child: the first SIGINT stops the engine's run and is noted, the
    // second takes the default action.
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        auto engine = std::make_unique<Engine>();
        engine->state.running.store(true);
        watchInterrupts(*engine);
        ::raise(SIGINT);
        const char first = !engine->state.running.load() && interrupted() ? 'y' : 'n';
        (void)!::write(report[1], &first, 1);
        ::raise(SIGINT);
        ::_exit(0);
    }
    ::close(report[1]);
    char first = 0;
    EXPECT_EQ(::read(report[0], &first, 1), 1);
    ::close(report[0]);
    EXPECT_EQ(first, 'y');
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGINT);

    // After the run a Ctrl-C ends the program again.
    const pid_t after = ::fork();
    if (after == 0) {
        auto engine = std::make_unique<Engine>();
        watchInterrupts(*engine);
        stopWatchingInterrupts();
        ::raise(SIGINT);
        ::_exit(0);
    }
    ASSERT_EQ(::waitpid(after, &status, 0), after);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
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
                                   err, ignorePipe);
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
