// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/window_beside.h"

#include <algorithm>
#include <optional>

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

WindowPlace placeBesideAll(const std::vector<ScreenRect>& open, ScreenSize wanted, ScreenSize smallest,
                           const ScreenRect& available)
{
    // The free rectangles worth a look run between the edges of the area
    // and those of the open windows, a gap apart from them.
    std::vector<int> xs{available.x, available.right()}, ys{available.y, available.bottom()};
    for (const ScreenRect& w : open) {
        xs.insert(xs.end(), {w.x - kBesideGap, w.right() + kBesideGap});
        ys.insert(ys.end(), {w.y - kBesideGap, w.bottom() + kBesideGap});
    }
    const auto within = [](int v, int from, int to) { return std::max(from, std::min(v, to)); };
    for (int& x : xs) x = within(x, available.x, available.right());
    for (int& y : ys) y = within(y, available.y, available.bottom());
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());

    std::optional<WindowPlace> best;
    long long bestArea = 0;
    int bestSide = 4;
    for (std::size_t x1 = 0; x1 < xs.size(); ++x1)
        for (std::size_t x2 = x1 + 1; x2 < xs.size(); ++x2)
            for (std::size_t y1 = 0; y1 < ys.size(); ++y1)
                for (std::size_t y2 = y1 + 1; y2 < ys.size(); ++y2) {
                    const ScreenRect free{xs[x1], ys[y1], xs[x2] - xs[x1], ys[y2] - ys[y1]};
                    if (free.width < smallest.width || free.height < smallest.height) continue;
                    bool clear = true;
                    for (const ScreenRect& w : open) clear = clear && overlap(free, w) == 0;
                    if (!clear) continue;
                    const ScreenSize size{std::min(wanted.width, free.width), std::min(wanted.height, free.height)};
                    const long long area = static_cast<long long>(size.width) * size.height;
                    // On a tie right of the main window, else left, below, above.
                    const ScreenRect& main = open.empty() ? available : open.front();
                    const int side = free.x >= main.right()    ? 0
                                     : free.right() <= main.x  ? 1
                                     : free.y >= main.bottom() ? 2
                                                               : 3;
                    if (area < bestArea || (area == bestArea && side >= bestSide)) continue;
                    // Next to the windows: at the free part's edge that touches one.
                    const auto near = [&within](int from, int to, int length, int mainFrom, int mainTo) {
                        if (from >= mainTo) return from;
                        if (to <= mainFrom) return to - length;
                        return within(mainFrom, from, to - length);
                    };
                    const int x = near(free.x, free.right(), size.width, main.x, main.right());
                    const int y = near(free.y, free.bottom(), size.height, main.y, main.bottom());
                    best = WindowPlace{{x, y}, size};
                    bestArea = area;
                    bestSide = side;
                }
    if (best) return *best;
    const ScreenRect main = open.empty() ? ScreenRect{available.x, available.y, 0, 0} : open.front();
    return {placeBeside(main, wanted.width, wanted.height, available), wanted};
}

}  // namespace bexorel
