// SPDX-License-Identifier: GPL-3.0-or-later
// The runner's input file: a named file or standard input.
#pragma once

#include <string>

#include "document/input_file.h"

namespace bexorel {

// Reads the values of the input file `file`, or of standard input for "-",
// by the input file's reading rules. A regular file, a pipe or a FIFO is
// read; anything else is refused. False with the reason when it cannot be
// read ("Permission denied", "Is a directory", "Not a regular file", ...).
bool readRunnerInput(const std::string& file, InputValues& values, std::string& reason);

// How the file is named in messages: "standard input" for "-".
std::string inputName(const std::string& file);

}  // namespace bexorel
