// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/drawing.h"

#include <QSize>

namespace bexorel {

namespace {
// 96 dots per inch, to the nearest whole dot per metre.
constexpr int kPictureDotsPerMeter = 3780;
}  // namespace

QImage screenImage(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.setDotsPerMeterX(kPictureDotsPerMeter);
    image.setDotsPerMeterY(kPictureDotsPerMeter);
    return image;
}

QFont pointFont(const QString& family, int points)
{
    QFont font(family);
    font.setPointSize(points);
    return font;
}

}  // namespace bexorel
