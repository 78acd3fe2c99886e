// SPDX-License-Identifier: GPL-3.0-or-later
// bexorel: the window program.
#include <QApplication>
#include <QFileInfo>
#include <QStandardPaths>

#include "ui/app_setup.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"
#include "graph/print_service.h"
#include "ui/program_dir.h"
#include "ui/window_placement.h"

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
    const QString programDir = chooseProgramDir(
        exeDir, !installed && canWriteIn(exeDir),
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
        {installedDemo, ":/demo/BEXOREL.BXR"});

    PrintService printService;
    QtDialogs dialogs;
    TForm1 form(programDir, dialogs, printService);
    centreOnScreen(form);
    form.show();
    return app.exec();
}
