// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog that names a picture to save, PNG or SVG.
#pragma once

#include <QString>

class QWidget;

namespace bexorel {

// Asks for the file, starting in the pictures folder with the name
// proposed; the suffix follows the type chosen. Empty when cancelled.
QString askPictureName(QWidget* parent, const QString& proposed);

}  // namespace bexorel
