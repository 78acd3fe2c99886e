// SPDX-License-Identifier: GPL-3.0-or-later
// The runner's input file: a named file or standard input.
#pragma once

#include <cstddef>
#include <string>

#include "document/regular_file.h"

namespace bexorel {

// Reads the bytes of the input file `file`, or of standard input for "-".
// A named regular file, pipe or FIFO is
// read; anything else is refused. Standard input is read whatever it is
// (`- < /dev/null` is an empty file) but a directory. Either is refused
// past kMaxInputBytes. False with the reason when it cannot be read
// ("Permission denied", "Is a directory", "Not a regular file", ...).
bool readRunnerInput(const std::string& file, std::string& bytes, std::string& reason);

// How the file is named in messages: "standard input" for "-".
std::string inputName(const std::string& file);

}  // namespace bexorel
