// SPDX-License-Identifier: GPL-3.0-or-later
// "Bexorel.ini", which carries the input file in use from one session to the
// next: a single line holding that file's name.
#pragma once

#include <string>
#include <string_view>

namespace bexorel {

inline constexpr const char* kSettingsFileName = "Bexorel.ini";
inline constexpr const char* kDefaultInputName = "BEXOREL.BXR";

// The name read back: the text before the first CR (or LF), cut to 255
// characters.
std::string settingsLine(std::string_view data);

// What is written on leaving: the file box's text followed by CR LF.
std::string settingsBytes(std::string_view fileBoxText);

// ASCII a-z upper-cased, nothing else changed.
std::string upperAscii(std::string_view text);

}  // namespace bexorel
