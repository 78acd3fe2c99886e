// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/regular_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bexorel {

FileIdentity identityOf(const struct stat& st)
{
    FileIdentity id;
    id.known = true;
    id.regular = S_ISREG(st.st_mode);
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = st.st_size;
    id.modified = st.st_mtim;
    return id;
}

FileIdentity fileIdentity(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return identityOf(st);
}

namespace {

// Why a file of this kind is not read; empty for a regular file.
const char* refusal(const struct stat& st)
{
    if (S_ISREG(st.st_mode)) return "";
    return S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : kNotRegularFile;
}

}  // namespace

RegularFile::RegularFile(const std::string& path)
{
    // The kind is looked at before opening too, since opening a device may
    // act on it (a tape rewinds, a modem line hangs up).
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && *refusal(st)) {
        reason_ = refusal(st);
        notRegular_ = true;
        return;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        reason_ = std::strerror(errno);
        notRegular_ = errno == EISDIR;
        return;
    }
    // What was opened is what counts: the name may name another file by now.
    if (::fstat(fd, &st) != 0) {
        reason_ = std::strerror(errno);
        ::close(fd);
        return;
    }
    if (*refusal(st)) {
        reason_ = refusal(st);
        notRegular_ = true;
        ::close(fd);
        return;
    }
    // A regular file: reads wait for the disk as they always do.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        reason_ = std::strerror(errno);
        ::close(fd);
        return;
    }
    fd_ = fd;
    identity_ = identityOf(st);
}

RegularFile::~RegularFile()
{
    if (fd_ >= 0) ::close(fd_);
}

int RegularFile::release()
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

bool readRegularFile(const std::string& path, std::size_t maxBytes, std::string& bytes,
                     std::string& reason, FileIdentity* identity)
{
    bytes.clear();
    RegularFile file(path);
    if (identity) *identity = file.identity();
    if (!file.isOpen()) {
        reason = file.reason();
        return false;
    }
    return readAtMost(file, maxBytes, bytes, reason);
}

bool readAtMost(const RegularFile& file, std::size_t maxBytes, std::string& bytes, std::string& reason)
{
    bytes.clear();
    char buf[4096];
    while (bytes.size() < maxBytes) {
        const std::size_t want = std::min(sizeof buf, maxBytes - bytes.size());
        const ssize_t n = ::read(file.fd(), buf, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            reason = std::strerror(errno);
            bytes.clear();
            return false;
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace bexorel
