// SPDX-License-Identifier: GPL-3.0-or-later
// The program's directory: where the input files and the settings file live.
#pragma once

#include <QString>
#include <QStringList>

namespace bexorel {

// True when a file can be created in dir (tried, not guessed from the mode
// bits, so read-only mounts count as read-only).
bool canWriteIn(const QString& dir);

// The folder of the program file when it is writable, otherwise the per-user
// data folder, created on first use with the first demo file of demoSources
// that exists copied into it as BEXOREL.BXR.
QString chooseProgramDir(const QString& exeDir, bool exeDirWritable, const QString& userDataDir,
                         const QStringList& demoSources);

// The file of that name in dir; on a case-sensitive file system the only
// entry that matches it letter case aside, when the exact name is missing.
// Empty when there is none.
QString findFileInDir(const QString& dir, const QString& name);

}  // namespace bexorel
