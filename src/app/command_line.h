// SPDX-License-Identifier: GPL-3.0-or-later
// The options of the window program that are answered before any window or
// display exists: --help and --version.
#pragma once

#include <optional>
#include <string>

namespace bexorel {

// The text that --help or --version asks for (the first of them that comes
// before a "--"), or nothing when the arguments ask to open the window.
std::optional<std::string> commandLineInfo(int argc, const char* const* argv);

// Writes that text to standard output; on a failed write or close says so on
// standard error. Returns the exit status: 0, or 1 when the text did not go out.
int printCommandLineInfo(const std::string& text);

extern const char* const kWindowUsage;

}  // namespace bexorel
