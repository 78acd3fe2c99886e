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

// Runs bexorel-cli as the user nobody, from a copy in a scratch folder that
// every user may enter: the build may lie in a folder that others cannot
// (a clone in /root or under mktemp -d). The sanitizers' suppression files
// named in the environment go there too. Needs root and setpriv; status -2
// when they are not there.
CliResult runCliAsNobody(const std::string& args);

std::string fixture(const char* name);
std::string readFile(const std::string& path);
// A file name of this test process's own in the temporary folder.
std::string scratchPath(const std::string& name);

std::vector<std::vector<std::string>> tsvRows(const std::string& text);

// Starts bexorel-cli with `args`; standard output goes to the descriptor
// `outFd` (or to /dev/null for -1) and standard error to the file `errPath`.
// `ignored` signals start ignored, as some parents leave SIGPIPE, or SIGINT
// for a background job, to their children.
pid_t spawnCli(const std::vector<std::string>& args, int outFd, const std::string& errPath,
               const std::vector<int>& ignored = {});

// Waits until the process catches `signal` (its run is about to begin or
// under way); false if it ended first.
bool waitUntilCatching(pid_t pid, int signal);

// True when python3 can be run.
bool havePython();
