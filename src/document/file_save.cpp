// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/file_save.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace bexorel {

namespace {

constexpr int kMaxLinkDepth = 40;
constexpr int kNameTries = 100;
constexpr std::size_t kMaxBaseInTempName = 96;
constexpr std::string_view kTempEnd = ".tmp";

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

bool refuse(std::string& error, const char* why)
{
    error = why;
    return false;
}

// An open folder: the save looks at, creates and renames names in it
// through this descriptor, so a folder swapped for another meanwhile does
// not redirect it.
class Folder {
public:
    Folder() = default;
    ~Folder() { reset(-1); }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    void reset(int fd)
    {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    int fd() const { return fd_; }

private:
    int fd_ = -1;
};

// The file the save replaces or creates: a name in an open folder.
struct Target {
    Folder folder;
    std::string path;  // the target's path, every link resolved
    std::string name;
    bool exists = false;
    struct stat st {};
};

bool inUsersGroups(gid_t gid)
{
    if (gid == ::getegid()) return true;
    const int n = ::getgroups(0, nullptr);
    if (n <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(n));
    const int got = ::getgroups(n, groups.data());
    for (int i = 0; i < got; ++i)
        if (groups[static_cast<std::size_t>(i)] == gid) return true;
    return false;
}

// Only a plain file of the user's is replaced. The mode bits count as they
// are, also for root: a file made read-only, or given to another user or
// to a group of the system (as /etc/shadow is), is not the user's to replace.
bool mayReplace(const struct stat& st, std::string& error)
{
    if (S_ISDIR(st.st_mode)) return fail(error, EISDIR);
    if (S_ISFIFO(st.st_mode)) return refuse(error, "Is a FIFO, not a regular file");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return refuse(error, "Is a device, not a regular file");
    if (S_ISSOCK(st.st_mode)) return refuse(error, "Is a socket, not a regular file");
    if (!S_ISREG(st.st_mode)) return refuse(error, kNotRegularFile);
    if (st.st_uid != ::geteuid() || (st.st_mode & S_IWUSR) == 0 || !inUsersGroups(st.st_gid))
        return fail(error, EACCES);
    return true;
}

// A link that someone else may have put into a folder that others can
// write: following it could make the save replace any file the user may
// write. The kernel's protected links refuse such links in sticky folders;
// here in every folder that others can write.
bool plantedLink(const struct stat& link, const struct stat& folder)
{
    return (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0 && link.st_uid != ::geteuid();
}

// Finds the file that path names, following symbolic links one at a time
// and checking each before it is followed.
bool resolveTarget(std::string path, Target& t, std::string& error)
{
    for (int depth = 0; depth <= kMaxLinkDepth; ++depth) {
        const std::string folder = folderOf(path);
        t.name = baseOf(path);
        t.path = path;
        if (t.name.empty()) return fail(error, EISDIR);
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return fail(error, errno);
        t.folder.reset(fd);
        struct stat st {};
        if (::fstatat(fd, t.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) return fail(error, errno);
            // A link to nothing would make the save create a file wherever
            // it points.
            if (depth > 0) return refuse(error, "Is a link to no file");
            t.exists = false;
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            t.exists = true;
            t.st = st;
            return true;
        }
        struct stat dir {};
        if (::fstat(fd, &dir) != 0) return fail(error, errno);
        if (plantedLink(st, dir)) return fail(error, EACCES);
        char buf[PATH_MAX];
        const ssize_t n = ::readlinkat(fd, t.name.c_str(), buf, sizeof buf);
        if (n < 0) return fail(error, errno);
        if (static_cast<std::size_t>(n) >= sizeof buf) return fail(error, ENAMETOOLONG);
        const std::string link(buf, static_cast<std::size_t>(n));
        path = link.front() == '/' ? link : folder + "/" + link;
    }
    return fail(error, ELOOP);
}

std::string tempPrefix(const std::string& name)
{
    return "." + name.substr(0, kMaxBaseInTempName) + ".";
}

bool allOf(std::string_view s, int (*pred)(int))
{
    if (s.empty()) return false;
    for (char c : s)
        if (!pred(static_cast<unsigned char>(c))) return false;
    return true;
}

// The process id in the name of a temporary file of a save of this name
// (".NAME.PID-COUNT-TAG.tmp"), or 0 when the entry is not one.
long tempOwnerPid(std::string_view entry, const std::string& prefix)
{
    if (entry.size() <= prefix.size() + kTempEnd.size() || entry.substr(0, prefix.size()) != prefix ||
        entry.substr(entry.size() - kTempEnd.size()) != kTempEnd)
        return 0;
    const std::string_view middle =
        entry.substr(prefix.size(), entry.size() - prefix.size() - kTempEnd.size());
    const std::size_t dash1 = middle.find('-');
    const std::size_t dash2 = dash1 == std::string_view::npos ? dash1 : middle.find('-', dash1 + 1);
    if (dash2 == std::string_view::npos) return 0;
    const std::string_view pid = middle.substr(0, dash1);
    if (pid.size() > 9 || !allOf(pid, [](int c) { return std::isdigit(c); }) ||
        !allOf(middle.substr(dash1 + 1, dash2 - dash1 - 1), [](int c) { return std::isdigit(c); }) ||
        !allOf(middle.substr(dash2 + 1), [](int c) { return std::isxdigit(c); }))
        return 0;
    return std::stol(std::string(pid));
}

bool processAlive(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

// A save killed before its rename leaves its temporary file. The next save
// of the same name removes those of processes that are gone: only regular
// files of the user's, named as this code names them.
void removeStaleTemps(int folderFd, const std::string& name)
{
    const int fd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    const std::string prefix = tempPrefix(name);
    while (const dirent* e = ::readdir(dir)) {
        const long pid = tempOwnerPid(e->d_name, prefix);
        if (pid <= 0 || pid == ::getpid() || processAlive(pid)) continue;
        struct stat st {};
        if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        ::unlinkat(fd, e->d_name, 0);
    }
    ::closedir(dir);
}

// Creates a file that did not exist, named after the target with this
// process's id and a counter, so no two savers ever share it.
int createTempBeside(const Target& target, std::string& temp)
{
    static std::atomic<unsigned> counter{0};
    const std::string prefix = tempPrefix(target.name);
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        const auto tick = static_cast<unsigned long long>(
            std::chrono::steady_clock::now().time_since_epoch().count());
        char tail[64];
        std::snprintf(tail, sizeof tail, "%ld-%u-%llx.tmp", static_cast<long>(::getpid()),
                      counter.fetch_add(1), tick & 0xffffffULL);
        temp = prefix + tail;
        const int fd = ::openat(target.folder.fd(), temp.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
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

// The new file takes over the group and the permission bits of the one it
// replaces (its owner is the user's already): the group first, since a
// change of group clears set-id bits.
bool keepAttributes(int fd, const struct stat& old)
{
    struct stat now {};
    if (::fstat(fd, &now) != 0) return false;
    if (now.st_gid != old.st_gid && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
        // Not allowed to give the file that group: it keeps the user's.
    }
    return ::fchmod(fd, old.st_mode & 07777) == 0;
}

}  // namespace

bool writableFile(const std::string& path, std::string& resolved, std::string& error)
{
    Target target;
    if (!resolveTarget(path, target, error)) return false;
    if (!target.exists) return fail(error, ENOENT);
    if (!mayReplace(target.st, error)) return false;
    resolved = target.path;
    return true;
}

bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string& error,
                         FileIdentity* saved)
{
    Target target;
    if (!resolveTarget(path, target, error)) return false;
    if (target.exists && !mayReplace(target.st, error)) return false;
    removeStaleTemps(target.folder.fd(), target.name);

    std::string temp;
    const int fd = createTempBeside(target, temp);
    if (fd < 0) return fail(error, errno);
    bool ok = (!target.exists || keepAttributes(fd, target.st)) && writeAll(fd, bytes) &&
              ::fsync(fd) == 0;
    int err = errno;
    struct stat written {};
    if (ok && ::fstat(fd, &written) != 0) {
        ok = false;
        err = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    const int dir = target.folder.fd();
    if (ok && ::renameat(dir, temp.c_str(), dir, target.name.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlinkat(dir, temp.c_str(), 0);
        return fail(error, err);
    }
    if (saved) *saved = identityOf(written);
    // Replaced; syncing the folder makes the replacement survive a crash. A
    // file system that cannot sync a folder says EINVAL: nothing more to do.
    if (::fsync(dir) != 0 && errno != EINVAL) return fail(error, errno);
    return true;
}

}  // namespace bexorel
