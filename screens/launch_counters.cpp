/*
 * Counts launches and days of use in PlayerPrefs, and writes and reads the date text kept there.
 * UpdateLaunchCounters parses the stored day, takes its distance from today, raises the counters
 * and stores today's midnight for the next start. Distances come from local calendar dates and not
 * from elapsed seconds, so a day of 23 or 25 hours still counts as one.
 */
#include "screens/launch_counters.h"

#include <cctype>
#include <cstdio>
#include <ctime>

#include "base/const.h"
#include "platform/runtime/log.h"
#include "platform/runtime/math.h"
#include "platform/storage/preference_store.h"

namespace bf {
namespace {

using namespace std::chrono;

constexpr int kFirstYear = 2000;
constexpr int kLastYear = 2200;

std::tm LocalTm(SystemTime t) {
    const std::time_t tt = system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    return tm;
}

// Days since 1970-01-01 of a civil date.
long DaysFromCivil(int y, unsigned m, unsigned d) {
    return static_cast<long>(sys_days(year_month_day(year(y), month(m), day(d))).time_since_epoch().count());
}

}  // namespace

std::string ToStringISO(SystemTime time) {
    const std::tm tm = LocalTm(time);
    const auto sinceSecond = time - floor<seconds>(time);
    const long ticks = static_cast<long>(duration_cast<nanoseconds>(sinceSecond).count() / 100);
    // Seconds east of UTC become minutes: -12600 gives -210, printed as "-03:30". The sign is
    // printed apart from the digits, as an offset of -30 minutes has zero hours and could not
    // carry it there.
    const long offset = tm.tm_gmtoff / 60;
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%07ld%c%02ld:%02ld", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ticks, offset < 0 ? '-' : '+', std::labs(offset) / 60,
                  std::labs(offset) % 60);
    return text;
}

std::optional<SystemTime> ParseISO(const std::string& text) {
    int y, mo, d, h, mi, s, used = 0;
    // %n stores how many characters were read, and the full form "2024-01-02T00:00:00" has 19. The
    // widths are only upper limits, so this count is what refuses "2024-1-2T00:00:00".
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s, &used) != 6 || used != 19)
        return std::nullopt;
    // Years a clock of this game can show; the time type spans 1678 to 2262 only, so a year like
    // 2999 or 0001 would overflow the arithmetic below.
    if (y < kFirstYear || y > kLastYear) return std::nullopt;
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60 || !year_month_day(year(y), month(mo), day(d)).ok())
        return std::nullopt;
    size_t i = 19;
    long ticks = 0;
    if (i < text.size() && text[i] == '.') {
        // Brings the fraction to seven digits, units of 100 ns: ".5" gives 5, then six zeros make
        // 5000000, half a second. Digits after the seventh are read but dropped.
        int digits = 0;
        for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i, ++digits)
            if (digits < 7) ticks = ticks * 10 + (text[i] - '0');
        if (digits == 0) return std::nullopt;
        for (; digits < 7; ++digits) ticks *= 10;
    }
    std::optional<long> offsetMinutes;
    if (i < text.size()) {
        if (text[i] == 'Z' && i + 1 == text.size()) {
            offsetMinutes = 0;
        } else if ((text[i] == '+' || text[i] == '-') && text.size() == i + 6 && text[i + 3] == ':') {
            int oh, om;
            if (std::sscanf(text.c_str() + i + 1, "%2d:%2d", &oh, &om) != 2 || oh > 14 || om > 59) return std::nullopt;
            offsetMinutes = (text[i] == '-' ? -1 : 1) * (oh * 60 + om);
        } else {
            return std::nullopt;
        }
    }
    SystemTime result;
    if (offsetMinutes) {
        // The offset is subtracted to reach UTC: 00:00 at +01:00 is 23:00 of the day before. No
        // step here depends on the device's own zone.
        const long secs = (DaysFromCivil(y, mo, d) * 86400L) + h * 3600L + mi * 60L + s - *offsetMinutes * 60L;
        result = SystemTime(seconds(secs));
    } else {
        std::tm tm{};
        tm.tm_year = y - 1900, tm.tm_mon = mo - 1, tm.tm_mday = d, tm.tm_hour = h, tm.tm_min = mi, tm.tm_sec = s;
        // -1 lets mktime find out whether summer time applies on that date; a fixed 0 could shift
        // the result by an hour.
        tm.tm_isdst = -1;
        result = system_clock::from_time_t(std::mktime(&tm));
    }
    return result + duration_cast<system_clock::duration>(nanoseconds(ticks * 100));
}

SystemTime LocalMidnight(SystemTime time) {
    std::tm tm = LocalTm(time);
    tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
    tm.tm_isdst = -1;
    return system_clock::from_time_t(std::mktime(&tm));
}

int CalendarDaysBetween(SystemTime from, SystemTime to) {
    const std::tm a = LocalTm(from), b = LocalTm(to);
    return static_cast<int>(DaysFromCivil(b.tm_year + 1900, b.tm_mon + 1, b.tm_mday) -
                            DaysFromCivil(a.tm_year + 1900, a.tm_mon + 1, a.tm_mday));
}

LaunchCount UpdateLaunchCounters(SystemTime now) {
    LaunchCount count;
    const int opens = PlayerPrefs::GetInt(Const::PREF_OPEN_COUNT, 0);
    count.firstStart = opens == 0;
    // A negative stored count is lifted to 0 before the 1 is added, so -5 becomes 1. firstStart
    // looks at the raw value and is true for exactly 0.
    PlayerPrefs::SetInt(Const::PREF_OPEN_COUNT, SaturatingAdd(std::max(opens, 0), 1));

    const SystemTime today = LocalMidnight(now);
    SystemTime last = today;
    const std::string stored = PlayerPrefs::GetString(Const::PREF_LAST_OPEN_TIME, "");
    if (!stored.empty()) {
        if (auto parsed = ParseISO(stored)) last = *parsed;
        else Log::Warning("LAST_OPEN \"{0}\" is not a date; counting it as today", stored);
    }
    const int days = CalendarDaysBetween(last, today);
    // Last opened on the 2nd and now the 5th: 3 more days used but only 1 more unique day. A
    // missing date leaves last at today, so the very first start adds nothing here.
    if (days > 0) {
        count.daysSinceLast = days;
        count.newDay = true;
        PlayerPrefs::SetInt(Const::PREF_UNIQUE_DAYS_USED,
                            SaturatingAdd(std::max(PlayerPrefs::GetInt(Const::PREF_UNIQUE_DAYS_USED, 0), 0), 1));
        PlayerPrefs::SetInt(Const::PREF_DAYS_USED, SaturatingAdd(std::max(PlayerPrefs::GetInt(Const::PREF_DAYS_USED, 0), 0), days));
    }
    // Stored even when the clock was moved back, so later starts count from the new date.
    PlayerPrefs::SetString(Const::PREF_LAST_OPEN_TIME, ToStringISO(today));
    PlayerPrefs::Save();
    return count;
}

}  // namespace bf
