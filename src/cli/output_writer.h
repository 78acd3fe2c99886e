// SPDX-License-Identifier: GPL-3.0-or-later
// Standard output written so that a short or failed write is never taken
// for a complete result.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace bexorel {

enum class WriteOutcome { Written, Cut, Failed };

// Writes all of `text` to standard output and closes it, checking every
// write and the close. Failed with the reason (strerror); a reader that has
// gone away (EPIPE) ends the program quietly, as SIGPIPE does, and never
// returns. When `cut` is given it is asked before the text and after each
// stretch of whole lines: once it says yes, the writing ends there (Cut),
// at the end of a line. `written`, when given, gets the bytes written.
WriteOutcome writeStandardOutput(std::string_view text, std::string& reason,
                                 const std::function<bool()>& cut = {}, std::size_t* written = nullptr);

}  // namespace bexorel
