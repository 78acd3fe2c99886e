// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/date_text.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace bexorel {

namespace {

// Turns a moment into date text by plain arithmetic, without the locale. The C library is asked
// for the zone's offset once, in localTime; the offset then travels with the moment, and both
// formatters add it through fieldsOf and print it with offsetText.
struct Fields {
    int year, month, day, hour, minute, second;
};

Fields fieldsOf(const ZonedTime& t)
{
    using namespace std::chrono;
    const std::int64_t local = t.seconds + t.utcOffset;
    std::int64_t days = local / 86400;
    std::int64_t rest = local % 86400;
    // Division truncates towards zero, so moments before 1970 leave a negative rest. Local second
    // -1 gives day 0 and rest -1, corrected to day -1 and 86399: 1969-12-31 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    const year_month_day date{sys_days{std::chrono::days{days}}};
    return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day())), static_cast<int>(rest / 3600),
            static_cast<int>(rest / 60 % 60), static_cast<int>(rest % 60)};
}

// "+01:00", "-03:30".
std::string offsetText(int offset)
{
    const char sign = offset < 0 ? '-' : '+';
    // The sign is taken off first so that both parts come out positive: -12600 gives 210 minutes,
    // "-03:30".
    const int minutes = (offset < 0 ? -offset : offset) / 60;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%c%02d:%02d", sign, minutes / 60 % 100, minutes % 60);
    return buf;
}

}  // namespace

ZonedTime localTime(std::int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    // When the conversion fails the moment is kept and shown as UTC.
    if (!localtime_r(&t, &tm)) return {seconds, 0};
    return {seconds, static_cast<int>(tm.tm_gmtoff)};
}

ZonedTime localTimeNow() { return localTime(static_cast<std::int64_t>(std::time(nullptr))); }

std::string isoDateTime(const ZonedTime& t)
{
    const Fields f = fieldsOf(t);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", f.year, f.month, f.day, f.hour, f.minute,
                  f.second);
    return buf + offsetText(t.utcOffset);
}

std::string printedDateTime(const ZonedTime& t)
{
    const Fields f = fieldsOf(t);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d UTC", f.year, f.month, f.day, f.hour, f.minute);
    return t.utcOffset == 0 ? std::string(buf) : buf + offsetText(t.utcOffset);
}

}  // namespace bexorel
