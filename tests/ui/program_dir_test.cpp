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
    EXPECT_EQ(chooseProgramDir(root.path(), true, in("user"), {":/demo/BEXOREL.BXR"}),
              QDir(root.path()).absolutePath());
    EXPECT_FALSE(QFileInfo::exists(in("user")));
}

TEST_F(ProgramDirTest, UserFolderIsCreatedWithTheDemoOnFirstStart)
{
    const QString user = in("data/bexorel");
    const QString dir = chooseProgramDir(in("bin"), false, user,
                                         {in("share/bexorel/BEXOREL.BXR"), ":/demo/BEXOREL.BXR"});
    EXPECT_EQ(dir, user);
    const QString demo = QDir(user).filePath("BEXOREL.BXR");
    EXPECT_EQ(contents(demo), contents(":/demo/BEXOREL.BXR"));
    EXPECT_TRUE(contents(demo).startsWith("0.95\r\n"));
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
    chooseProgramDir(in("bin"), false, user, {installed.fileName(), ":/demo/BEXOREL.BXR"});
    EXPECT_EQ(contents(QDir(user).filePath("BEXOREL.BXR")), "installed\r\n");

    // The user deleted it: a later start does not bring it back.
    QFile::remove(QDir(user).filePath("BEXOREL.BXR"));
    chooseProgramDir(in("bin"), false, user, {installed.fileName()});
    EXPECT_FALSE(QFileInfo::exists(QDir(user).filePath("BEXOREL.BXR")));
}

TEST_F(ProgramDirTest, FindFileInDir)
{
    for (const char* name : {"demo.bxr", "Twice.bxr", "TWICE.BXR", "EXACT.BXR"}) {
        QFile f(in(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QDir(root.path()).mkdir("FOLDER.BXR");
    EXPECT_EQ(findFileInDir(root.path(), "EXACT.BXR"), in("EXACT.BXR"));
    EXPECT_EQ(findFileInDir(root.path(), "DEMO.BXR"), in("demo.bxr"));
    EXPECT_EQ(findFileInDir(root.path(), "Twice.bxr"), in("Twice.bxr"));
    EXPECT_EQ(findFileInDir(root.path(), "twice.BXR"), "");  // which one is meant?
    EXPECT_EQ(findFileInDir(root.path(), "FOLDER.BXR"), "");
    EXPECT_EQ(findFileInDir(root.path(), "NONE.BXR"), "");
    EXPECT_EQ(findFileInDir(root.path(), ""), "");
    EXPECT_EQ(findFileInDir(root.path(), in("demo.bxr")), in("demo.bxr"));
}

}  // namespace
}  // namespace bexorel
