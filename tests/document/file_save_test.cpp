// SPDX-License-Identifier: GPL-3.0-or-later
// Saves that replace a file whole or not at all.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "document/file_save.h"

using namespace bexorel;
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, not an error, so a comparison with the
// expected text fails then too.
std::string contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The process id keeps test runs at the same time out of each other's folders. Anything left under
// the same name is removed first, because the tests count the entries; the caller removes the
// folder at its end.
fs::path freshFolder(const char* name)
{
    const fs::path dir = fs::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Counts what lies directly in the folder, links and subfolders included, but not what is inside
// those. A temporary file left by a save shows up as one entry too many.
long entries(const fs::path& dir) { return std::distance(fs::directory_iterator(dir), {}); }

// Follows symbolic links. The mask drops the file type from st_mode and keeps the permission bits
// with set-user-ID, set-group-ID and sticky.
unsigned modeOf(const fs::path& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
}

// Runs `body` in a child process; true when it exits with status 0.
template <class Body>
bool inChild(Body body)
{
    // The child leaves through _exit, so it neither goes on with the remaining tests nor flushes
    // output buffers copied from the parent. Only the result of the body gets back: a gtest
    // expectation that failed inside it would be recorded in the child alone.
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body() ? 0 : 1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

TEST(SaveAtomically, ReplacesOrLeavesTheOldFile)
{
    const auto dir = std::filesystem::temp_directory_path() / "bexorel-save-test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "A.BXR").string();
    std::string error;
    ASSERT_TRUE(writeFileAtomically(path, "old\r\n", error));
    ASSERT_TRUE(writeFileAtomically(path, "new\r\n", error));
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "new\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);  // no temporary left

    // A folder that cannot be written: the old file survives, the reason is told.
    if (::geteuid() != 0) {
        // Without the write bit no file can be created or renamed in the folder, though A.BXR
        // itself could still be written. The permissions are given back before the folder is
        // removed, which needs them as well.
        std::filesystem::permissions(dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_FALSE(writeFileAtomically(path, "lost\r\n", error));
        EXPECT_FALSE(error.empty());
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    }
    // A save does not create missing folders.
    EXPECT_FALSE(writeFileAtomically((dir / "missing" / "B.BXR").string(), "x", error));
    EXPECT_FALSE(error.empty());
    std::ifstream again(path, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), "new\r\n");
    std::filesystem::remove_all(dir);
}

TEST(SaveAtomically, FailedWriteLeavesTheOldFileAndNoTemporary)
{
    // A file-size limit of one byte makes the write of the new version fail
    // half-way (EFBIG), as a full disk would.
    const fs::path dir = freshFolder("bexorel-save-fail");
    const fs::path path = dir / "A.BXR";
    std::string error;
    ASSERT_TRUE(writeFileAtomically(path, "old\r\n", error));
    // The limit holds for a whole process, and an unprivileged one cannot raise its hard limit
    // again, so it is set in a child. SIGXFSZ is ignored there because by default it ends the
    // process; ignored, it lets the write fail with EFBIG, whose text must be the reason reported.
    // The new version has 5 bytes, so at most its first byte fits.
    EXPECT_TRUE(inChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1, 1};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
        std::string why;
        return !writeFileAtomically(path, "new\r\n", why) && why == std::strerror(EFBIG);
    }));
    EXPECT_EQ(contents(path), "old\r\n");
    EXPECT_EQ(entries(dir), 1);
    fs::remove_all(dir);
}

TEST(SaveAtomically, KeepsThePermissionsOfTheReplacedFile)
{
    const fs::path dir = freshFolder("bexorel-save-mode");
    const fs::path path = dir / "A.BXR";
    std::string error;
    // A file without the owner's write bit is not replaced (see the refusals).
    for (unsigned mode : {0640u, 0755u, 0600u, 0200u, 0660u}) {
        // The trace prints the mode in decimal: 0640 appears as 416.
        SCOPED_TRACE(mode);
        ASSERT_TRUE(writeFileAtomically(path, "old\r\n", error)) << error;
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        ASSERT_TRUE(writeFileAtomically(path, "new\r\n", error)) << error;
        EXPECT_EQ(modeOf(path), mode);
        EXPECT_EQ(contents(path), "new\r\n");
        ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    }
    // A new file: 0666 less the umask, as any program creates one.
    const mode_t saved = ::umask(027);
    ASSERT_TRUE(writeFileAtomically(dir / "NEW.BXR", "x\r\n", error));
    ::umask(saved);
    // 0666 without the bits of 027 is 0640: the group loses its write bit and others lose
    // everything.
    EXPECT_EQ(modeOf(dir / "NEW.BXR"), 0640u);
    fs::remove_all(dir);
}

TEST(SaveAtomically, WritesThroughSymbolicLinks)
{
    const fs::path dir = freshFolder("bexorel-save-link");
    fs::create_directories(dir / "sub");
    std::string error;
    ASSERT_TRUE(writeFileAtomically(dir / "sub" / "REAL.BXR", "old\r\n", error));
    // A relative target counts from the folder of the link, not from the working directory of the
    // process. A save that took it from the latter would look for sub/REAL.BXR in the wrong place.
    fs::create_symlink("sub/REAL.BXR", dir / "REL.BXR");           // relative
    fs::create_symlink(dir / "REL.BXR", dir / "CHAIN.BXR");        // absolute, to a link
    struct Case {
        const char* link;
        fs::path target;
    } cases[] = {
        {"REL.BXR", dir / "sub" / "REAL.BXR"},
        {"CHAIN.BXR", dir / "sub" / "REAL.BXR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        // The text names its link, so the second case cannot pass on what the first one left in
        // REAL.BXR.
        const std::string text = std::string("via ") + c.link + "\r\n";
        ASSERT_TRUE(writeFileAtomically(dir / c.link, text, error)) << error;
        // Renaming the new version onto the link's own name would put a plain file there and leave
        // the target old.
        EXPECT_TRUE(fs::is_symlink(dir / c.link));
        EXPECT_EQ(contents(c.target), text);
    }
    EXPECT_EQ(entries(dir), 3);  // sub and the two links
    EXPECT_EQ(entries(dir / "sub"), 1);

    // Each link names the other, so following them never reaches a file. Creating LOOP1 first
    // works because a symbolic link may name something that does not exist yet.
    fs::create_symlink("LOOP2", dir / "LOOP1");
    fs::create_symlink("LOOP1", dir / "LOOP2");
    EXPECT_FALSE(writeFileAtomically(dir / "LOOP1", "x", error));
    EXPECT_EQ(error, std::strerror(ELOOP));
    EXPECT_TRUE(fs::is_symlink(dir / "LOOP1"));
    fs::remove_all(dir);
}

TEST(SaveAtomically, TwoProcessesSavingAtOnceNeverMixTheirVersions)
{
    // Two versions of different lengths, saved over and over by two
    // processes while this one reads the file back: every read, and the
    // file at the end, is one of the two versions whole.
    const fs::path dir = freshFolder("bexorel-save-race");
    const fs::path path = dir / "RACE.BXR";
    std::string versionA, versionB;
    // Version A has 4290 bytes and version B 1240. If B were written over A in place, the file
    // would hold 1240 bytes of B followed by the last 3050 of A, which equals neither version.
    for (int i = 0; i < 400; ++i) versionA += "1." + std::to_string(i) + " 2.5\r\n";
    for (int i = 0; i < 150; ++i) versionB += "9.9 " + std::to_string(i) + "\r\n";
    std::string error;
    // Saved before the children start, so that the file exists from the first read on; a missing
    // file would read as empty and count as mixed.
    ASSERT_TRUE(writeFileAtomically(path, versionA, error));

    constexpr int kSaves = 300;
    pid_t savers[2];
    for (int s = 0; s < 2; ++s) {
        // Each child leaves inside this loop. If the first one went on, it would fork a saver of
        // its own and then run the checks below.
        savers[s] = ::fork();
        if (savers[s] == 0) {
            const std::string& mine = s == 0 ? versionA : versionB;
            std::string why;
            for (int i = 0; i < kSaves; ++i)
                if (!writeFileAtomically(path, mine, why)) ::_exit(1);
            ::_exit(0);
        }
    }
    int reads = 0, mixed = 0, running = 2;
    int status[2] = {};
    while (running > 0) {
        const std::string now = contents(path);
        ++reads;
        if (now != versionA && now != versionB) ++mixed;
        // WNOHANG makes waitpid return 0 at once while a saver still runs, so the reads continue
        // between the checks. A finished saver is set to 0 and skipped from then on, since waitpid
        // would take 0 to mean any child of the process group.
        for (int s = 0; s < 2; ++s)
            if (savers[s] > 0 && ::waitpid(savers[s], &status[s], WNOHANG) == savers[s]) {
                savers[s] = 0;
                --running;
            }
    }
    // A saver exits with 1 as soon as one of its saves fails, so this also requires that neither
    // process made the other's save fail.
    for (int s : status) EXPECT_TRUE(WIFEXITED(s) && WEXITSTATUS(s) == 0);
    EXPECT_EQ(mixed, 0) << "of " << reads << " reads";
    const std::string last = contents(path);
    EXPECT_TRUE(last == versionA || last == versionB);
    // After 600 saves by two processes only RACE.BXR may remain, with no temporary of either.
    EXPECT_EQ(entries(dir), 1);
    fs::remove_all(dir);
}
