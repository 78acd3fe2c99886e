// SPDX-License-Identifier: GPL-3.0-or-later
// Files are opened for reading without waiting, and read only when regular.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "document/input_file.h"
#include "document/regular_file.h"

using namespace bexorel;
namespace fs = std::filesystem;

namespace {

// An open that waits (a FIFO without a writer, a device) ends the test
// binary by the alarm, instead of hanging it.
struct Watchdog {
    Watchdog() { ::alarm(30); }
    ~Watchdog() { ::alarm(0); }
};

fs::path scratch()
{
    std::string name = (fs::temp_directory_path() / "bexorel-read-XXXXXX").string();
    if (!::mkdtemp(name.data())) std::abort();
    return name;
}

}  // namespace

TEST(RegularFile, OnlyRegularFilesAreOpenedAndNoneMakesTheReaderWait)
{
    Watchdog watchdog;
    const fs::path dir = scratch();
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_symlink("fifo", dir / "to-fifo");
    fs::create_symlink("/dev/zero", dir / "zero");  // endless, and a device
    fs::create_directory(dir / "folder");
    struct Case {
        const char* name;
        const char* reason;
        bool notRegular;
    } cases[] = {
        {"fifo", kNotRegularFile, true},
        {"to-fifo", kNotRegularFile, true},
        {"zero", kNotRegularFile, true},
        {"folder", "Is a directory", true},
        {"missing", "No such file or directory", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RegularFile file((dir / c.name).string());
        EXPECT_FALSE(file.isOpen());
        EXPECT_EQ(file.reason(), c.reason);
        EXPECT_EQ(file.notRegular(), c.notRegular);
        std::string bytes, reason;
        EXPECT_FALSE(readRegularFile((dir / c.name).string(), 100, bytes, reason));
        EXPECT_EQ(reason, c.reason);
        // The input reader takes them as empty files, as before.
        InputValues values;
        values.fund = 7;
        std::string why;
        EXPECT_EQ(readInputFile((dir / c.name).string(), values, &why), c.notRegular);
        EXPECT_EQ(why, c.reason);
        EXPECT_EQ(values.fund, 0);
    }
    fs::remove_all(dir);
}

TEST(RegularFile, ReadsABoundedStartAndTellsTheFilesIdentity)
{
    const fs::path dir = scratch();
    const fs::path path = dir / "A.BXR";
    std::ofstream(path, std::ios::binary) << "0.9\r\n10\r\n1\r\n100\r\n2 3\r\n";
    std::string bytes, reason;
    FileIdentity id;
    ASSERT_TRUE(readRegularFile(path.string(), 5, bytes, reason, &id));
    EXPECT_EQ(bytes, "0.9\r\n");
    EXPECT_EQ(id.size, 22);  // the size says that there is more
    EXPECT_EQ(id, fileIdentity(path.string()));
    ASSERT_TRUE(readRegularFile(path.string(), 1000, bytes, reason));
    EXPECT_EQ(bytes.size(), 22u);

    InputValues values;
    FileIdentity read;
    std::string why = "stale";
    ASSERT_TRUE(readInputFile(path.string(), values, &why, &read));
    EXPECT_TRUE(why.empty());
    EXPECT_EQ(values.events.size(), 1u);
    EXPECT_EQ(read, id);

    // Another version: other bytes in the same file, or another file by the same name.
    std::ofstream(path, std::ios::binary | std::ios::app) << "4 5\r\n";
    EXPECT_NE(fileIdentity(path.string()), id);
    const FileIdentity appended = fileIdentity(path.string());
    fs::rename(path, dir / "old");
    std::ofstream(path, std::ios::binary) << "0.9\r\n10\r\n1\r\n100\r\n2 3\r\n4 5\r\n";
    EXPECT_NE(fileIdentity(path.string()), appended);
    fs::remove(path);
    EXPECT_FALSE(fileIdentity(path.string()).known);
    fs::remove_all(dir);
}
