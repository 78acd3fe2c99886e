// SPDX-License-Identifier: GPL-3.0-or-later
// What the windows' pictures and print-outs are drawn with: the screen's
// resolution of a picture, its image, and faces by their size in points.
#pragma once

#include <QFont>
#include <QImage>
#include <QString>

class QSize;

namespace bexorel {

// The pixels of a picture or a chart drawn on the screen: 96 per inch, so
// that text in points keeps its size in pixels in a saved picture too.
inline constexpr int kPictureDpi = 96;

// An RGB image of that size at 96 dots per inch (3780 per metre), not filled.
QImage screenImage(const QSize& size);

// The face of that family at that many points.
QFont pointFont(const QString& family, int points);

}  // namespace bexorel
