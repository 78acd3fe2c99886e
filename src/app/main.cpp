// SPDX-License-Identifier: GPL-3.0-or-later
// bexorel: the window program.
#include <QApplication>
#include <QFileInfo>
#include <QScreen>
#include <QStandardPaths>

#include "ui/app_setup.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"
#include "graph/print_service.h"
#include "ui/program_dir.h"

int main(int argc, char** argv)
{
    using namespace bexorel;
    QApplication app(argc, argv);
    setUpApplication();

    // Beside the program when it is the user's own copy (a build tree, a copy
    // in a home folder); an installed program, whoever may write to its
    // folder, keeps the files in the user's data folder.
    const QString exeDir = QCoreApplication::applicationDirPath();
    const QString installedDemo = exeDir + "/../share/bexorel/BEXOREL.BXR";
    const bool installed = QFileInfo(installedDemo).isFile();
    const FileFolders folders = chooseFileFolders(
        exeDir, installed, canWriteIn(exeDir),
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
        {installedDemo, ":/demo/BEXOREL.BXR"});
    // An input file named on the command line, taken in the directory of the
    // call (the window makes its own folder the current one).
    const QStringList args = QCoreApplication::arguments();
    const QString startFile = args.size() > 1 ? QFileInfo(args.at(1)).absoluteFilePath() : QString();

    PrintService printService;
    QtDialogs dialogs;
    TForm1 form(folders, dialogs, printService);
    // Centred on the desktop when first shown.
    if (const QScreen* screen = form.screen()) {
        QRect frame = form.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        form.move(frame.topLeft());
    }
    form.show();
    if (!startFile.isEmpty()) form.openInputFile(startFile);
    return app.exec();
}
