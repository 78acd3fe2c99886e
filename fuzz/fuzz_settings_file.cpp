// SPDX-License-Identifier: GPL-3.0-or-later
// The settings-file reader and the name helpers on any bytes: no crash or
// sanitizer report, the line is the data's start without line ends and within
// 255 characters, what is written at exit reads back, and an upper-cased name
// keeps its length and holds no lower-case ASCII letter.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "document/settings_file.h"

using namespace bexorel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const std::string line = settingsLine(bytes);
    if (line.size() > 255 || bytes.substr(0, line.size()) != line) std::abort();
    if (line.find_first_of("\r\n") != std::string::npos) std::abort();
    if (settingsLine(settingsBytes(line)) != line) std::abort();

    // Upper-cased names keep their length and hold no lower-case ASCII.
    const std::string name = upperAscii(bytes);
    if (name.size() != bytes.size()) std::abort();
    if (name.find_first_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos) std::abort();
    if (upperAscii(name) != name) std::abort();
    return 0;
}
