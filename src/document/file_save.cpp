// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/file_save.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bexorel {

namespace {

constexpr int kMaxLinkDepth = 40;
constexpr int kNameTries = 100;
constexpr std::size_t kMaxBaseInTempName = 96;

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string baseOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool fail(std::string& error, int err)
{
    error = std::strerror(err);
    return false;
}

// The file a path names: symbolic links are followed (also a link to a file
// that does not exist yet, which the save then creates).
bool followLinks(std::string path, std::string& target, std::string& error)
{
    for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            if (errno != ENOENT) return fail(error, errno);
            target = path;
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            target = path;
            return true;
        }
        char buf[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf);
        if (n < 0) return fail(error, errno);
        if (static_cast<std::size_t>(n) >= sizeof buf) return fail(error, ENAMETOOLONG);
        const std::string link(buf, static_cast<std::size_t>(n));
        path = link.front() == '/' ? link : folderOf(path) + "/" + link;
    }
    return fail(error, ELOOP);
}

// Creates a file that did not exist, named after the target with this
// process's id and a counter, so no two savers ever share it.
int createTempBeside(const std::string& target, std::string& temp)
{
    static std::atomic<unsigned> counter{0};
    const std::string prefix =
        folderOf(target) + "/." + baseOf(target).substr(0, kMaxBaseInTempName) + ".";
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        const auto tick = static_cast<unsigned long long>(
            std::chrono::steady_clock::now().time_since_epoch().count());
        char tail[64];
        std::snprintf(tail, sizeof tail, "%ld-%u-%llx.tmp", static_cast<long>(::getpid()),
                      counter.fetch_add(1), tick & 0xffffffULL);
        temp = prefix + tail;
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int fd, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The new file takes over the owner and the permission bits of the one it
// replaces. The owner is kept where this process may set it; the bits
// always, after the owner, since a change of owner clears set-id bits.
bool keepAttributes(int fd, const struct stat& old)
{
    struct stat now {};
    if (::fstat(fd, &now) != 0) return false;
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0) {
        // Not allowed to give the file away: it stays ours, with the old bits.
    }
    return ::fchmod(fd, old.st_mode & 07777) == 0;
}

// After the rename the folder holds the new name; syncing it makes the
// replacement survive a crash. A file system that cannot sync a folder
// says EINVAL: there is nothing more to do then.
bool syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    const int err = errno;
    ::close(fd);
    errno = err;
    return ok;
}

}  // namespace

bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string& error)
{
    std::string target;
    if (!followLinks(path, target, error)) return false;
    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0;

    std::string temp;
    const int fd = createTempBeside(target, temp);
    if (fd < 0) return fail(error, errno);
    bool ok = (!replacing || keepAttributes(fd, old)) && writeAll(fd, bytes) && ::fsync(fd) == 0;
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && std::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return fail(error, err);
    }
    // Replaced; a failed folder sync means it is not known to be on disk.
    if (!syncFolder(folderOf(target))) return fail(error, errno);
    return true;
}

}  // namespace bexorel
