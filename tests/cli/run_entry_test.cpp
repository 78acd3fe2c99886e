// SPDX-License-Identifier: GPL-3.0-or-later
// The runner and its run entry: an error that ends the run is reported,
// with a status of its own and no rows; a normal run goes through the
// engine's runAnalysis.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "cli/cli_options.h"
#include "cli/command_line.h"
#include "cli/cli_run.h"

using namespace bexorel;

namespace {

// Runs runCommandLine in a child with its standard output and error in files.
CliResult inChild(const std::vector<std::string>& args, const RunEntry& run)
{
    const std::string out = scratchPath("entry.out"), err = scratchPath("entry.err");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
        ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO);
        const int status = runCommandLine(args, run);
        std::fflush(stderr);
        ::_exit(status);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    CliResult r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readFile(out);
    r.err = readFile(err);
    std::remove(out.c_str());
    std::remove(err.c_str());
    return r;
}

}  // namespace

TEST(CliRunEntry, AnErrorThatEndsTheRunIsReportedWithItsOwnStatus)
{
    // The error comes out of the engine's own run, part way through it.
    const RunEntry failing = [](Engine& engine, const InputDocument& texts, StakingMode mode,
                                const ProgressFn&, unsigned threads, const std::function<void()>& begun) {
        auto throwAtFirstProgress = [](std::uint32_t) -> void { throw std::runtime_error("cannot start a thread"); };
        return engine.runAnalysis(texts, mode, throwAtFirstProgress, threads, begun);
    };
    CliResult failed = inChild({"--threads", "1", "--format", "tsv", fixture("eight.bxr")}, failing);
    EXPECT_EQ(failed.status, kExitRunFailed);
    EXPECT_EQ(failed.err, "bexorel-cli: cannot start a thread\n");
    EXPECT_EQ(failed.out, "");
    const RunEntry odd = [](Engine&, const InputDocument&, StakingMode, const ProgressFn&, unsigned,
                            const std::function<void()>&) -> InputCheck { throw 7; };
    CliResult r = inChild({fixture("eight.bxr")}, odd);
    EXPECT_EQ(r.status, kExitRunFailed);
    EXPECT_EQ(r.err, "bexorel-cli: the run ended with an unknown error\n");
}

TEST(CliRunEntry, TheDefaultEntryIsTheEngineRun)
{
    const std::vector<std::string> args = {"--threads", "3", "--kelly", "--format", "tsv", fixture("eight.bxr")};
    // The child reports arguments it did not expect through its status.
    const RunEntry counted = [](Engine& engine, const InputDocument& texts, StakingMode mode,
                                const ProgressFn& progress, unsigned threads, const std::function<void()>& begun) {
        if (mode != StakingMode::Kelly || threads != 3 || texts.events.empty() || texts.events[0].fair != "2.2" || !begun)
            throw std::logic_error("unexpected run arguments");
        return engine.runAnalysis(texts, mode, progress, threads, begun);
    };
    const CliResult viaEngine = inChild(args, counted);
    const CliResult byDefault = inChild(args, {});
    EXPECT_EQ(viaEngine.status, 0);
    EXPECT_EQ(viaEngine.out, byDefault.out);
    EXPECT_GT(tsvRows(byDefault.out).size(), 100u);
}

// Check settings that the input's own fields refuse never start the run:
// the entry is not called, and the message says what would do.
TEST(CliRunEntry, CheckSettingsThatTheInputRefusesComeBeforeTheRun)
{
    const RunEntry began = [](Engine&, const InputDocument&, StakingMode, const ProgressFn&, unsigned,
                              const std::function<void()>&) -> InputCheck { throw std::runtime_error("the run began"); };
    const CliResult r = inChild({"--check", "1", "--unit", "1000.5", fixture("eight.bxr")}, began);
    EXPECT_EQ(r.status, kExitUsage);
    EXPECT_NE(r.err.find("must not be greater than the fund"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("give a unit of at most"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("the run began"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

TEST(CliRunEntry, ASignalOnceTheRunHasTriedEveryVariantLeavesItComplete)
{
    // SIGTERM as the run's last searches go, after its walk: the run stops
    // nothing and says it completed, whole, with the signal's status; one
    // at its first progress point stops it.
    const std::vector<std::string> args = {"--threads", "1", "--kelly", "--format", "json", fixture("eight.bxr")};
    const auto signalled = [](bool atStart) {
        return [atStart](Engine& engine, const InputDocument& texts, StakingMode mode, const ProgressFn& progress,
                         unsigned threads, const std::function<void()>& begun) {
            bool raised = false;
            const ProgressFn atPoint = [&](std::uint32_t tried) {
                if (atStart && !raised) {
                    raised = true;
                    ::raise(SIGTERM);
                }
                progress(tried);
            };
            const InputCheck check = engine.runAnalysis(texts, mode, atPoint, threads, begun);
            if (!atStart) ::raise(SIGTERM);
            return check;
        };
    };
    const CliResult whole = inChild(args, {});
    const CliResult late = inChild(args, signalled(false));
    EXPECT_EQ(late.status, kExitTerminated);
    EXPECT_EQ(late.out, whole.out);
    EXPECT_NE(late.out.find("\"completed\": true"), std::string::npos);
    EXPECT_NE(late.err.find("; SIGTERM came once the run had completed: the set of results is complete\n"),
              std::string::npos)
        << late.err;
    const CliResult early = inChild(args, signalled(true));
    EXPECT_EQ(early.status, kExitTerminated);
    EXPECT_NE(early.out.find("\"completed\": false"), std::string::npos);
    EXPECT_NE(early.err.find("; stopped by SIGTERM: the set of results is incomplete\n"), std::string::npos) << early.err;
}
