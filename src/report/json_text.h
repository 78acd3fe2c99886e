// SPDX-License-Identifier: GPL-3.0-or-later
// The pieces of every JSON document the program writes: numbers that read
// back to the same value, and strings.
#pragma once

#include <string>

namespace bexorel {

// A single written as the shortest decimal that reads back to the same
// single; "null" for infinities and NaNs, which JSON has no numbers for.
std::string jsonNumber(float value);
std::string jsonNumber(double value);

// A JSON string; bytes that are not UTF-8 become U+FFFD.
std::string jsonString(const std::string& text);

}  // namespace bexorel
