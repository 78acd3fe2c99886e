// SPDX-License-Identifier: GPL-3.0-or-later
// Running bexorel-cli from a test: through the shell, or as a child process
// that the test can signal.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct CliResult {
    int status = -1;  // the exit status, -1 when ended by a signal
    std::string out, err;
};

// Runs `env bexorel-cli args` through the shell; args may hold redirections.
CliResult runCli(const std::string& args, const std::string& env = "");

std::string fixture(const char* name);
std::string readFile(const std::string& path);
// A file name of this test process's own in the temporary folder.
std::string scratchPath(const std::string& name);

std::vector<std::vector<std::string>> tsvRows(const std::string& text);

// Starts bexorel-cli with `args`; standard output goes to the descriptor
// `outFd` (or to /dev/null for -1) and standard error to the file `errPath`.
// ignorePipe: SIGPIPE ignored, as some parents leave it for their children.
pid_t spawnCli(const std::vector<std::string>& args, int outFd, const std::string& errPath,
               bool ignorePipe = false);

// Waits until the process catches SIGINT (its run is about to begin or
// under way); false if it ended first.
bool waitUntilCatchingInterrupts(pid_t pid);

// True when python3 can be run.
bool havePython();
