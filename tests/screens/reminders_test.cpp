// The reminders as the player meets them: the daily ones set at every start, the opening from one,
// and the reminder to finish a game left unfinished.
#include <gtest/gtest.h>

#include "base/const.h"
#include "core/game_links.h"
#include "platform/services/analytics_platform.h"
#include "profile/user.h"
#include "screens/main_controller.h"
#include "services/analytics/analytics_manager.h"
#include "services/notifications/notification_commands.h"
#include "services/notifications/notify_on_app_focus.h"
#include "tests/screens/shell_fixture.h"

namespace bf::test {
namespace {

// Moves the clock by hand, delivers what has come due and checks the schedule, the tray and the
// logged analytics events. StartApp runs the real start sequence, which sets the daily reminders;
// a test then changes `now` and calls Deliver, since reminders do not fire by themselves here.
// Focus changes sent by script stand for leaving the game and coming back. The notification
// service and the analytics state are global, so setup and teardown bracket each test.
class RemindersTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        AnalyticsManager::ServiceReady = true;
    }
    // The flag is static and would otherwise stay set for tests that expect analytics not to be
    // ready.
    void TearDown() override {
        AnalyticsManager::ServiceReady = false;
        ShellTest::TearDown();
    }
    void StartApp() {
        Run(R"({"open": "Main"})");
        Advance(5);
        ASSERT_EQ(Screens(), std::vector<std::string>{"Home"});
    }
    // Null when no reminder with this id is waiting. The result points into the service's list, so
    // look it up again after anything that changes the schedule.
    const LocalNotification* Scheduled(int id) {
        for (const auto& n : LocalNotifications::Get().Scheduled())
            if (n.id == id) return &n;
        return nullptr;
    }
    std::vector<Json> Events(const std::string& name) {
        std::vector<Json> found;
        // The empty defaults let records without a kind or name be passed over instead of
        // throwing.
        for (const auto& r : AnalyticsPlatform::Instance().Recent())
            if (r.value("kind", "") == "event" && r.value("name", "") == name) found.push_back(r);
        return found;
    }
    LocalNotifications& service = LocalNotifications::Get();
};

TEST_F(RemindersTest, StartingTwiceInADayLeavesOneMorningAndOneEveningReminderAndClearsTheTray) {
    // At 7:00 both reminders are more than three hours ahead, so both are set for today and the
    // morning one can fire at 11:59.
    now = LocalTime(2024, 5, 10, 7, 0);
    StartApp();
    now = LocalTime(2024, 5, 10, 12, 30);  // the morning one has fired and sits in the tray
    EXPECT_EQ(service.Deliver(), 1);
    EXPECT_EQ(service.GetStatus(Const::NOTI_REPEAT_ID_MORNING), NotificationStatus::Delivered);
    MainController::ScheduleDailyReminders();  // the second start of the day
    // Scheduling again must replace by id; adding would leave four. At 12:30 the morning time has
    // passed and moves to the 11th, while 20:00 stays on the 10th.
    ASSERT_EQ(service.Scheduled().size(), 2u);
    EXPECT_TRUE(service.Tray().empty());
    EXPECT_EQ(Scheduled(Const::NOTI_REPEAT_ID_MORNING)->fireTime, LocalTime(2024, 5, 11, 11, 59));
    EXPECT_EQ(Scheduled(Const::NOTI_REPEAT_ID_NIGHT)->fireTime, LocalTime(2024, 5, 10, 20, 0));
    ASSERT_EQ(service.Channels().size(), 1u);
    EXPECT_EQ(service.Channels()[0].name, "General");
    EXPECT_EQ(service.Channels()[0].importance, NotificationImportance::Default);
    EXPECT_EQ(service.Channels()[0].description, "Generic notification");
}

TEST_F(RemindersTest, OpeningFromTheEveningReminderLogsItsTimeAndClearsTheTray) {
    StartApp();
    now = LocalTime(2024, 5, 10, 20, 5);
    // The start at 9:30 put the morning reminder on the next day, so only the evening one is due.
    EXPECT_EQ(service.Deliver(), 1);
    OpenFromNotification(Const::NOTI_REPEAT_ID_NIGHT);
    const auto events = Events("Noti_Open_Night");
    ASSERT_EQ(events.size(), 1u);
    // Hours and minutes are written without leading zeros, so 20:05 becomes 20:5.
    EXPECT_EQ(events[0]["parameters"]["open_time"], "20:5");
    EXPECT_TRUE(service.Tray().empty());
    EXPECT_EQ(service.GetStatus(Const::NOTI_REPEAT_ID_NIGHT), NotificationStatus::Scheduled);  // tomorrow's stays
    EXPECT_TRUE(Events("Noti_Open_Morning").empty());
}

TEST_F(RemindersTest, AColdStartFromTheMorningReminderLogsOnceTheAnalyticsAreReady) {
    StartApp();
    now = LocalTime(2024, 5, 11, 12, 1);
    service.Deliver();
    // The next run, started by the notification's action.
    NotifyOnAppFocus::Reset();
    // With analytics not ready the event cannot be logged yet, so it has to wait for the ready
    // callback, while the tray is cleared at once.
    AnalyticsManager::ServiceReady = false;
    service.SetOpenedFrom(Const::NOTI_REPEAT_ID_MORNING);
    MainController::StartNotifyOnAppFocus();
    EXPECT_EQ(service.GetStatus(Const::NOTI_REPEAT_ID_MORNING), NotificationStatus::Scheduled);  // off the tray
    AnalyticsManager::ServiceReady = true;
    AnalyticsManager::handleOnReady.Invoke(true);
    const auto events = Events("Noti_Open_Morning");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["parameters"]["open_time"], "12:1");
}

TEST_F(RemindersTest, LeavingAnUnfinishedGameRemindsThreeHoursAfterTheLatestDeparture) {
    StartApp();
    Click("ArcadeButton");
    Advance(1);
    ASSERT_EQ(Screens(), std::vector<std::string>{"GameBlock"});
    Run(R"({"focus": false})");
    const LocalNotification* reminder = Scheduled(Const::NOTI_UNFINISH_GAME_REMINDER);
    ASSERT_NE(reminder, nullptr);
    // The clock stands still unless a test moves it, so the fire time can be compared exactly.
    EXPECT_EQ(reminder->fireTime, now + std::chrono::hours(3));
    EXPECT_EQ(reminder->text, "Complete your challenge to receive x2 diamond");
    EXPECT_EQ(reminder->title, Const::NOTI_TITLE);
    // A zero interval means it fires once, unlike the daily ones.
    EXPECT_EQ(reminder->repeatInterval.count(), 0);

    Run(R"({"focus": true})");
    now += std::chrono::hours(1);
    Run(R"({"focus": false})");
    EXPECT_EQ(Scheduled(Const::NOTI_UNFINISH_GAME_REMINDER)->fireTime, now + std::chrono::hours(3));
    // Two daily reminders and one for the game: the second departure replaced the first one's
    // reminder instead of adding to it.
    EXPECT_EQ(service.Scheduled().size(), 3u);

    // Losing the game cancels it through the game's seam; a departure after the loss sets nothing.
    GameLinks::Get().reminders->CancelGameReminder();
    EXPECT_EQ(Scheduled(Const::NOTI_UNFINISH_GAME_REMINDER), nullptr);
    // With the current save completed there is no unfinished game, so losing focus must not bring
    // the cancelled reminder back.
    User::data().GetCurrentSave()->is_completed = true;
    Run(R"({"focus": false})");
    EXPECT_EQ(Scheduled(Const::NOTI_UNFINISH_GAME_REMINDER), nullptr);
}

TEST_F(RemindersTest, LeavingBeforeAnyGameAddsAnEmptySaveAndSchedulesNothing) {
    StartApp();
    Run(R"({"focus": false})");
    EXPECT_EQ(Scheduled(Const::NOTI_UNFINISH_GAME_REMINDER), nullptr);
    // Two different nulls: Find returns null when the key is absent, while here the key exists and
    // the save it holds is null.
    const auto* saved = User::data().save_games.Find("0");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(*saved, nullptr);
}

}  // namespace
}  // namespace bf::test
