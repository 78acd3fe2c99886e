// SPDX-License-Identifier: GPL-3.0-or-later
// The input-file reader on any bytes: no crash or sanitizer report, at most 12
// events of finite values and clean names, the file reader agrees with the string reader, and
// loading what was saved from loaded texts gives the same texts again (for
// values not at the very edge of the float range).
#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "document/input_file.h"

using namespace bexorel;

namespace {

bool same(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool same(const InputValues& a, const InputValues& b)
{
    if (!same(a.confidence, b.confidence) || !same(a.fund, b.fund) ||
        !same(a.minStake, b.minStake) || !same(a.target, b.target) ||
        a.events.size() != b.events.size() || a.names != b.names)
        return false;
    for (std::size_t i = 0; i < a.events.size(); ++i)
        if (!same(a.events[i].first, b.events[i].first) ||
            !same(a.events[i].second, b.events[i].second))
            return false;
    return true;
}

template <class Test>
bool all(const InputValues& v, Test test)
{
    bool ok = test(v.confidence) && test(v.fund) && test(v.minStake) && test(v.target);
    for (const auto& [fair, line] : v.events) ok = ok && test(fair) && test(line);
    return ok;
}

bool finiteValue(float f) { return std::isfinite(f); }

// The bytes as a file in memory, reached by a path that fopen accepts.
std::string memoryFile(std::string_view bytes)
{
    static const int fd = memfd_create("bexorel-fuzz", 0);
    if (fd < 0 || ftruncate(fd, 0) != 0) std::abort();
    if (!bytes.empty() && pwrite(fd, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
        std::abort();
    return "/proc/self/fd/" + std::to_string(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const InputValues values = readInputValues(bytes);
    if (values.events.size() > static_cast<std::size_t>(kMaxEvents)) std::abort();
    if (!all(values, finiteValue)) std::abort();
    // One name for each event, each as the file writes it.
    if (values.names.size() != values.events.size()) std::abort();
    for (const std::string& name : values.names)
        if (cleanEventName(name) != name) std::abort();

    InputValues fromFile;
    if (!readInputFile(memoryFile(bytes), fromFile) || !same(values, fromFile)) std::abort();

    // The loaded texts survive a save and a new load unchanged, and a decimal
    // comma is saved as a point.
    const InputDocument loaded = loadedTexts(values, ".");
    const std::string saved = writeInputFile(loaded);
    if (writeInputFile(loadedTexts(values, ",")) != saved) std::abort();
    const InputDocument reloaded = loadedTexts(readInputValues(saved), ".");
    if (writeInputFile(reloaded) != saved) std::abort();
    return 0;
}
