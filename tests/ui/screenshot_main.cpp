// SPDX-License-Identifier: GPL-3.0-or-later
// ui_screenshot OUT.png [FILE.bxr]: the main window after a run on the demo
// input file (or on FILE.bxr), grabbed offscreen, for looking at the layout.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cstdio>

#include "ui/app_setup.h"
#include "widgets/dialogs.h"
#include "ui/main_window.h"
#include "widgets/print_service.h"

namespace {

struct SilentDialogs : bexorel::QtDialogs {
    void beep() override {}
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bexorel::setUpApplication();
    if (argc < 2) {
        std::fprintf(stderr, "usage: ui_screenshot OUT.png [FILE.bxr]\n");
        return 2;
    }
    // The window works in its own folder: the picture's name is made whole
    // before it, so that a name relative to where the tool started holds.
    const QString out = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    QTemporaryDir dir;
    QFile::copy(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString(":/demo/BEXOREL.BXR"),
                QDir(dir.path()).filePath("BEXOREL.BXR"));
    SilentDialogs dialogs;
    bexorel::PrintService printService(dialogs);
    bexorel::TForm1 form(dir.path(), dialogs, printService);
    form.show();
    QSignalSpy ended(&form, &bexorel::TForm1::runFinished);
    form.StartButtonClick();
    if (form.runInProgress() && !ended.wait(60000)) return 1;
    QApplication::processEvents();
    return form.grab().save(out) ? 0 : 1;
}
