// SPDX-License-Identifier: GPL-3.0-or-later
// Standard output written so that a short or failed write is never taken
// for a complete result.
#pragma once

#include <string>
#include <string_view>

namespace bexorel {

// Writes all of `text` to standard output and closes it, checking every
// write and the close. False with the reason (strerror) on failure; a
// reader that has gone away (EPIPE) ends the program quietly, as SIGPIPE
// does, and never returns.
bool writeStandardOutput(std::string_view text, std::string& reason);

}  // namespace bexorel
