// SPDX-License-Identifier: GPL-3.0-or-later
// The program's directory: where the input files and the settings file live.
#pragma once

#include <QString>
#include <QStringList>

namespace bexorel {

// The folders of the window's files. The input files of both are listed; a
// name in both loads the copy in saveDir, the one the user saved last.
struct FileFolders {
    QString programDir;  // beside the program: listed, read, the current directory
    QString saveDir;     // where Save starts and Bexorel.ini is written
    // saveDir first, then programDir when it is another folder.
    QStringList listed() const;
};

// True when a file can be created in dir (tried, not guessed from the mode
// bits, so read-only mounts count as read-only).
bool canWriteIn(const QString& dir);

// An installed program keeps every file in the per-user data folder. A copy
// of the program keeps them beside itself; when that folder cannot be
// written, its files are still listed and read there, and saves go to the
// per-user data folder. The data folder is created on first use, with the
// first demo file of demoSources that exists copied into it as BEXOREL.BXR,
// unless the program's folder has a file of that name already.
FileFolders chooseFileFolders(const QString& exeDir, bool installed, bool exeDirWritable,
                              const QString& userDataDir, const QStringList& demoSources);

// The file of that name in dir, any kind but a folder; on a case-sensitive
// file system, when the exact name is missing, an entry that matches it
// letter case aside (of several, the first in byte order). Empty when there
// is none.
QString findFileInDir(const QString& dir, const QString& name);

}  // namespace bexorel
