// SPDX-License-Identifier: GPL-3.0-or-later
#include "planview/save_name.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace bexorel {

// Runs a modal save dialog and hands back the chosen path, or an empty string when it is
// cancelled. The default suffix is only added to a name typed without one, so a change of filter
// also has to rewrite the name already in the box, which the handler for filterSelected does.
QString askPictureName(QWidget* parent, const QString& proposed)
{
    // Not the desktop's own dialog: it behaves alike everywhere.
    QFileDialog dialog(parent, QStringLiteral("Save Image"));
    dialog.setObjectName("SaveImageDialog");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("PNG image (*.png)"), QStringLiteral("SVG image (*.svg)")});
    dialog.setDefaultSuffix("png");
    QString dir = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The home folder stands in when no pictures folder is known or it was never created.
    if (dir.isEmpty() || !QDir(dir).exists()) dir = QDir::homePath();
    dialog.setDirectory(dir);
    dialog.selectFile(proposed);
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        const QString suffix = filter.contains("svg") ? "svg" : "png";
        dialog.setDefaultSuffix(suffix);
        const QFileInfo chosen(dialog.selectedFiles().value(0));
        // Only the last suffix is exchanged: "plan.v2.png" becomes "plan.v2.svg".
        if (!chosen.completeBaseName().isEmpty())
            dialog.selectFile(chosen.dir().filePath(chosen.completeBaseName() + "." + suffix));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

}  // namespace bexorel
