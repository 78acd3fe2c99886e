// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace bexorel {

// commandLineInfo returns this text for --help. The extern declaration in the header gives it
// external linkage, which a const at namespace scope would otherwise lack.
const char* const kWindowUsage =
    "Usage: bexorel [OPTION]... [FILE.bxr]\n"
    "Opens the Bexorel 2 window, which plans stakes on up to twelve independent\n"
    "events so that a fund grows to a target with a chosen confidence.\n"
    "With FILE.bxr the window starts with that input file loaded, as Open loads it.\n"
    "\n"
    "Options:\n"
    "  -h, --help  show this help and exit\n"
    "  --version   show the version and exit\n"
    "  --          end the options: what follows is the file\n"
    "The options of every Qt program (such as -platform NAME) are also taken;\n"
    "any other option is refused with status 2.\n"
    "\n"
    "The input files and Bexorel.ini are kept in $XDG_DATA_HOME/bexorel\n"
    "(~/.local/share/bexorel). The headless runner is bexorel-cli.\n";

// Walks the arguments once and answers the first match, so "--version --help" gives the version.
// It uses nothing of Qt, which lets main call it before QApplication exists.
std::optional<std::string> commandLineInfo(int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // A file called --help can still be opened, as "bexorel -- --help".
        if (arg == "--") break;
        if (arg == "--help" || arg == "-h") return std::string(kWindowUsage);
        if (arg == "--version") return std::string("bexorel ") + BEXOREL_VERSION + "\n";
    }
    return std::nullopt;
}

namespace {

// The options that Qt and its X11 and Wayland platforms take for themselves.
constexpr std::string_view kQtOptions[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin",  "qmljsdebugger", "qwindowgeometry",
    "qwindowicon", "qwindowtitle", "reverse", "session",  "style", "stylesheet", "widgetcount",
    "display", "geometry", "title", "icon", "name", "visual", "nograb", "dograb", "sync"};

// Strips the dashes and any "=value" tail, then wants an exact match: "--style=fusion" is compared
// as "style". The argument must not be empty, since remove_prefix(1) on an empty view is
// undefined; firstUnknownOption passes at least two characters.
bool isQtOption(std::string_view arg)
{
    // Qt takes "--style" as "-style", and "-style=NAME" too.
    arg.remove_prefix(arg.starts_with("--") ? 2 : 1);
    arg = arg.substr(0, arg.find('='));
    for (const std::string_view q : kQtOptions)
        if (arg == q) return true;
    return false;
}

std::string firstUnknownOption(const std::vector<std::string>& args, bool leaveQtOptions)
{
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") break;
        // A lone "-" passes as a plain argument, and so does an option's separate value, such as
        // "offscreen" after "-platform".
        if (arg.size() < 2 || arg[0] != '-') continue;
        if (leaveQtOptions && isQtOption(arg)) continue;
        return "bexorel: unknown option " + arg + "\nTry 'bexorel --help'.\n";
    }
    return {};
}

}  // namespace

std::string unknownOptionMessage(const std::vector<std::string>& args)
{
    return firstUnknownOption(args, false);
}

std::string unknownOptionMessageBeforeQt(const std::vector<std::string>& args)
{
    return firstUnknownOption(args, true);
}

bool platformAvailable(const std::vector<std::string>& args)
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        // A variable that is set but empty counts as missing.
        if (value && *value) return true;
    }
    for (std::size_t i = 1; i < args.size() && args[i] != "--"; ++i)
        if (args[i] == "-platform" || args[i] == "--platform") return true;
    return false;
}

int printCommandLineInfo(const std::string& text)
{
    const auto failure = [] { return errno ? errno : EIO; };
    // Cleared so that a value left by an earlier call is not reported as the cause; failure()
    // falls back to EIO when the failing call sets none.
    errno = 0;
    int error = 0;
    // fputs may leave the text in the buffer, so the flush brings a write error out here. The
    // stream is closed next: nothing may print to stdout after this function.
    if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) error = failure();
    // A full disk may show only at the close.
    if (std::fclose(stdout) != 0 && error == 0) error = failure();
    if (error == 0) return 0;
    std::fprintf(stderr, "bexorel: cannot write the text: %s\n", std::strerror(error));
    return 1;
}

}  // namespace bexorel
