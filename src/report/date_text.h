// SPDX-License-Identifier: GPL-3.0-or-later
// Dates that read the same in every locale: a four-digit year first, then
// the time with its offset from UTC. Plain C++.
#pragma once

#include <cstdint>
#include <string>

namespace bexorel {

// A moment, seconds since 1970 UTC, and the offset of the local clock then.
struct ZonedTime {
    std::int64_t seconds = 0;
    int utcOffset = 0;  // seconds east of Greenwich
};

// The moment on the local clock (the TZ environment variable or the
// system's zone); now when seconds is left out.
ZonedTime localTime(std::int64_t seconds);
ZonedTime localTimeNow();

// ISO 8601, for files: "2026-12-25T23:41:05+01:00"; UTC is "+00:00".
std::string isoDateTime(const ZonedTime& t);

// For a page: "2026-12-25 23:41 UTC+01:00", and "2026-12-25 22:41 UTC" in UTC.
std::string printedDateTime(const ZonedTime& t);

}  // namespace bexorel
