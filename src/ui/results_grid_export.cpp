// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/results_grid_export.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QStandardPaths>

#include "document/file_save.h"
#include "engine/analysis.h"
#include "report/results_export.h"
#include "widgets/dialogs.h"

namespace bexorel {
namespace {

// The folder of the last export in this session.
QString& lastFolder()
{
    static QString folder;
    return folder;
}

// Where the next export starts: the folder of the last one, else the
// user's documents.
QString exportFolder()
{
    if (!lastFolder().isEmpty() && QFileInfo(lastFolder()).isDir()) return lastFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

}  // namespace

void exportStoredVariants(QWidget* parent, Dialogs& dialogs, const Engine& engine, const RunRecord& run)
{
    // The table is the run's while one goes.
    if (engine.state().running.load()) return;
    const QString base = QFileInfo(QString::fromStdString(run.inputFile)).completeBaseName();
    const QString path =
        dialogs.exportFileName(parent, exportFolder(), (base.isEmpty() ? QString("Results") : base) + ".csv");
    if (path.isEmpty()) return;
    lastFolder() = QFileInfo(path).absolutePath();

    const std::string csv = exportCsv(engine.table(), run, engine.stats(), localTime(run.startedAt));
    // Saved as input files are: only a plain file of the user's is replaced.
    std::string error;
    if (!writeFileAtomically(QFile::encodeName(path).toStdString(), csv, error)) {
        dialogs.warning(parent, QString("The results could not be written to %1: %2")
                                    .arg(QDir::toNativeSeparators(path), QString::fromStdString(error)));
    }
}

}  // namespace bexorel
