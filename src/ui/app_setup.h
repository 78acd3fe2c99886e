// SPDX-License-Identifier: GPL-3.0-or-later
// What the program and its tests set up before the first window.
#pragma once

namespace bexorel {

// The application's name, its resources and the fonts that stand in for
// the design's fonts.
void setUpApplication();

}  // namespace bexorel
