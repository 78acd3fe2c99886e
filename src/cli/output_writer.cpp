// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/output_writer.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace bexorel {

namespace {

[[noreturn]] void endAsByClosedPipe()
{
    // SIGPIPE was ignored (inherited so): end as its default action would.
    std::signal(SIGPIPE, SIG_DFL);
    std::raise(SIGPIPE);
    ::_exit(128 + SIGPIPE);
}

bool failed(std::string& reason, int err)
{
    if (err == EPIPE) endAsByClosedPipe();
    reason = std::strerror(err);
    return false;
}

}  // namespace

bool writeStandardOutput(std::string_view text, std::string& reason)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return failed(reason, errno);
        }
        done += static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write only at the close.
    if (::close(STDOUT_FILENO) != 0 && errno != EINTR) return failed(reason, errno);
    return true;
}

}  // namespace bexorel
