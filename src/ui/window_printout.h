// SPDX-License-Identifier: GPL-3.0-or-later
// The print-out of the main window: its client area enlarged and framed.
#pragma once

class QImage;
class QPrinter;

namespace bexorel {

// Prints the picture of the client area on one page of the printer: every
// screen pixel becomes a block of k x k printer pixels for the largest whole
// k that fits the printable width, framed in black over the picture's border.
// A picture wider than the page is shrunk to the printable width instead;
// one that would reach below the page takes a smaller factor. False when the
// printer could not start the print-out or failed in it.
bool printWindowImage(QPrinter& printer, const QImage& clientArea);

}  // namespace bexorel
