// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/window_print_layout.h"

#include <algorithm>

#include "report/plot_geometry.h"

namespace bexorel {

// Sizes the window's picture for paper by the largest whole enlargement that fits, or shrinks it
// when not even 1 fits. This form passes a page height of 0, which turns the height check off.
WindowPrintLayout windowPrintLayout(int PW, int dpiY, int CW, int CH)
{
    return windowPrintLayout(PW, 0, dpiY, CW, CH);
}

WindowPrintLayout windowPrintLayout(int PW, int PH, int dpiY, int CW, int CH)
{
    WindowPrintLayout layout;
    layout.top = roundPixel(dpiY / 1.27L);
    layout.k = CW > 0 ? PW / CW : 0;
    const int room = PH - layout.top;
    if (PH > 0 && CH > 0 && layout.k * CH > room) {
        // With top 100, PW 3000, PH 2100 and a window of 500 x 400, k falls from 6 (2400 high) to
        // 2000 / 400 = 5.
        layout.k = room > 0 ? room / CH : 0;
        if (layout.k == 0) {
            layout.H = std::max(room, 1);
            // The product is formed in 64 bits because it could overflow an int.
            layout.W = static_cast<int>(static_cast<long long>(CW) * layout.H / CH);
            layout.left = 2 * (PW - layout.W) / 3;
            layout.frameWidth = roundPixel(1.5L);
            return layout;
        }
    }
    if (layout.k > 0) {
        layout.W = layout.k * CW;
        layout.H = layout.k * CH;
    } else if (CW > 0) {
        layout.W = PW;
        layout.H = static_cast<int>(static_cast<long long>(CH) * PW / CW);
    }
    // Two thirds of the spare width go to the left of the picture.
    layout.left = 2 * (PW - layout.W) / 3;
    layout.frameWidth = roundPixel(1.5L * (layout.k > 0 ? layout.k : 1));
    return layout;
}

}  // namespace bexorel
