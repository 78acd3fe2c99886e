// SPDX-License-Identifier: GPL-3.0-or-later
// The options of the window program: --help and --version, answered before
// any window or display exists, and the check for options it does not know.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace bexorel {

// The text that --help or --version asks for (the first of them that comes
// before a "--"), or nothing when the arguments ask to open the window.
std::optional<std::string> commandLineInfo(int argc, const char* const* argv);

// The status of a call with an argument that is no option of the program.
inline constexpr int kExitUsage = 2;

// The message for the first argument before a "--" that looks like an
// option (a "-" and more) once Qt has taken its own (-platform, -style...):
// "bexorel: unknown option ARG" and a hint; empty when there is none.
std::string unknownOptionMessage(const std::vector<std::string>& args);

// The same check for a call that has no display, before Qt (which would end
// the program at once about the display): an argument spelt like one of Qt's
// own options is left to Qt.
std::string unknownOptionMessageBeforeQt(const std::vector<std::string>& args);

// True when Qt has a platform to start on: a display, or a platform named
// by QT_QPA_PLATFORM or -platform.
bool platformAvailable(const std::vector<std::string>& args);

// Writes that text to standard output; on a failed write or close says so on
// standard error. Returns the exit status: 0, or 1 when the text did not go out.
int printCommandLineInfo(const std::string& text);

extern const char* const kWindowUsage;

}  // namespace bexorel
