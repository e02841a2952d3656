// The launch counters across days, the reminder times, and the start screen's whole sequence.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <limits>

#include "base/const.h"
#include "platform/services/local_notifications.h"
#include "platform/storage/preference_store.h"
#include "screens/launch_counters.h"
#include "screens/main_controller.h"
#include "tests/screens/shell_fixture.h"
#include "tests/support/test_support.h"

namespace bf::test {
namespace {

// A snapshot of the three stored counters, so that one EXPECT_EQ compares them together. The tests
// fill it by position: {5, 3, 8} is five starts, three unique days and eight days, so the field
// order must stay.
struct Counters {
    int open, unique, days;
    bool operator==(const Counters&) const = default;
};

// Reads the preferences themselves, not what UpdateLaunchCounters returns, so the tests check what
// was stored. A missing key counts as 0, and an empty store reads as {0, 0, 0}.
Counters Read() {
    return {PlayerPrefs::GetInt(Const::PREF_OPEN_COUNT, 0), PlayerPrefs::GetInt(Const::PREF_UNIQUE_DAYS_USED, 0),
            PlayerPrefs::GetInt(Const::PREF_DAYS_USED, 0)};
}

using LaunchCounterTest = ShellTest;

// Each case seeds a last start, runs one update at a fixed local time, then checks the counters
// and the date written back. A later day adds one start, one unique day and the calendar days
// passed: from May 7 to May 10 that is 4 + 1, 2 + 1 and 5 + 3, giving {5, 3, 8}. On the same day
// only the start count moves.
TEST_F(LaunchCounterTest, CountsStartsAndDaysAcrossCalendarDays) {
    BF_SKIP_IN_BROWSER_BUILD("needs a time zone set through TZ");
    struct Case {
        const char* what;
        const char* lastOpen;  // nullptr: never started
        int year, month, day, hour;
        Counters expected;     // from OPEN_COUNT 4, UNIQUE 2, DAYS 5 (or zeros for the first start)
    };
    // The offsets belong to a zone one hour ahead of UTC in winter and two in summer. There 22:00Z
    // on May 8 is local midnight of May 9, one day before May 10, so DAYS goes from 5 to 6.
    const Case cases[] = {
        {"first start", nullptr, 2024, 5, 10, 9, {1, 0, 0}},
        {"the next day", "2024-05-09T00:00:00.0000000+02:00", 2024, 5, 10, 0, {5, 3, 6}},
        {"three days later", "2024-05-07T00:00:00.0000000+02:00", 2024, 5, 10, 23, {5, 3, 8}},
        {"again the same day", "2024-05-10T00:00:00.0000000+02:00", 2024, 5, 10, 23, {5, 2, 5}},
        // 23 hours of clock time from midnight to midnight are still one calendar day.
        {"over the switch to summer time", "2024-03-30T00:00:00.0000000+01:00", 2024, 3, 31, 12, {5, 3, 6}},
        {"written in another zone", "2024-05-08T22:00:00.0000000Z", 2024, 5, 10, 8, {5, 3, 6}},
        {"unreadable text counts as today", "last tuesday", 2024, 5, 10, 8, {5, 2, 5}},
        {"a date after today (clock turned back)", "2024-06-01T00:00:00.0000000+02:00", 2024, 5, 10, 8, {5, 2, 5}},
        // Outside what the time type spans: no date at all, not tens of thousands of days.
        {"a year far ahead", "2999-01-01T00:00:00.0000000+01:00", 2024, 5, 10, 8, {5, 2, 5}},
        {"year one", "0001-01-01T00:00:00.0000000Z", 2024, 5, 10, 8, {5, 2, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case has left its counters and date in the store, and the first-start case
        // depends on finding none.
        PlayerPrefs::DeleteAll();
        if (c.lastOpen) {
            PlayerPrefs::SetInt(Const::PREF_OPEN_COUNT, 4);
            PlayerPrefs::SetInt(Const::PREF_UNIQUE_DAYS_USED, 2);
            PlayerPrefs::SetInt(Const::PREF_DAYS_USED, 5);
            PlayerPrefs::SetString(Const::PREF_LAST_OPEN_TIME, c.lastOpen);
        }
        const LaunchCount count = UpdateLaunchCounters(LocalTime(c.year, c.month, c.day, c.hour));
        EXPECT_EQ(Read(), c.expected);
        EXPECT_EQ(count.firstStart, c.lastOpen == nullptr);
        // Always today's local midnight, readable by the next start.
        const std::string stored = PlayerPrefs::GetString(Const::PREF_LAST_OPEN_TIME);
        // These 19 characters are the date and the time down to the second. The offset is covered
        // by the parse below, which must give back the same instant.
        EXPECT_EQ(stored.substr(0, 19), fmt::format("{:04}-{:02}-{:02}T00:00:00", c.year, c.month, c.day));
        auto parsed = ParseISO(stored);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(*parsed, LocalMidnight(LocalTime(c.year, c.month, c.day, c.hour)));
    }
}

// Two counters start at the int maximum and DAYS one below it, with nine days to add since May 1.
// Plain addition would overflow, which is undefined for a signed int, so all three must stop at
// the maximum.
TEST_F(LaunchCounterTest, CountersAtTheEdgeOfTheirRangeStayThere) {
    PlayerPrefs::SetInt(Const::PREF_OPEN_COUNT, std::numeric_limits<int>::max());
    PlayerPrefs::SetInt(Const::PREF_UNIQUE_DAYS_USED, std::numeric_limits<int>::max());
    PlayerPrefs::SetInt(Const::PREF_DAYS_USED, std::numeric_limits<int>::max() - 1);
    PlayerPrefs::SetString(Const::PREF_LAST_OPEN_TIME, "2024-05-01T00:00:00.0000000+02:00");
    const LaunchCount count = UpdateLaunchCounters(LocalTime(2024, 5, 10, 8));
    EXPECT_FALSE(count.firstStart);
    const int top = std::numeric_limits<int>::max();
    EXPECT_EQ(Read(), (Counters{top, top, top}));
}

TEST_F(LaunchCounterTest, DateTextHasSevenFractionDigitsAndTheLocalOffset) {
    BF_SKIP_IN_BROWSER_BUILD("needs a time zone set through TZ");
    EXPECT_EQ(ToStringISO(LocalTime(2024, 1, 2, 0)), "2024-01-02T00:00:00.0000000+01:00");
    EXPECT_EQ(ToStringISO(LocalTime(2024, 7, 2, 0)), "2024-07-02T00:00:00.0000000+02:00");
    for (const char* bad : {"", "2024-13-01T00:00:00", "2024-02-30T00:00:00", "2024-01-02", "2024-01-02T00:00:00+0100",
                            "2024-01-02T00:00:00.Z", "2024-01-02T00:00:00Zjunk"})
        EXPECT_FALSE(ParseISO(bad)) << bad;
    // One fraction digit reads the same as seven, and the offset is taken into account: 01:00:00.5
    // at +01:00 is 00:00:00.5 in UTC.
    EXPECT_EQ(ParseISO("2024-01-02T01:00:00.5+01:00"), ParseISO("2024-01-02T00:00:00.5000000Z"));
}

TEST_F(LaunchCounterTest, RemindersAreTodayUnlessLessThanThreeHoursAhead) {
    struct Case {
        int nowHour, nowMinute, hour, minute;
        int expectedDay;
    };
    const Case cases[] = {
        {10, 0, 11, 59, 11},  // under 3 hours ahead: tomorrow
        {8, 0, 11, 59, 10},
        {21, 0, 20, 0, 11},   // already past
        {17, 0, 20, 0, 10},   // exactly 3 hours ahead is soon enough
        {17, 1, 20, 0, 11},
    };
    for (const Case& c : cases) {
        now = LocalTime(2024, 5, 10, c.nowHour, c.nowMinute);
        EXPECT_EQ(MainController::GetRemindTime(c.hour, c.minute), LocalTime(2024, 5, c.expectedDay, c.hour, c.minute))
            << c.nowHour << ":" << c.nowMinute << " for " << c.hour << ":" << c.minute;
    }
    // Tomorrow keeps the wall-clock time over a summer-time switch.
    now = LocalTime(2024, 3, 30, 21);
    // Where the clocks go forward that night, adding 24 hours to 20:00 on March 30 would give
    // 21:00 on the 31st, so the date has to move by calendar day.
    EXPECT_EQ(MainController::GetRemindTime(20, 0), LocalTime(2024, 3, 31, 20));
}

TEST_F(LaunchCounterTest, StartScreenCountsOnceThenOpensHomeAndSchedulesBothReminders) {
    BF_SKIP_IN_BROWSER_BUILD("needs a time zone set through TZ");
    // Has to be set before the screen opens, because the stored date and both reminders follow
    // from it: 11:59 is less than three hours off and moves to tomorrow, while 20:00 is ten hours
    // off and stays today.
    now = LocalTime(2024, 5, 10, 10);
    Run(R"({"open": "Main"})");
    Advance(0.5);
    EXPECT_EQ(Screens(), std::vector<std::string>{"Main"});  // the bar is still climbing
    EXPECT_EQ(Read(), (Counters{0, 0, 0}));
    Advance(4);
    EXPECT_EQ(Screens(), std::vector<std::string>{"Home"});
    EXPECT_EQ(Read(), (Counters{1, 0, 0}));
    EXPECT_EQ(PlayerPrefs::GetString(Const::PREF_LAST_OPEN_TIME), "2024-05-10T00:00:00.0000000+02:00");

    const auto& reminders = LocalNotifications::Get().Scheduled();
    ASSERT_EQ(reminders.size(), 2u);
    // The morning reminder comes first in the list although it fires later, on the 11th, so the
    // order is not by fire time.
    EXPECT_EQ(reminders[0].id, Const::NOTI_REPEAT_ID_MORNING);
    EXPECT_EQ(reminders[0].fireTime, LocalTime(2024, 5, 11, 11, 59));
    EXPECT_EQ(reminders[1].id, Const::NOTI_REPEAT_ID_NIGHT);
    EXPECT_EQ(reminders[1].fireTime, LocalTime(2024, 5, 10, 20, 0));
    // The morning one calls for the day's daily challenge, not yet done.
    EXPECT_EQ(reminders[0].text, "Today's daily challenge is waiting. Tap to play!");
    EXPECT_EQ(reminders[1].text, MainController::REMIND_TEXT);
    for (const auto& r : reminders) {
        EXPECT_EQ(r.title, "Brightfold \U0001F48E\U0001F48E\U0001F48E");  // no rich-text tag in a system notification
        EXPECT_EQ(r.repeatInterval, std::chrono::hours(24));
        EXPECT_EQ(r.channel, "general_channel");
        EXPECT_EQ(r.smallIcon, "small_icon");
    }
}

}  // namespace
}  // namespace bf::test
