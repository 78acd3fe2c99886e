// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/settings_file.h"

#include "engine/number_text.h"

namespace bexorel {

// Turns the file box's text into the settings file's bytes and back, and upper-cases names byte by
// byte, whatever the locale.
std::string settingsLine(std::string_view data)
{
    std::size_t end = data.find_first_of("\r\n");
    // Without a line end the whole data is the name; empty data gives an empty name.
    if (end == std::string_view::npos) end = data.size();
    if (end > 255) end = 255;
    return std::string(data.substr(0, end));
}

std::string settingsBytes(std::string_view fileBoxText)
{
    std::string out(fileBoxText);
    out += "\r\n";
    return out;
}

std::string upperAscii(std::string_view text)
{
    std::string out(text);
    for (char& ch : out)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return out;
}

}  // namespace bexorel
