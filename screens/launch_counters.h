// The launch counters of the start screen ("OPEN_COUNT", "UNIQUE_DAYS_USED", "DAYS_USED",
// "LAST_OPEN") and the date text they keep.
#pragma once

#include <optional>
#include <string>

#include "screens/shell_os.h"

namespace bf {

// Local time as ISO 8601 with seven fractional digits and the local offset, for example
// "2024-01-02T00:00:00.0000000+01:00".
std::string ToStringISO(SystemTime time);
// Reads that text back ("Z", an offset, or no zone meaning local time; the fraction may be
// shorter or absent). Nothing for text that is not such a date.
std::optional<SystemTime> ParseISO(const std::string& text);
// Local midnight of the day holding `time`.
SystemTime LocalMidnight(SystemTime time);
// Whole calendar days from `from` to `to` in local dates (negative when `to` is earlier).
int CalendarDaysBetween(SystemTime from, SystemTime to);

struct LaunchCount {
    bool firstStart = false;  // "OPEN_COUNT" was 0
    int daysSinceLast = 0;    // calendar days since "LAST_OPEN" (0 when unreadable or later)
    bool newDay = false;      // the day counters grew
};

// Counts one start at `now`: "OPEN_COUNT" + 1; on a later day than "LAST_OPEN", 1 more unique
// day and the days between; then "LAST_OPEN" = today's midnight. A "LAST_OPEN" that does not
// read as a date counts as today (logged); one in the future (the clock moved back) adds
// nothing.
LaunchCount UpdateLaunchCounters(SystemTime now);

}  // namespace bf
