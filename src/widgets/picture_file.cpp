// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/picture_file.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <string>
#include <string_view>

#include "document/file_save.h"
#include "widgets/drawing.h"

namespace bexorel {

// Encodes a picture wholly in memory as PNG or SVG, and writes the bytes to disk as a separate
// step. An encoder that fails gives empty bytes and the writer refuses those, so a failed drawing
// never replaces an earlier file with an empty one.
bool isSvgName(const QString& fileName) { return fileName.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive); }

QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return {};
    return bytes;
}

QByteArray svgBytes(const QSize& size, const QString& title, const std::function<void(QPainter&)>& draw)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setResolution(kPictureDpi);
    svg.setTitle(title);
    QPainter painter;
    if (!painter.begin(&svg)) return {};
    draw(painter);
    // The SVG reaches the buffer when painting ends, so the bytes must not be returned before this
    // call.
    painter.end();
    return bytes;
}

bool writePictureFile(const QString& fileName, const QByteArray& bytes, QString& reason)
{
    if (bytes.isEmpty()) {
        reason = QStringLiteral("the picture could not be drawn");
        return false;
    }
    std::string error;
    if (writeFileAtomically(QFile::encodeName(fileName).toStdString(),
                            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), error))
        return true;
    reason = QString::fromStdString(error);
    return false;
}

QString pictureNotSavedMessage(const QString& fileName, const QString& reason)
{
    return QStringLiteral("The picture could not be saved to %1: %2.")
        .arg(QDir::toNativeSeparators(fileName), reason);
}

}  // namespace bexorel
