// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/output_writer.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace bexorel {

namespace {

// The lines handed to one write: a pipe's buffer.
constexpr std::size_t kStretch = 64 * 1024;

[[noreturn]] void endAsByClosedPipe()
{
    // SIGPIPE was ignored (inherited so): end as its default action would.
    std::signal(SIGPIPE, SIG_DFL);
    std::raise(SIGPIPE);
    ::_exit(128 + SIGPIPE);
}

WriteOutcome failed(std::string& reason, int err)
{
    if (err == EPIPE) endAsByClosedPipe();
    reason = std::strerror(err);
    return WriteOutcome::Failed;
}

bool writeAll(std::string_view text, int& err)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The end of the stretch that starts at `from`: whole lines up to kStretch
// bytes, or one longer line, or the rest of the text.
std::size_t stretchEnd(std::string_view text, std::size_t from)
{
    const std::size_t limit = std::min(text.size(), from + kStretch);
    if (limit == text.size()) return limit;
    const std::size_t lastEnd = text.rfind('\n', limit - 1);
    if (lastEnd != std::string_view::npos && lastEnd >= from) return lastEnd + 1;
    const std::size_t nextEnd = text.find('\n', limit);
    return nextEnd == std::string_view::npos ? text.size() : nextEnd + 1;
}

}  // namespace

WriteOutcome writeStandardOutput(std::string_view text, std::string& reason, const std::function<bool()>& cut,
                                 std::size_t* written)
{
    std::size_t done = 0;
    int err = 0;
    while (done < text.size()) {
        if (written) *written = done;
        if (cut && cut()) {
            ::close(STDOUT_FILENO);
            return WriteOutcome::Cut;
        }
        const std::size_t end = stretchEnd(text, done);
        if (!writeAll(text.substr(done, end - done), err)) return failed(reason, err);
        done = end;
    }
    if (written) *written = done;
    // Some file systems report a failed write only at the close.
    if (::close(STDOUT_FILENO) != 0 && errno != EINTR) return failed(reason, errno);
    return WriteOutcome::Written;
}

}  // namespace bexorel
