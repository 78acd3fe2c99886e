// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/input_source.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bexorel {

namespace {

// A file with an end that reading it does not disturb: a regular file, or a
// pipe whose writer closes it. Devices and sockets are not input files.
bool refusedKind(const struct stat& st, std::string& reason)
{
    if (S_ISDIR(st.st_mode)) {
        reason = std::strerror(EISDIR);
        return true;
    }
    if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode)) {
        reason = "Not a regular file";
        return true;
    }
    if (S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) > kMaxInputBytes) {
        reason = kInputTooLarge;
        return true;
    }
    return false;
}

// Reads `fd` to its end, but no further than one byte past the bound.
bool readBounded(int fd, std::string& bytes, std::string& reason)
{
    bytes.assign(kMaxInputBytes + 1, '\0');
    std::size_t have = 0;
    while (have < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            reason = std::strerror(errno);
            return false;
        }
        have += static_cast<std::size_t>(n);
    }
    if (have > kMaxInputBytes) {
        reason = kInputTooLarge;
        return false;
    }
    bytes.resize(have);
    return true;
}

}  // namespace

std::string inputName(const std::string& file) { return file == "-" ? "standard input" : file; }

bool readRunnerInput(const std::string& file, std::string& bytes, std::string& reason)
{
    struct stat st {};
    if (file == "-") {
        if (::fstat(STDIN_FILENO, &st) != 0) {
            reason = std::strerror(errno);
            return false;
        }
        if (S_ISDIR(st.st_mode)) {
            reason = std::strerror(EISDIR);
            return false;
        }
        return readBounded(STDIN_FILENO, bytes, reason);
    }

    // The kind is looked at before opening, since opening a device may
    // act on it, and again on what was opened.
    if (::stat(file.c_str(), &st) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    if (refusedKind(st, reason)) return false;
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    if (::fstat(fd, &st) != 0 || refusedKind(st, reason)) {
        if (reason.empty()) reason = std::strerror(errno);
        ::close(fd);
        return false;
    }
    const bool ok = readBounded(fd, bytes, reason);
    ::close(fd);
    return ok;
}

}  // namespace bexorel
