// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/file_save.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cctype>
#include <deque>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <mutex>
#include <signal.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace bexorel {

namespace {

constexpr int kMaxLinkDepth = 40;  // links followed in one path, as the kernel allows
constexpr int kNameTries = 100;
constexpr std::size_t kMaxBaseInTempName = 96;
constexpr std::string_view kTempEnd = ".tmp";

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

// Puts the names of a path, in order, before the names still to walk;
// empty names and "." are dropped.
void pushNames(std::deque<std::string>& rest, const std::string& path)
{
    std::deque<std::string> names;
    std::size_t at = 0;
    while (at <= path.size()) {
        std::size_t slash = path.find('/', at);
        if (slash == std::string::npos) slash = path.size();
        std::string name = path.substr(at, slash - at);
        if (!name.empty() && name != ".") names.push_back(std::move(name));
        at = slash + 1;
    }
    rest.insert(rest.begin(), names.begin(), names.end());
}

// A folder to look names up in: entering it is all the walk needs.
int openForLookup(int at, const char* name)
{
    return ::openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The text of the link `name` in the folder `at`, once it is known to be a
// link that may be followed; `links` counts the links followed so far.
bool linkText(int at, const std::string& name, const struct stat& link, int& links, std::string& text,
              std::string& error)
{
    if (++links > kMaxLinkDepth) return fail(error, ELOOP);
    struct stat dir {};
    if (::fstat(at, &dir) != 0) return fail(error, errno);
    if (plantedLink(link, dir)) return fail(error, EACCES);
    char buf[PATH_MAX];
    const ssize_t n = ::readlinkat(at, name.c_str(), buf, sizeof buf);
    if (n < 0) return fail(error, errno);
    if (n == 0) return fail(error, ENOENT);
    if (static_cast<std::size_t>(n) >= sizeof buf) return fail(error, ENAMETOOLONG);
    text.assign(buf, static_cast<std::size_t>(n));
    return true;
}

// Finds the file that path names. The path is walked one name at a time,
// from the root or the current folder, through descriptors; every symbolic
// link on the way, a folder's as much as the file's, is checked before it
// is followed, and its text then takes its place in the rest of the path.
// The folder of the last name is opened for reading: the save creates,
// renames and syncs in it.
bool resolveTarget(const std::string& path, Target& t, std::string& error)
{
    if (path.empty()) return fail(error, ENOENT);
    std::deque<std::string> rest;
    pushNames(rest, path);
    if (rest.empty() || path.back() == '/') return fail(error, EISDIR);
    Folder at;
    at.reset(openForLookup(AT_FDCWD, path.front() == '/' ? "/" : "."));
    if (at.fd() < 0) return fail(error, errno);
    // The path of the folder `at`, every link resolved, for t.path.
    std::string where = path.front() == '/' ? "" : ".";
    int links = 0;
    bool lastFromLink = false;  // the last name is that of a link's text
    for (;;) {
        const std::string name = std::move(rest.front());
        rest.pop_front();
        const bool last = rest.empty();
        struct stat st {};
        if (last) {
            t.name = name;
            t.path = where + "/" + name;
            t.folder.reset(::openat(at.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (t.folder.fd() < 0) return fail(error, errno);
            if (::fstatat(t.folder.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno != ENOENT) return fail(error, errno);
                // A link to nothing would make the save create a file
                // wherever it points.
                if (lastFromLink) return refuse(error, "Is a link to no file");
                t.exists = false;
                return true;
            }
            if (!S_ISLNK(st.st_mode)) {
                t.exists = true;
                t.st = st;
                return true;
            }
        } else {
            const int next = openForLookup(at.fd(), name.c_str());
            if (next >= 0) {
                at.reset(next);
                where += "/" + name;
                continue;
            }
            // Not a folder: a link to follow, or a fault of the path.
            const int err = errno;
            if (err != ENOTDIR && err != ELOOP) return fail(error, err);
            if (::fstatat(at.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return fail(error, errno);
            if (!S_ISLNK(st.st_mode)) return fail(error, ENOTDIR);
        }
        std::string text;
        if (!linkText(at.fd(), name, st, links, text, error)) return false;
        if (text.front() == '/') {
            at.reset(openForLookup(AT_FDCWD, "/"));
            if (at.fd() < 0) return fail(error, errno);
            where.clear();
        }
        pushNames(rest, text);
        if (last) {
            // The file's link names a folder ("/", ".", "dir/").
            if (rest.empty() || text.back() == '/') return fail(error, EISDIR);
            lastFromLink = true;
        }
    }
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
// process's id and a counter, so no two savers ever share it. Only the user
// may open it: a reader who opened it before its mode was set would keep
// reading what is written into it.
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
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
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

// The new file takes over the group of the one it replaces (its owner is
// the user's already), while it still has no access for others.
void keepGroup(int fd, const struct stat& old)
{
    struct stat now {};
    if (::fstat(fd, &now) == 0 && now.st_gid != old.st_gid &&
        ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
        // Not allowed to give the file that group: it keeps the user's.
    }
}

// The process's umask, read without changing it where the system tells it.
mode_t currentUmask()
{
    if (std::FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, f))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(f);
        if (found) return static_cast<mode_t>(mask & 0777);
    }
    // Changed for an instant, to the narrowest mask: a file another thread
    // creates meanwhile gets less access, never more.
    static std::mutex lock;
    const std::lock_guard<std::mutex> hold(lock);
    const mode_t mask = ::umask(0777);
    ::umask(mask);
    return mask;
}

// The mode the file ends with, set once it is written: the permission bits
// of the file it replaces (after its group, since a change of group clears
// set-id bits), or 0666 less the umask for a new file. A file system whose
// files all have one mode (FAT) refuses a change: a new file then keeps the
// mode it was given, which is the one it would have got anyway.
bool finalMode(int fd, const Target& target)
{
    const mode_t mode = target.exists ? (target.st.st_mode & 07777) : (0666 & ~currentUmask());
    struct stat now {};
    if (::fstat(fd, &now) == 0 && (now.st_mode & 07777) == mode) return true;
    return ::fchmod(fd, mode) == 0 || !target.exists;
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

bool mayWriteFile(const std::string& path, std::string& error)
{
    Target target;
    if (!resolveTarget(path, target, error)) return false;
    return !target.exists || mayReplace(target.st, error);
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
    if (target.exists) keepGroup(fd, target.st);
    bool ok = writeAll(fd, bytes) && finalMode(fd, target) && ::fsync(fd) == 0;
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
