// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file "Bexorel.ini": one line, the name of the current input file.
#pragma once

#include <string>
#include <string_view>

namespace bexorel {

inline constexpr const char* kSettingsFileName = "Bexorel.ini";
inline constexpr const char* kDefaultInputName = "BEXOREL.BXR";

// The first line of the settings data: up to the first CR (or LF), at most
// 255 characters.
std::string settingsLine(std::string_view data);

// The bytes written at exit: the text and CR LF.
std::string settingsBytes(std::string_view fileBoxText);

// ASCII a-z upper-cased, nothing else changed.
std::string upperAscii(std::string_view text);

// The name that Open and Save look up or add: no directory, upper-cased, at
// most 24 characters.
std::string listName(std::string_view path);

}  // namespace bexorel
