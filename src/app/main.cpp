// SPDX-License-Identifier: GPL-3.0-or-later
// bexorel: the window program.
#include <QApplication>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "ui/app_setup.h"
#include "widgets/dialogs.h"
#include "ledgerview/ledger_menu.h"
#include "ui/main_window.h"
#include "widgets/print_service.h"
#include "ui/program_dir.h"
#include "ui/window_placement.h"

int main(int argc, char** argv)
{
    using namespace bexorel;
    // Answered before Qt starts, so that they work without a display.
    if (const auto info = commandLineInfo(argc, argv)) return printCommandLineInfo(*info);
    const auto refuse = [](const std::string& error) {
        std::fputs(error.c_str(), stderr);
        return kExitUsage;
    };
    if (const std::vector<std::string> given(argv, argv + argc); !platformAvailable(given))
        if (const std::string error = unknownOptionMessageBeforeQt(given); !error.empty()) return refuse(error);
    QApplication app(argc, argv);
    // Qt has taken its own options out of the arguments by now.
    const QStringList args = QCoreApplication::arguments();
    std::vector<std::string> remaining;
    for (const QString& a : args) remaining.push_back(a.toStdString());
    if (const std::string error = unknownOptionMessage(remaining); !error.empty()) return refuse(error);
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
    // After "--" the next argument is a file name even when it starts with "-".
    const qsizetype fileArg = args.size() > 1 && args.at(1) == "--" ? 2 : 1;
    const QString startFile = fileArg < args.size() ? QFileInfo(args.at(fileArg)).absoluteFilePath() : QString();

    QtDialogs dialogs;
    PrintService printService(dialogs);
    TForm1 form(folders, dialogs, printService);
    centreOnScreen(form);
    form.show();
    // A ledger (*.bxl) named there opens in the ledger window instead.
    if (startFile.endsWith(".bxl", Qt::CaseInsensitive)) form.ledgerMenu().openLedger(startFile);
    else if (!startFile.isEmpty()) form.openInputFile(startFile);
    return app.exec();
}
