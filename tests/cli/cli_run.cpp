// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

// Runs the command-line program for the tests and reads back what it wrote. runProgram goes
// through the shell, taking standard output from a pipe and standard error from a scratch file;
// runCli and runCliAsNobody both use it and get a finished result. spawnCli forks and executes
// directly, so the pid it returns is the program's own and can be signalled once waitUntilCatching
// says so. The caller must collect that process itself.
std::string scratchPath(const std::string& name)
{
    // Per test process: ctest runs the tests of one binary in parallel.
    return (std::filesystem::temp_directory_path() /
            ("bexorel-cli-test-" + std::to_string(::getpid()) + "-" + name))
        .string();
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

namespace {

CliResult runProgram(const std::string& program, const std::string& args, const std::string& env)
{
    // Successive calls reuse this one name, so two calls in the same process must not overlap.
    const std::string errFile = scratchPath("stderr");
    // The arguments go in unquoted so that the shell acts on redirections and pipes in them. The
    // error redirection comes last and thus belongs to the last command of a pipeline.
    const std::string cmd = env + " " + program + " " + args + " 2>" + errFile;
    CliResult r;
    FILE* p = ::popen(cmd.c_str(), "r");
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    // Comes after reading to the end: pclose closes the pipe before it waits, so an earlier call
    // would cut long output.
    const int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.err = readFile(errFile);
    std::remove(errFile.c_str());
    return r;
}

std::string shellQuoted(const std::string& s)
{
    std::string q = "'";
    // A single quote cannot stand inside single quotes, so the text is closed, an escaped quote
    // added and the text reopened: a'b becomes 'a'\''b'.
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The sanitizer options of this process with each suppression file copied
// into `dir`, as assignments for the shell.
std::string sanitizerOptionsIn(const std::filesystem::path& dir)
{
    namespace fs = std::filesystem;
    std::string assignments;
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS", "UBSAN_OPTIONS"}) {
        const char* value = std::getenv(name);
        // An unset variable gets no assignment and so stays unset for the program.
        if (!value) continue;
        std::string options, entry;
        std::istringstream in(value);
        while (std::getline(in, entry, ':')) {
            const std::string key = "suppressions=";
            if (entry.rfind(key, 0) == 0) {
                // Named after the variable, so that the files of two variables do not overwrite
                // each other.
                const fs::path copy = dir / (std::string(name) + ".supp");
                fs::copy_file(entry.substr(key.size()), copy, fs::copy_options::overwrite_existing);
                fs::permissions(copy, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
                entry = key + copy.string();
            }
            // Puts the colons back between entries: a=1:suppressions=/x/y keeps a=1 and changes
            // only the path.
            options += (options.empty() ? "" : ":") + entry;
        }
        assignments += std::string(name) + "=" + shellQuoted(options) + " ";
    }
    return assignments;
}

}  // namespace

CliResult runCli(const std::string& args, const std::string& env) { return runProgram(BEXOREL_CLI, args, env); }

CliResult runCliAsNobody(const std::string& args)
{
    namespace fs = std::filesystem;
    // Status -2 cannot be mistaken for an exit status or for the -1 of runProgram, so a test can
    // tell that nothing was run.
    if (::geteuid() != 0 || std::system("setpriv --help >/dev/null 2>&1") != 0) return {-2, "", ""};
    const fs::path dir = scratchPath("as-nobody");
    fs::create_directories(dir);
    // Set explicitly, since the umask may have withheld these rights when the folder was made.
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    const fs::path program = dir / "bexorel-cli";
    fs::copy_file(BEXOREL_CLI, program, fs::copy_options::overwrite_existing);
    fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    // From the scratch folder, since the test's own may be closed to nobody.
    const CliResult r = runProgram(program.string(), args,
                                   "cd " + shellQuoted(dir.string()) + " && " + sanitizerOptionsIn(dir) +
                                       "setpriv --reuid=65534 --regid=65534 --clear-groups");
    // The program and its suppression files lie in this folder, so it may go only after the run
    // has ended.
    fs::remove_all(dir);
    return r;
}

std::string fixture(const char* name) { return std::string(FIXTURES) + "/" + name; }

std::vector<std::vector<std::string>> tsvRows(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::size_t start = 0;
        for (;;) {
            std::size_t tab = line.find('\t', start);
            // Without a further tab the count is still huge and substr stops at the line's end.
            // Empty cells are kept: two tabs in a row give an empty cell between them.
            cells.push_back(line.substr(start, tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        rows.push_back(cells);
    }
    return rows;
}

pid_t spawnCli(const std::vector<std::string>& args, int outFd, const std::string& errPath,
               const std::vector<int>& ignored)
{
    std::vector<char*> argv;
    std::string program = BEXOREL_CLI;
    argv.push_back(program.data());
    // execv wants writable char pointers. They point into these copies, which must not be resized
    // or destroyed before the call.
    std::vector<std::string> copies(args);
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = outFd >= 0 ? outFd : ::open("/dev/null", O_WRONLY);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        // An ignored signal stays ignored across execv, whereas a handler would be reset.
        for (int s : ignored) ::signal(s, SIG_IGN);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    // If execv fails, the caller sees it only as exit status 127 when it waits.
    return pid;
}

bool waitUntilCatching(pid_t pid, int signal)
{
    const std::string status = "/proc/" + std::to_string(pid) + "/status";
    // 6000 turns of 10 ms give about a minute, after which the answer is false as well.
    for (int i = 0; i < 6000; ++i) {
        // Opened anew each turn to get the current signal mask. It is hexadecimal with signal n at
        // bit n - 1: SIGTERM, 15, is bit 14, or 4000.
        std::ifstream in(status);
        std::string line;
        while (std::getline(in, line))
            if (line.rfind("SigCgt:", 0) == 0 &&
                (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1) != 0)
                return true;
        // Zeroed because waitid with WNOHANG also returns 0 while the process still runs; only a
        // matching si_pid shows that it ended.
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
            return false;  // ended; left for the caller to collect
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

bool havePython() { return std::system("python3 -c '' >/dev/null 2>&1") == 0; }
