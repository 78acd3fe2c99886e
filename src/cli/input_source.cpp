// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/input_source.h"

#include <cerrno>
#include <cstdio>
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
    return false;
}

bool readStream(std::FILE* f, InputValues& values, std::string& reason)
{
    errno = 0;
    values = readInputStream(f);
    if (std::ferror(f)) {
        reason = std::strerror(errno ? errno : EIO);
        return false;
    }
    return true;
}

}  // namespace

std::string inputName(const std::string& file) { return file == "-" ? "standard input" : file; }

bool readRunnerInput(const std::string& file, InputValues& values, std::string& reason)
{
    if (file == "-") return readStream(stdin, values, reason);

    // The kind is looked at before opening, since opening a device may
    // act on it, and again on what was opened.
    struct stat st {};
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
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        reason = std::strerror(errno);
        ::close(fd);
        return false;
    }
    const bool ok = readStream(f, values, reason);
    std::fclose(f);
    return ok;
}

}  // namespace bexorel
