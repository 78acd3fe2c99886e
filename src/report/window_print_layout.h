// SPDX-License-Identifier: GPL-3.0-or-later
// The layout of the main window's print-out in printer pixels. Plain C++.
#pragma once

namespace bexorel {

struct WindowPrintLayout {
    int k = 0;           // whole enlargement; 0 when the window is wider than the page
    int W = 0, H = 0;    // size of the picture on paper
    int left = 0, top = 0;
    int frameWidth = 0;
};

// PW is the printable width and dpiY the vertical resolution of the printer;
// CW x CH the client area of the window. A window wider than the page is
// shrunk to the printable width, keeping its proportions, with the frame of
// k = 1.
WindowPrintLayout windowPrintLayout(int PW, int dpiY, int CW, int CH);

// The same on a page of printable height PH: a picture that would reach
// below the page (landscape) takes the largest whole enlargement that ends on
// it, or is shrunk to the height left below the top margin.
WindowPrintLayout windowPrintLayout(int PW, int PH, int dpiY, int CW, int CH);

}  // namespace bexorel
