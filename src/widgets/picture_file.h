// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures that Save Image writes: the bytes of a PNG or an SVG, and
// their writing as the input files are saved.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QImage;
class QPainter;
class QSize;

namespace bexorel {

// True when the name ends in ".svg" (any case): the picture is an SVG.
bool isSvgName(const QString& fileName);

// The image as a PNG file; empty when it cannot be encoded.
QByteArray pngBytes(const QImage& image);

// An SVG of `size` pixels, titled, drawn by `draw` at the pictures' 96
// dots per inch (kPictureDpi); empty when the drawing cannot start.
QByteArray svgBytes(const QSize& size, const QString& title, const std::function<void(QPainter&)>& draw);

// Writes the picture as the input files are saved (writeFileAtomically): the
// file is the old one or the new one, whole, and only a plain file of the
// user's is replaced, never a FIFO, a device or a folder. False with the
// reason when the file cannot be written or there is no picture to write.
bool writePictureFile(const QString& fileName, const QByteArray& bytes, QString& reason);

// The warning of a picture that could not be saved, with the reason.
QString pictureNotSavedMessage(const QString& fileName, const QString& reason);

}  // namespace bexorel
