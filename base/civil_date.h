// A calendar date without a time or a zone: the player's local day, as the daily challenge and
// its streak count days. Written "2024-05-01" in the profile.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bf {

struct CivilDate {
    int year = 1970;
    int month = 1;  // 1 … 12
    int day = 1;    // 1 … DaysInMonth

    // Days since 1970-01-01 (negative before), and back.
    std::int64_t DayNumber() const;
    static CivilDate FromDayNumber(std::int64_t days);
    // The local date (the device's time zone) of a moment.
    static CivilDate LocalOf(std::chrono::system_clock::time_point at);

    CivilDate AddDays(std::int64_t days) const { return FromDayNumber(DayNumber() + days); }
    // 0 Monday … 6 Sunday.
    int Weekday() const;
    static int DaysInMonth(int year, int month);
    // The first day of the month `months` months after this one's (negative: before).
    CivilDate FirstOfMonth(int months = 0) const;

    // "YYYY-MM-DD".
    std::string Text() const;
    // Exactly "YYYY-MM-DD" naming a real day (years 1 … 9999); nothing otherwise.
    static std::optional<CivilDate> Parse(std::string_view text);

    friend bool operator==(const CivilDate&, const CivilDate&) = default;
    friend auto operator<=>(const CivilDate& a, const CivilDate& b) { return a.DayNumber() <=> b.DayNumber(); }
};

}  // namespace bf
