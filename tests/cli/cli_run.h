// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the built bexorel-cli as a user would and collects what it prints.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace bexorel::test {

struct CliResult {
    int status = -1;
    std::string out, err;
};

// `env` goes before the command (VAR=value ...); standard error goes through
// a scratch file of this test process, since ctest runs tests in parallel.
inline CliResult runCli(const std::string& args, const std::string& env = "")
{
    const std::string errFile = (std::filesystem::temp_directory_path() /
                                 ("bexorel-cli-test-" + std::to_string(::getpid()) + ".err")).string();
    const std::string cmd = env + " " BEXOREL_CLI " " + args + " 2>" + errFile;
    CliResult r;
    FILE* p = ::popen(cmd.c_str(), "r");
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    const int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    FILE* e = std::fopen(errFile.c_str(), "r");
    while (e && (n = std::fread(buf.data(), 1, buf.size(), e)) > 0) r.err.append(buf.data(), n);
    if (e) std::fclose(e);
    return r;
}

}  // namespace bexorel::test
