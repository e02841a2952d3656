// The daily challenge's rules: the calendar date, the date's seed and board, the day's record,
// the streak across midnight and missed days, and the reward paid once.
#include <gtest/gtest.h>

#include "profile/daily_challenge.h"
#include "profile/user.h"
#include "tests/profile/profile_fixture.h"

namespace bf::test {
namespace {

// Checks the calendar arithmetic first, then the daily challenge built on it: seed, board and
// target by date, the day's record, the streak and its reward. Date unwraps the parse result
// without a check, so it is for valid literals only; the list of bad texts calls Parse directly.
// The days under test are passed in as arguments rather than read from the clock.
CivilDate Date(const char* text) { return *CivilDate::Parse(text); }

TEST(CivilDateTest, DayNumbersWeekdaysAndMonthsAgreeWithTheCalendar) {
    EXPECT_EQ(Date("1970-01-01").DayNumber(), 0);
    // 30 years of 365 days plus the 7 leap days of 1972 to 1996 make 10957; the 31 days of January
    // and 29 of February bring it to 11017.
    EXPECT_EQ(Date("2000-03-01").DayNumber(), 11017);
    EXPECT_EQ(CivilDate::FromDayNumber(-1), Date("1969-12-31"));
    EXPECT_EQ(Date("2024-02-28").AddDays(1), Date("2024-02-29"));
    EXPECT_EQ(Date("2023-02-28").AddDays(1), Date("2023-03-01"));
    EXPECT_EQ(Date("2026-12-31").AddDays(1), Date("2027-01-01"));
    // Weekdays count from Monday as 0, so Sunday is 6; the daily target for this date is looked up
    // below at that same index.
    EXPECT_EQ(Date("2027-01-03").Weekday(), 6);  // a Sunday
    EXPECT_EQ(Date("2024-05-01").Weekday(), 2);  // a Wednesday
    EXPECT_EQ(CivilDate::DaysInMonth(1900, 2), 28);
    EXPECT_EQ(CivilDate::DaysInMonth(2000, 2), 29);
    EXPECT_EQ(Date("2027-01-15").FirstOfMonth(-1), Date("2026-12-01"));
    EXPECT_EQ(Date("2026-12-15").FirstOfMonth(1), Date("2027-01-01"));
    EXPECT_EQ(Date("2024-05-01").Text(), "2024-05-01");
    // A text has to be zero-padded, use dashes and name a real day: 2023 has no 29 February, and
    // year 0 is refused.
    for (const char* bad : {"", "2024-5-01", "2024-02-30", "2023-02-29", "2024-13-01", "0000-01-01", "2024-01-0x", "2024/01/01"})
        EXPECT_FALSE(CivilDate::Parse(bad)) << bad;
}

class DailyTest : public ProfileFixture {};

TEST_F(DailyTest, ADateGivesEveryoneTheSameSeedAndBoardAndNoFullLine) {
    const CivilDate day = Date("2027-01-03");
    EXPECT_EQ(DailyChallenge::Seed(day), DailyChallenge::Seed(Date("2027-01-03")));
    EXPECT_NE(DailyChallenge::Seed(day), DailyChallenge::Seed(day.AddDays(1)));
    EXPECT_EQ(DailyChallenge::Target(day), DailyChallenge::Data().targets[6]);
    for (int d = 0; d < 60; ++d) {
        const auto cells = DailyChallenge::Board(day.AddDays(d), 10, 10);
        ASSERT_EQ(cells.size(), 100u);
        int blocks = 0;
        for (int line = 0; line < 10; ++line) {
            int inRow = 0, inColumn = 0;
            for (int i = 0; i < 10; ++i) {
                // Cells lie row by row, so line * 10 + i walks along a row and i * 10 + line down
                // a column; one pass checks both.
                inRow += cells[static_cast<std::size_t>(line * 10 + i)].type != BlockType::None;
                inColumn += cells[static_cast<std::size_t>(i * 10 + line)].type != BlockType::None;
            }
            EXPECT_LE(inRow, 7);
            EXPECT_LE(inColumn, 7);
            // Only the row counts are added up, so that each block is counted once.
            blocks += inRow;
        }
        EXPECT_GE(blocks, 2);
        EXPECT_LE(blocks, DailyChallenge::Data().boardBlocksMax);
        const auto again = DailyChallenge::Board(day.AddDays(d), 10, 10);
        for (std::size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(cells[i].color, again[i].color);
    }
}

TEST_F(DailyTest, ANewDailyGameIsTheDatesOwnAndLeavesItsScoreWithItsDate) {
    LoadFresh();
    UserData& data = User::data();
    const CivilDate day = Date("2027-01-03");
    data.NewDailyGame(10, 10, day);
    EXPECT_EQ(data.game_mode_current, GameMode::Daily);
    GameSave* save = data.DailySaveOf(day);
    ASSERT_TRUE(save);
    EXPECT_EQ(save->seed_piece, DailyChallenge::Seed(day));
    EXPECT_FALSE(data.DailySaveOf(day.AddDays(1)));
    save->score = 700;
    EXPECT_EQ(data.DailyBest(day), 700);  // counting the game still in progress
    // Starting again moves the 700 of the game being replaced into the day's record and counts a
    // second game. The save is looked up again below, since the earlier pointer was to the
    // replaced game.
    data.NewDailyGame(10, 10, day);       // a second try
    EXPECT_EQ(data.FindDailyDay(day)->games, 2);
    EXPECT_EQ(data.FindDailyDay(day)->best, 700);
    data.DailySaveOf(day)->score = 300;
    User::EndGame(false);
    EXPECT_EQ(data.DailyBest(day), 700);
    EXPECT_FALSE(data.DailyDone(day));
    // The other modes keep their own games.
    EXPECT_FALSE(data.HasSave(GameMode::Arcade));
}

TEST_F(DailyTest, TheStreakGrowsDayByDayAndAMissedDayEndsIt) {
    LoadFresh();
    UserData& data = User::data();
    // 20 diamonds a day, 5 more for each day the streak already has, with at most 10 extra: 20,
    // 25, 30, then 30 again.
    const DailyReward reward{20, 5, 10};
    const CivilDate first = Date("2026-12-30");
    EXPECT_EQ(data.CompleteDailyDay(first, reward), 20);
    EXPECT_EQ(data.CompleteDailyDay(first, reward), 0);  // paid once
    EXPECT_EQ(data.CompleteDailyDay(first.AddDays(1), reward), 25);
    EXPECT_EQ(data.CompleteDailyDay(first.AddDays(2), reward), 30);  // across the new year
    EXPECT_EQ(data.CompleteDailyDay(first.AddDays(3), reward), 30);  // the bonus stops at its most
    EXPECT_EQ(data.daily_streak, 4);
    EXPECT_EQ(data.DailyStreakOn(first.AddDays(3)), 4);
    // The last day done is 2027-01-02. On the 3rd the streak can still be continued; by the 4th
    // the 3rd has been missed.
    EXPECT_EQ(data.DailyStreakOn(first.AddDays(4)), 4);  // still alive the next day
    EXPECT_EQ(data.DailyStreakOn(first.AddDays(5)), 0);  // a day missed
    EXPECT_EQ(data.CompleteDailyDay(first.AddDays(5), reward), 20);
    EXPECT_EQ(data.daily_streak, 1);
    EXPECT_EQ(data.daily_streak_best, 4);
    // The clock set back: that day is done and paid, the streak is neither broken nor grown.
    EXPECT_EQ(data.CompleteDailyDay(first.AddDays(-10), reward), 20);
    EXPECT_EQ(data.daily_streak, 1);
    EXPECT_EQ(data.daily_last_done, first.AddDays(5).Text());
}

TEST_F(DailyTest, ADoneDayPaysItsDiamondsOnce) {
    LoadFresh();
    const CivilDate day = Date("2027-01-03");
    const int before = User::data().gems_owned;
    const int paid = User::CompleteDailyDay(day);
    EXPECT_EQ(paid, DailyChallenge::Data().reward.diamonds);
    EXPECT_EQ(User::data().gems_owned, before + paid);
    EXPECT_EQ(User::CompleteDailyDay(day), 0);
    EXPECT_EQ(User::data().gems_owned, before + paid);
    User::Save();
    // The stored text spells out the 20 diamonds paid, so a change to the packaged reward has to
    // be made here too.
    EXPECT_NE(PlayerPrefs::GetString(User::kPrefKey).find(R"("2027-01-03":{"games":0,"best":0,"done":true,"reward":20})"),
              std::string::npos);
}

TEST_F(DailyTest, AnOlderProfileWithoutTheDailyFieldsLoadsUnchanged) {
    std::string older = kNewProfileDocument;
    // Cuts off daily_days and every field stored after it, then closes the object. The save at the
    // end has to write them back with their defaults.
    older.replace(older.find(R"(,"daily_days")"), std::string::npos, "}");
    LoadFrom(older);
    EXPECT_FALSE(User::LastLoad().setAside);
    EXPECT_EQ(User::data().daily_streak, 0);
    EXPECT_TRUE(User::data().daily_days.Empty());
    User::Save();
    EXPECT_EQ(PlayerPrefs::GetString(User::kPrefKey), kNewProfileDocument);
}

}  // namespace
}  // namespace bf::test
