// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program keeps its files, and finding a listed name on disk.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "ui/program_dir.h"

namespace bexorel {
namespace {

// Runs chooseFileFolders and findFileInDir against a temporary folder and checks both the answers
// and what is left on disk. The folder choice takes the program's path, an installed flag, a
// writable flag, the user's folder and a list of demo files to copy from. Each test gets its own
// root, and in() builds paths below it without creating anything. contents() gives a marker for a
// file that cannot be opened, so that a missing file differs from an empty one.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class ProgramDirTest : public ::testing::Test {
protected:
    QString in(const QString& name) const { return QDir(root.path()).filePath(name); }
    QTemporaryDir root;
};

TEST_F(ProgramDirTest, WritableProgramFolderIsUsed)
{
    EXPECT_TRUE(canWriteIn(root.path()));
    EXPECT_FALSE(canWriteIn(in("missing")));
    const FileFolders f =
        chooseFileFolders(root.path(), false, true, in("user"), {":/demo/BEXOREL.BXR"});
    EXPECT_EQ(f.programDir, QDir(root.path()).absolutePath());
    EXPECT_EQ(f.saveDir, QDir(root.path()).absolutePath());
    EXPECT_EQ(f.listed(), QStringList{QDir(root.path()).absolutePath()});
    // When the program's own folder can be used, the user's folder is not even created.
    EXPECT_FALSE(QFileInfo::exists(in("user")));
}

TEST_F(ProgramDirTest, UnwritableProgramFolderKeepsItsFilesListed)
{
    // With its own demo file: the user's folder gets none that would hide it.
    QDir(root.path()).mkpath("bin");
    // The name is in lower case on purpose: it must count as the demo BEXOREL.BXR, or the user's
    // folder would get a second copy.
    QFile own(in("bin/bexorel.bxr"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.close();
    const FileFolders f =
        chooseFileFolders(in("bin"), false, false, in("user"), {":/demo/BEXOREL.BXR"});
    EXPECT_EQ(f.programDir, in("bin"));
    EXPECT_EQ(f.saveDir, in("user"));
    EXPECT_EQ(f.listed(), (QStringList{in("user"), in("bin")}));
    EXPECT_TRUE(QFileInfo(in("user")).isDir());
    EXPECT_FALSE(QFileInfo::exists(in("user/BEXOREL.BXR")));

    // Without one, the demo is copied for the user.
    const FileFolders g =
        chooseFileFolders(in("empty"), false, false, in("user2"), {":/demo/BEXOREL.BXR"});
    // in("empty") was never created, yet it stays the program folder.
    EXPECT_EQ(g.programDir, in("empty"));
    EXPECT_EQ(contents(in("user2/BEXOREL.BXR")), contents(":/demo/BEXOREL.BXR"));
}

TEST_F(ProgramDirTest, InstalledProgramKeepsItsFilesInTheUserFolder)
{
    const QString user = in("data/bexorel");
    // Whether its folder can be written does not matter.
    for (bool writable : {false, true}) {
        // Both passes share one user folder, so the second finds it already made. The first demo
        // in the list does not exist here, which leaves the built-in one.
        const FileFolders f = chooseFileFolders(
            in("bin"), true, writable, user, {in("share/bexorel/BEXOREL.BXR"), ":/demo/BEXOREL.BXR"});
        EXPECT_EQ(f.programDir, user);
        EXPECT_EQ(f.saveDir, user);
        EXPECT_EQ(f.listed(), QStringList{user});
    }
    const QString demo = QDir(user).filePath("BEXOREL.BXR");
    EXPECT_EQ(contents(demo), contents(":/demo/BEXOREL.BXR"));
    EXPECT_TRUE(contents(demo).startsWith("0.95\r\n"));
    // A file copied out of Qt's resources can end up read-only, and the user has to be able to
    // save over the demo.
    EXPECT_TRUE(QFileInfo(demo).isWritable());
}

TEST_F(ProgramDirTest, InstalledDemoComesFirstAndOnlyOnce)
{
    QDir(root.path()).mkpath("share/bexorel");
    QFile installed(in("share/bexorel/BEXOREL.BXR"));
    ASSERT_TRUE(installed.open(QIODevice::WriteOnly));
    installed.write("installed\r\n");
    installed.close();
    const QString user = in("user");
    chooseFileFolders(in("bin"), true, false, user, {installed.fileName(), ":/demo/BEXOREL.BXR"});
    EXPECT_EQ(contents(QDir(user).filePath("BEXOREL.BXR")), "installed\r\n");

    // The user deleted it: a later start does not bring it back.
    QFile::remove(QDir(user).filePath("BEXOREL.BXR"));
    // The installed demo is still on disk, so it is the existing user folder, not a missing
    // source, that prevents the copy.
    chooseFileFolders(in("bin"), true, false, user, {installed.fileName()});
    EXPECT_FALSE(QFileInfo::exists(QDir(user).filePath("BEXOREL.BXR")));
}

TEST_F(ProgramDirTest, FindFileInDir)
{
    // Two of the names differ in case alone, so this test needs a file system that tells them
    // apart.
    for (const char* name : {"demo.bxr", "Twice.bxr", "TWICE.BXR", "EXACT.BXR"}) {
        QFile f(in(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QDir(root.path()).mkdir("FOLDER.BXR");
    // A link whose target does not exist: listed in the folder, but no file to open.
    ASSERT_TRUE(QFile::link(in("nowhere"), in("link.bxr")));
    EXPECT_EQ(findFileInDir(root.path(), "EXACT.BXR"), in("EXACT.BXR"));
    EXPECT_EQ(findFileInDir(root.path(), "DEMO.BXR"), in("demo.bxr"));
    // An exact match wins even though TWICE.BXR comes first in name order.
    EXPECT_EQ(findFileInDir(root.path(), "Twice.bxr"), in("Twice.bxr"));
    // Of two spellings, one: the first in name order, the same every time.
    EXPECT_EQ(findFileInDir(root.path(), "twice.BXR"), in("TWICE.BXR"));
    EXPECT_EQ(findFileInDir(root.path(), "FOLDER.BXR"), "");
    EXPECT_EQ(findFileInDir(root.path(), "folder.bxr"), "");
    EXPECT_EQ(findFileInDir(root.path(), "NONE.BXR"), "");
    EXPECT_EQ(findFileInDir(root.path(), "LINK.BXR"), "");
    EXPECT_EQ(findFileInDir(root.path(), "link.bxr"), "");
    EXPECT_EQ(findFileInDir(root.path(), ""), "");
    // A full path is accepted as it stands, although a folder is passed too.
    EXPECT_EQ(findFileInDir(root.path(), in("demo.bxr")), in("demo.bxr"));
}

}  // namespace
}  // namespace bexorel
