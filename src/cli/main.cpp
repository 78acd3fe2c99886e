// SPDX-License-Identifier: GPL-3.0-or-later
// bexorel-cli: the analysis of one input file without a window.
#include <clocale>
#include <string>
#include <vector>

#include "cli/command_line.h"

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    return bexorel::runCommandLine(std::vector<std::string>(argv + 1, argv + argc));
}
