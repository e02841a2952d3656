/*
 * Converts between calendar dates and a running day count, so that adding days, weekdays and
 * ordering become integer arithmetic. Both conversions start the year on 1 March, which puts the
 * leap day last, and work in eras of 400 years.
 */
#include "base/civil_date.h"

#include <fmt/format.h>

#include <ctime>

namespace bf {

// Howard Hinnant's days-from-civil and civil-from-days, on the proleptic Gregorian calendar.
std::int64_t CivilDate::DayNumber() const {
    const std::int64_t y = year - (month <= 2 ? 1 : 0);
    // The -399 makes the division round down: y = -1 gives era -1 and yoe 399, not era 0 and yoe
    // -1.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // (153 * m + 2) / 5 is the number of days before month m, with March as 0: 31 for April, 61
    // for May.
    const std::int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

CivilDate CivilDate::FromDayNumber(std::int64_t days) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t doe = days - era * 146097;
    // Taking leap days out first keeps a year's last day in that year: doe 1460 gives 1459 / 365 =
    // 3, not 4, then doy 365, mp 11 and so 29 February.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    CivilDate date;
    date.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    date.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    date.year = static_cast<int>(yoe + era * 400 + (date.month <= 2 ? 1 : 0));
    return date;
}

CivilDate CivilDate::LocalOf(std::chrono::system_clock::time_point at) {
    const std::time_t t = std::chrono::system_clock::to_time_t(at);
    std::tm local{};
    localtime_r(&t, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

int CivilDate::Weekday() const {
    // 1970-01-01 was a Thursday (3 counting from Monday).
    const std::int64_t w = (DayNumber() + 3) % 7;
    // The remainder keeps the sign: day -4 gives -1, which becomes 6, a Sunday.
    return static_cast<int>(w < 0 ? w + 7 : w);
}

int CivilDate::DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

CivilDate CivilDate::FirstOfMonth(int months) const {
    const int index = year * 12 + (month - 1) + months;
    // Rounds down for months before year 0: index -1 gives year -1, month 12.
    const int y = index >= 0 ? index / 12 : (index - 11) / 12;
    return {y, index - y * 12 + 1, 1};
}

std::string CivilDate::Text() const { return fmt::format("{:04}-{:02}-{:02}", year, month, day); }

std::optional<CivilDate> CivilDate::Parse(std::string_view text) {
    // The length test comes first, so the fixed positions read below exist.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    auto number = [&](std::size_t from, std::size_t count, int& out) {
        out = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    CivilDate date;
    if (!number(0, 4, date.year) || !number(5, 2, date.month) || !number(8, 2, date.day)) return std::nullopt;
    // DaysInMonth knows leap years: "2024-02-29" passes, "2023-02-29" does not.
    if (date.year < 1 || date.month < 1 || date.month > 12 || date.day < 1 || date.day > DaysInMonth(date.year, date.month))
        return std::nullopt;
    return date;
}

}  // namespace bf
