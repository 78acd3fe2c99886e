// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/window_beside.h"

#include <algorithm>

namespace bexorel {

namespace {

// The start of a span of the given length moved inside [from, from + room);
// the start of the room when the span is longer.
int clampSpan(int start, int length, int from, int room)
{
    return std::max(from, std::min(start, from + room - length));
}

long long overlap(const ScreenRect& a, const ScreenRect& b)
{
    const long long w = std::min(a.right(), b.right()) - std::max(a.x, b.x);
    const long long h = std::min(a.bottom(), b.bottom()) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

ScreenPoint placeBeside(const ScreenRect& main, int width, int height, const ScreenRect& available)
{
    const ScreenPoint wanted[] = {
        {main.right() + kBesideGap, main.y},       // right
        {main.x - kBesideGap - width, main.y},     // left
        {main.x, main.bottom() + kBesideGap},      // below
        {main.x, main.y - kBesideGap - height},    // above
    };
    ScreenPoint best;
    long long bestCover = -1;
    for (const ScreenPoint& w : wanted) {
        const ScreenPoint p{clampSpan(w.x, width, available.x, available.width),
                            clampSpan(w.y, height, available.y, available.height)};
        const long long cover = overlap({p.x, p.y, width, height}, main);
        if (bestCover < 0 || cover < bestCover) {
            best = p;
            bestCover = cover;
        }
    }
    return best;
}

}  // namespace bexorel
