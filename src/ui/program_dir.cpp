// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/program_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "document/settings_file.h"

namespace bexorel {

bool canWriteIn(const QString& dir)
{
    QTemporaryFile probe(QDir(dir).filePath(".bexorel-probe-XXXXXX"));
    return probe.open();
}

QString chooseProgramDir(const QString& exeDir, bool exeDirWritable, const QString& userDataDir,
                         const QStringList& demoSources)
{
    if (exeDirWritable) return QDir(exeDir).absolutePath();
    QDir dir(userDataDir);
    if (!dir.exists() && dir.mkpath(".")) {
        const QString demo = dir.filePath(kDefaultInputName);
        for (const QString& source : demoSources) {
            if (!QFileInfo(source).isFile()) continue;
            if (QFile::copy(source, demo)) {
                // A copy out of the resources is read-only; the user's file is not.
                QFile::setPermissions(demo, QFile::ReadOwner | QFile::WriteOwner |
                                                QFile::ReadGroup | QFile::ReadOther);
                break;
            }
        }
    }
    return dir.absolutePath();
}

QString findFileInDir(const QString& dir, const QString& name)
{
    if (name.isEmpty()) return {};
    const QFileInfo exact(QDir(dir), name);
    if (exact.isFile()) return exact.filePath();
    // Names from the file list are upper-cased; the file may be spelt otherwise.
    if (exact.fileName() != name) return {};  // a name with a directory part
    const std::string wanted = upperAscii(name.toStdString());
    QString found;
    const auto entries = QDir(dir).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        if (upperAscii(entry.fileName().toStdString()) != wanted) continue;
        if (!found.isEmpty()) return {};  // several spellings: none is meant more than another
        found = entry.filePath();
    }
    return found;
}

}  // namespace bexorel
