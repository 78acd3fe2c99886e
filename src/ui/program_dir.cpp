// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/program_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "document/settings_file.h"

namespace bexorel {

QStringList FileFolders::listed() const
{
    QStringList out{saveDir};
    if (QDir(programDir) != QDir(saveDir)) out << programDir;
    return out;
}

bool canWriteIn(const QString& dir)
{
    QTemporaryFile probe(QDir(dir).filePath(".bexorel-probe-XXXXXX"));
    return probe.open();
}

namespace {

// Creates the data folder on first use, with a demo file in it unless the
// program's folder has one.
void prepareDataFolder(const QDir& dir, const QString& exeDir, const QStringList& demoSources)
{
    if (dir.exists() || !dir.mkpath(".")) return;
    if (!findFileInDir(exeDir, kDefaultInputName).isEmpty()) return;
    const QString demo = dir.filePath(kDefaultInputName);
    for (const QString& source : demoSources) {
        if (!QFileInfo(source).isFile()) continue;
        if (QFile::copy(source, demo)) {
            // A copy out of the resources is read-only; the user's file is not.
            QFile::setPermissions(demo, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                            QFile::ReadOther);
            break;
        }
    }
}

}  // namespace

FileFolders chooseFileFolders(const QString& exeDir, bool installed, bool exeDirWritable,
                              const QString& userDataDir, const QStringList& demoSources)
{
    const QString exe = QDir(exeDir).absolutePath();
    if (!installed && exeDirWritable) return {exe, exe};
    const QDir data(userDataDir);
    // An installed program's folder holds programs, not the user's files.
    prepareDataFolder(data, installed ? QString() : exe, demoSources);
    const QString user = data.absolutePath();
    return {installed ? user : exe, user};
}

QString findFileInDir(const QString& dir, const QString& name)
{
    if (name.isEmpty() || dir.isEmpty()) return {};
    const QFileInfo exact(QDir(dir), name);
    if (exact.exists() && !exact.isDir()) return exact.filePath();
    // Names from the file list are upper-cased; the file may be spelt otherwise.
    if (exact.fileName() != name) return {};  // a name with a directory part
    const std::string wanted = upperAscii(name.toStdString());
    const auto entries = QDir(dir).entryInfoList(QDir::Files | QDir::Hidden | QDir::System,
                                                 QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (!entry.exists()) continue;  // a link to nothing
        if (upperAscii(entry.fileName().toStdString()) == wanted) return entry.filePath();
    }
    return {};
}

}  // namespace bexorel
