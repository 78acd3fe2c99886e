// SPDX-License-Identifier: GPL-3.0-or-later
// Saves replace only plain files of the user's, and clear away what killed
// saves left behind. Everything happens in scratch folders.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "document/file_save.h"

using namespace bexorel;
namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;

std::string contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

void put(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A scratch folder that other users can enter (mkdtemp gives 0700): in
// /tmp, since TMPDIR may name a folder of the user's alone.
class Scratch {
public:
    explicit Scratch(mode_t mode = 0755)
    {
        const fs::path base = fs::is_directory("/tmp") ? fs::path("/tmp") : fs::temp_directory_path();
        std::string name = (base / "bexorel-safe-XXXXXX").string();
        if (!::mkdtemp(name.data())) std::abort();
        dir_ = name;
        ::chmod(dir_.c_str(), mode);
    }
    ~Scratch()
    {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    const fs::path& path() const { return dir_; }
    fs::path operator/(const char* name) const { return dir_ / name; }

private:
    fs::path dir_;
};

// Runs `body` in a child process as the unprivileged user (as setpriv
// --reuid=65534 --regid=65534 --clear-groups does); true when it returns
// true. A child that hangs is killed by its alarm.
bool asNobody(const std::function<bool()>& body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(20);
        const bool dropped = ::setgroups(0, nullptr) == 0 && ::setresgid(kNobody, kNobody, kNobody) == 0 &&
                             ::setresuid(kNobody, kNobody, kNobody) == 0;
        ::_exit(dropped && body() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A save that opened what it should not could wait for ever on a FIFO: the
// alarm ends the test binary instead.
struct Watchdog {
    Watchdog() { ::alarm(60); }
    ~Watchdog() { ::alarm(0); }
};

}  // namespace

TEST(SafeSave, RefusesWhatIsNotAPlainFileOfTheUsers)
{
    Watchdog watchdog;
    const bool root = ::geteuid() == 0;
    Scratch dir;
    fs::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0666), 0);
    const bool device = root && ::mknod((dir / "null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
    put(dir / "readonly.bxr", "old\r\n");
    ::chmod((dir / "readonly.bxr").c_str(), 0444);
    fs::create_symlink("fifo", dir / "to-fifo");
    fs::create_symlink("folder", dir / "to-folder");
    fs::create_symlink("null", dir / "to-device");
    fs::create_symlink("readonly.bxr", dir / "to-readonly");
    fs::create_symlink("not-there.bxr", dir / "dangling");
    // Files that are the user's by their owner bits but not to replace: one
    // of another user, one of a group the user is not in (as /etc/shadow is
    // root's but of the group shadow).
    put(dir / "others.bxr", "old\r\n");
    put(dir / "system.bxr", "old\r\n");
    ::chmod((dir / "others.bxr").c_str(), 0666);
    ::chmod((dir / "system.bxr").c_str(), 0640);
    const bool chowned = root && ::chown((dir / "others.bxr").c_str(), kNobody, kNobody) == 0 &&
                         ::chown((dir / "system.bxr").c_str(), 0, kNobody) == 0;
    fs::create_symlink("system.bxr", dir / "to-system");

    struct Case {
        const char* name;
        const char* reason;
        bool runs;
    } cases[] = {
        {"folder", "Is a directory", true},
        {"fifo", "Is a FIFO, not a regular file", true},
        {"null", "Is a device, not a regular file", device},
        {"to-fifo", "Is a FIFO, not a regular file", true},
        {"to-folder", "Is a directory", true},
        {"to-device", "Is a device, not a regular file", device},
        {"readonly.bxr", "Permission denied", true},
        {"to-readonly", "Permission denied", true},
        {"dangling", "Is a link to no file", true},
        {"others.bxr", "Permission denied", chowned},
        {"system.bxr", "Permission denied", chowned},
        {"to-system", "Permission denied", chowned},
    };
    std::set<std::string> before;
    for (const auto& e : fs::directory_iterator(dir.path())) before.insert(e.path().filename());
    for (const Case& c : cases) {
        if (!c.runs) continue;
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(writeFileAtomically(dir / c.name, "new\r\n", error));
        EXPECT_EQ(error, c.reason);
    }
    // Nothing replaced, nothing created, nothing left behind.
    std::set<std::string> after;
    for (const auto& e : fs::directory_iterator(dir.path())) after.insert(e.path().filename());
    EXPECT_EQ(after, before);
    EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
    if (device) {
        EXPECT_TRUE(fs::is_character_file(dir / "null"));
    }
    EXPECT_TRUE(fs::is_empty(dir / "folder"));
    for (const char* file : {"readonly.bxr", "others.bxr", "system.bxr"}) EXPECT_EQ(contents(dir / file), "old\r\n") << file;
    for (const char* link : {"to-fifo", "to-folder", "to-device", "to-readonly", "dangling", "to-system"})
        EXPECT_TRUE(fs::is_symlink(dir / link)) << link;
}

TEST(SafeSave, LinksInFoldersOthersWriteAreFollowedOnlyWhenTheUsersOwn)
{
    // As the kernel's protected links: a link that another user put into a
    // shared folder is not followed, since it may point at any file of the user's.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as two users";
    Watchdog watchdog;
    Scratch shared(01777);
    Scratch mine;
    put(mine / "victim.bxr", "mine\r\n");
    fs::create_symlink(mine / "victim.bxr", shared / "planted.bxr");
    ASSERT_EQ(::lchown((shared / "planted.bxr").c_str(), kNobody, kNobody), 0);
    std::string error;
    EXPECT_FALSE(writeFileAtomically(shared / "planted.bxr", "new\r\n", error));
    EXPECT_EQ(error, "Permission denied");
    EXPECT_EQ(contents(mine / "victim.bxr"), "mine\r\n");
    EXPECT_TRUE(fs::is_symlink(shared / "planted.bxr"));

    // The user's own link there is followed, to the user's own file.
    fs::create_symlink(mine / "victim.bxr", shared / "own.bxr");
    EXPECT_TRUE(writeFileAtomically(shared / "own.bxr", "via own link\r\n", error)) << error;
    EXPECT_EQ(contents(mine / "victim.bxr"), "via own link\r\n");

    // Another user's file in a folder that user may write is not replaced,
    // though the folder's rights would let the rename through.
    Scratch open(0777);
    put(open / "roots.bxr", "root's\r\n");
    ::chmod((open / "roots.bxr").c_str(), 0666);
    EXPECT_TRUE(asNobody([&] {
        std::string why;
        return !writeFileAtomically(open / "roots.bxr", "taken\r\n", why) && why == "Permission denied" &&
               writeFileAtomically(open / "nobodys.bxr", "new\r\n", why);
    }));
    EXPECT_EQ(contents(open / "roots.bxr"), "root's\r\n");
    EXPECT_EQ(contents(open / "nobodys.bxr"), "new\r\n");
}

TEST(SafeSave, AFolderLinkThatAnotherUserPutIntoASharedFolderIsNotFollowed)
{
    // The same rule for every name of the path: another user's link to a
    // folder of the user's would lead the save out of the shared folder.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as two users";
    Watchdog watchdog;
    Scratch sticky(01777), open(0777), mine, mine2, theirs;
    put(mine / "victim.bxr", "mine\r\n");
    fs::create_directory(mine / "sub");
    put(mine / "sub" / "victim.bxr", "mine\r\n");
    // The other user's links, made by that user.
    ASSERT_TRUE(asNobody([&] {
        std::error_code ec;
        fs::create_symlink(mine.path(), sticky / "planted", ec);
        if (!ec) fs::create_symlink(mine.path(), open / "planted", ec);
        if (!ec) fs::create_symlink(".." / mine.path().filename(), open / "relative", ec);
        return !ec;
    }));
    fs::create_symlink(mine.path().parent_path(), open / "up");
    // The user's own link whose text leads through the planted one.
    fs::create_symlink(sticky / "planted", mine2 / "via");
    // In a folder that only its owner writes, that owner's link is followed.
    ASSERT_EQ(::chown(theirs.path().c_str(), kNobody, kNobody), 0);
    fs::create_symlink(mine.path(), theirs / "link");
    ASSERT_EQ(::lchown((theirs / "link").c_str(), kNobody, kNobody), 0);
    fs::create_symlink(mine.path(), sticky / "own");

    const std::string mineName = mine.path().filename().string();
    const fs::path refused[] = {
        sticky / "planted" / "victim.bxr",
        open / "planted" / "victim.bxr",
        sticky / "planted" / "new.bxr",
        sticky / "planted" / "sub" / "victim.bxr",
        open / "up" / open.path().filename() / "planted" / "victim.bxr",
        open / "relative" / "victim.bxr",
        mine2 / "via" / "victim.bxr",
        mine2 / "via" / "sub" / ".." / "victim.bxr",
    };
    for (const fs::path& path : refused) {
        SCOPED_TRACE(path.string());
        std::string error;
        EXPECT_FALSE(writeFileAtomically(path, "new\r\n", error));
        EXPECT_EQ(error, "Permission denied");
    }
    EXPECT_EQ(contents(mine / "victim.bxr"), "mine\r\n");
    EXPECT_EQ(contents(mine / "sub" / "victim.bxr"), "mine\r\n");
    EXPECT_FALSE(fs::exists(mine / "new.bxr"));
    EXPECT_EQ(std::distance(fs::directory_iterator(mine.path()), {}), 2);

    // The user's own link, and a link of the only user who writes its folder.
    struct Followed {
        fs::path path;
        fs::path lands;
    } followed[] = {
        {sticky / "own" / "own.bxr", mine / "own.bxr"},
        {theirs / "link" / "sub" / "theirs.bxr", mine / "sub" / "theirs.bxr"},
        {open / "up" / mineName / "up.bxr", mine / "up.bxr"},
    };
    for (const Followed& f : followed) {
        SCOPED_TRACE(f.path.string());
        std::string error;
        EXPECT_TRUE(writeFileAtomically(f.path, "new\r\n", error)) << error;
        EXPECT_EQ(contents(f.lands), "new\r\n");
    }
}

TEST(SafeSave, NoOtherUserCanOpenTheTemporaryFile)
{
    // A reader that opens the temporary file while others may read it keeps
    // reading what the save writes into it, whatever mode it gets later.
    // The open that creates it is held (a fanotify permission event) while
    // another user tries to read it.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to hold opens and to act as another user";
    Watchdog watchdog;
    Scratch dir;
    struct Case {
        const char* name;
        int oldMode;  // -1: no old file
        mode_t umask;
        unsigned finalMode;
    } cases[] = {
        {"SECRET.BXR", 0600, 022, 0600},
        {"GROUP.BXR", 0640, 022, 0640},
        {"SHARED.BXR", 0644, 077, 0644},
        {"NEW.BXR", -1, 022, 0644},
        {"NEW2.BXR", -1, 0, 0666},
    };
    // Every open in the folder waits for the watcher: the old files are
    // made before it watches, and read after.
    for (const Case& c : cases) {
        if (c.oldMode < 0) continue;
        put(dir / c.name, "old\r\n");
        ASSERT_EQ(::chmod((dir / c.name).c_str(), static_cast<mode_t>(c.oldMode)), 0);
    }
    const int fan = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_LARGEFILE);
    if (fan < 0) GTEST_SKIP() << "fanotify is not available here";
    ASSERT_EQ(::fanotify_mark(fan, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_EVENT_ON_CHILD, AT_FDCWD, dir.path().c_str()),
              0);
    struct Seen {
        bool saved = false;
        std::string error;
        int temporaries = 0, readable = 0;
    };
    std::vector<Seen> seen(std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        Seen& s = seen[i];
        const mode_t umaskBefore = ::umask(c.umask);
        std::atomic<bool> done{false};
        std::thread saver([&] {
            s.saved = writeFileAtomically(dir / c.name, "new\r\n", s.error);
            done = true;
        });
        while (!done) {
            pollfd p{fan, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            alignas(fanotify_event_metadata) char buf[4096];
            ssize_t n = ::read(fan, buf, sizeof buf);
            for (auto* e = reinterpret_cast<fanotify_event_metadata*>(buf); n > 0 && FAN_EVENT_OK(e, n);
                 e = FAN_EVENT_NEXT(e, n)) {
                char name[PATH_MAX] = {};
                const std::string fd = "/proc/self/fd/" + std::to_string(e->fd);
                if (::readlink(fd.c_str(), name, sizeof name - 1) > 0 &&
                    std::string(name).find(".tmp") != std::string::npos) {
                    ++s.temporaries;
                    if (asNobody([&] { return ::access(name, R_OK) == 0; })) ++s.readable;
                }
                const fanotify_response allow{e->fd, FAN_ALLOW};
                EXPECT_EQ(::write(fan, &allow, sizeof allow), static_cast<ssize_t>(sizeof allow));
                ::close(e->fd);
            }
        }
        saver.join();
        ::umask(umaskBefore);
    }
    ::close(fan);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(seen[i].saved) << seen[i].error;
        EXPECT_EQ(seen[i].temporaries, 1);
        EXPECT_EQ(seen[i].readable, 0);
        EXPECT_EQ(contents(dir / c.name), "new\r\n");
        struct stat st {};
        ASSERT_EQ(::stat((dir / c.name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.finalMode);
    }
}

TEST(SafeSave, TemporariesOfKilledSavesAreRemovedByTheNextSave)
{
    Scratch dir;
    // A process that is gone, and one that lives while the save runs.
    const pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    const pid_t alive = ::fork();
    if (alive == 0) {
        ::pause();
        ::_exit(0);
    }
    const auto temp = [&](const char* name, long pid, const char* tail) {
        return "." + std::string(name) + "." + std::to_string(pid) + tail;
    };
    const std::string stale = temp("A.BXR", dead, "-7-1a2b3c.tmp");
    const std::string stale2 = temp("A.BXR", dead, "-0-0.tmp");
    const std::string kept[] = {
        temp("A.BXR", alive, "-7-1a2b3c.tmp"),   // its save may still rename it
        temp("A.BXR", ::getpid(), "-0-ff.tmp"),   // a save of this process
        temp("B.BXR", dead, "-7-1a2b3c.tmp"),    // a temporary of another name
        temp("A.BXR", dead, "-x-1a2b3c.tmp"),    // not a name the save gives
        temp("A.BXR", dead, "-7-1a2b3c.tmp~"),
        "A.BXR." + std::to_string(dead) + "-7-1a.tmp",
    };
    for (const std::string& name : {stale, stale2}) put(dir.path() / name, "half");
    for (const std::string& name : kept) put(dir.path() / name, "half");
    // A folder of the pattern is not a file of a save.
    const std::string folder = temp("A.BXR", dead, "-8-1.tmp");
    fs::create_directory(dir.path() / folder);

    std::string error;
    ASSERT_TRUE(writeFileAtomically(dir / "A.BXR", "new\r\n", error)) << error;
    ::kill(alive, SIGKILL);
    ::waitpid(alive, nullptr, 0);

    EXPECT_FALSE(fs::exists(dir.path() / stale));
    EXPECT_FALSE(fs::exists(dir.path() / stale2));
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(dir.path() / name)) << name;
    EXPECT_TRUE(fs::is_directory(dir.path() / folder));
    EXPECT_EQ(contents(dir / "A.BXR"), "new\r\n");

    // Another user's temporary of a gone process is not the user's to remove.
    if (::geteuid() == 0) {
        put(dir.path() / stale, "half");
        ASSERT_EQ(::chown((dir.path() / stale).c_str(), kNobody, kNobody), 0);
        ASSERT_TRUE(writeFileAtomically(dir / "A.BXR", "again\r\n", error)) << error;
        EXPECT_TRUE(fs::exists(dir.path() / stale));
    }
}

TEST(SafeSave, TheSavedIdentityIsThatOfTheNewFile)
{
    Scratch dir;
    std::string error;
    FileIdentity first, second;
    ASSERT_TRUE(writeFileAtomically(dir / "A.BXR", "one\r\n", error, &first));
    EXPECT_EQ(first, fileIdentity(dir / "A.BXR"));
    EXPECT_EQ(first.size, 5);
    ASSERT_TRUE(writeFileAtomically(dir / "A.BXR", "one\r\n", error, &second));
    EXPECT_EQ(second, fileIdentity(dir / "A.BXR"));
    EXPECT_NE(first, second);  // a new file, though of the same bytes
}
