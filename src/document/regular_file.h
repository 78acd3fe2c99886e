// SPDX-License-Identifier: GPL-3.0-or-later
// Opening files for reading without waiting, and telling whether a file is
// still the one that was read.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <sys/types.h>

struct stat;

namespace bexorel {

// Why a FIFO, a device or a socket is not read.
inline constexpr const char* kNotRegularFile = "Not a regular file";

// What tells one version of a file from another: the file (device and
// inode), its size and its modification time to the nanosecond.
struct FileIdentity {
    bool known = false;  // false: no file, or not looked at
    bool regular = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::timespec modified{};

    friend bool operator==(const FileIdentity& a, const FileIdentity& b)
    {
        if (a.known != b.known) return false;
        return !a.known || (a.device == b.device && a.inode == b.inode && a.size == b.size &&
                            a.modified.tv_sec == b.modified.tv_sec &&
                            a.modified.tv_nsec == b.modified.tv_nsec);
    }
};

FileIdentity identityOf(const struct stat& st);

// The identity of the file that path names now, symbolic links followed;
// not known when there is no such file.
FileIdentity fileIdentity(const std::string& path);

// A file opened for reading. Opening never waits: a FIFO without a writer
// or a device would hold the reader for ever, so a name that is not a
// regular file is not opened at all, and the file is opened with
// O_NONBLOCK, looked at with fstat, and kept only when it is a regular file
// (then reads block as usual again). The descriptor is closed with the object.
class RegularFile {
public:
    explicit RegularFile(const std::string& path);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // Hands the descriptor over (to fdopen, say); the object then leaves it open.
    int release();
    const FileIdentity& identity() const { return identity_; }
    // Why it is not open: the system's text ("Permission denied", "Is a
    // directory", ...) or "Not a regular file" for a FIFO, device or socket.
    const std::string& reason() const { return reason_; }
    // True when the file is there but is not a regular file (also a folder).
    bool notRegular() const { return notRegular_; }

private:
    int fd_ = -1;
    FileIdentity identity_;
    std::string reason_;
    bool notRegular_ = false;
};

// More than any input file or file of events holds (a few hundred bytes):
// a longer one is not such a file, and an endless one (/dev/zero) must not
// keep a reader reading.
constexpr std::size_t kMaxInputBytes = std::size_t{1} << 20;

// Why a file of more than kMaxInputBytes is not read as an input file.
inline constexpr const char* kInputTooLarge = "File too large (more than 1 MiB)";

// Reads at most maxBytes from the start of a regular file opened as
// RegularFile opens it; the whole file when it is shorter. False with the
// reason when it cannot be opened or read. `identity` (when given) is that
// of the file read, so its size tells whether there was more.
bool readRegularFile(const std::string& path, std::size_t maxBytes, std::string& bytes,
                     std::string& reason, FileIdentity* identity = nullptr);

// Reads at most maxBytes of an open file from where it stands. False with
// the reason when a read fails.
bool readAtMost(const RegularFile& file, std::size_t maxBytes, std::string& bytes, std::string& reason);

}  // namespace bexorel
