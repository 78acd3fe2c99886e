// bexorel: the window program.
#include <QApplication>
#include <QScreen>
#include <QStandardPaths>

#include "app_setup.h"
#include "dialogs.h"
#include "main_window.h"
#include "print_service.h"
#include "program_dir.h"

int main(int argc, char** argv)
{
    using namespace bexorel;
    QApplication app(argc, argv);
    setUpApplication();

    const QString exeDir = QCoreApplication::applicationDirPath();
    const QString programDir = chooseProgramDir(
        exeDir, canWriteIn(exeDir), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
        {exeDir + "/../share/bexorel/BEXOREL.BXR", ":/demo/BEXOREL.BXR"});

    PrintService printService;
    QtDialogs dialogs;
    TForm1 form(programDir, dialogs, printService);
    // Centred on the desktop when first shown.
    if (const QScreen* screen = form.screen()) {
        QRect frame = form.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        form.move(frame.topLeft());
    }
    form.show();
    return app.exec();
}
