/*
 * Exercises LocalNotifications, a process-wide object that keeps channels, scheduled entries and
 * delivered ones in a file inside a given folder. A typical test schedules something, starts a new
 * run on the same folder through the fixture, and checks what came back from disk. Time belongs to
 * the test: the clock returns a fixed moment and Advance moves the service forward from there, so
 * deliveries do not depend on the machine. Later tests cover damaged stores, a folder that cannot
 * be created and a platform that cannot schedule.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/services/local_notifications.h"
#include "tests/support/test_support.h"

namespace bf {
namespace {

using std::chrono::hours;
using std::chrono::seconds;

class LocalNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override { Fresh(); }
    void TearDown() override { LocalNotifications::Reset(); }

    // A new run of the game on the same folder.
    LocalNotifications& Fresh() {
        // The clock captures the fixture, so the singleton must not call it once the fixture is
        // gone; TearDown resets it before that. The clock is set ahead of Open so that it is
        // already in place while the store is read.
        LocalNotifications::Reset();
        LocalNotifications& s = LocalNotifications::Get();
        s.clock = [this] { return now; };
        s.Open(dir.Path());
        return s;
    }

    // A repeat of zero makes a one-off, which leaves the schedule once delivered. The braces fill
    // LocalNotification by position, so reordering its fields changes what is set here.
    LocalNotification Make(int id, SystemTime at, seconds repeat = seconds(0)) {
        return {id, "Title", "Text " + std::to_string(id), "small_icon", "general_channel", at, repeat};
    }

    // The viewer is given the folder rather than the live object, so the text shows what was
    // saved.
    std::string View() {
        std::ostringstream out, err;
        EXPECT_EQ(RunNotificationsViewer(dir.Path(), out, err), 0) << err.str();
        return out.str();
    }

    test::TempDir dir;
    SystemTime now = SystemTime(seconds(1'715'000'000));
};

TEST_F(LocalNotificationsTest, ScheduleReplaceCancelAndDeliverSurviveARestart) {
    LocalNotifications& s = LocalNotifications::Get();
    s.RegisterChannel({"general_channel", "General", NotificationImportance::Default, "Generic notification"});
    EXPECT_EQ(s.GetStatus(10000), NotificationStatus::Unknown);
    ASSERT_TRUE(s.Schedule(Make(10000, now + hours(2), hours(24))));
    ASSERT_TRUE(s.Schedule(Make(10003, now + hours(3))));
    ASSERT_TRUE(s.Schedule(Make(10003, now + hours(5))));  // replaces, never duplicates
    EXPECT_EQ(s.Scheduled().size(), 2u);
    EXPECT_EQ(s.GetStatus(10003), NotificationStatus::Scheduled);

    LocalNotifications& again = Fresh();
    ASSERT_EQ(again.Scheduled().size(), 2u);
    // The second Schedule call moved 10003 from 3 h to 5 h, and the later time is the one that was
    // saved.
    EXPECT_EQ(again.Scheduled()[1].fireTime, now + hours(5));
    EXPECT_TRUE(again.HasChannel("general_channel"));
    EXPECT_EQ(again.Deliver(), 0);

    // Two days later: the daily one shows once and moves to its next time; the one-off is spent.
    again.Advance(hours(50));
    // By 50 h the daily entry has come due at 2, 26 and 50 h, and the one-off at 5 h. Missed
    // repeats count as one delivery, so the total is 2, not 4.
    EXPECT_EQ(again.Deliver(), 2);
    // An entry in the tray reads as Delivered even while its next time is still scheduled.
    EXPECT_EQ(again.GetStatus(10000), NotificationStatus::Delivered);
    EXPECT_EQ(again.GetStatus(10003), NotificationStatus::Delivered);
    ASSERT_EQ(again.Scheduled().size(), 1u);
    // A time equal to the present counts as passed: 50 h is spent, so the next is 2 + 3 * 24 = 74
    // h.
    EXPECT_EQ(again.Scheduled()[0].fireTime, now + hours(2 + 72));
    EXPECT_EQ(again.Tray().size(), 2u);
    EXPECT_EQ(again.Tray()[0].desktop, DesktopDelivery::NoDesktop);

    again.CancelDisplayed(10000);  // the tray only: the daily one stays scheduled
    EXPECT_EQ(again.GetStatus(10000), NotificationStatus::Scheduled);
    // The one-off is no longer scheduled, so this shows that Cancel clears the tray as well.
    again.Cancel(10003);
    EXPECT_EQ(again.GetStatus(10003), NotificationStatus::Unknown);

    LocalNotifications& third = Fresh();
    EXPECT_EQ(third.Scheduled().size(), 1u);
    EXPECT_TRUE(third.Tray().empty());
    const std::string view = View();
    EXPECT_NE(view.find("Scheduled: 1"), std::string::npos) << view;
    EXPECT_NE(view.find("10000"), std::string::npos) << view;
    EXPECT_NE(view.find("every 24 h"), std::string::npos) << view;
}

TEST_F(LocalNotificationsTest, OpenedFromIsTakenOnceAndOnlyWhenKnown) {
    LocalNotifications& s = LocalNotifications::Get();
    ASSERT_TRUE(s.Schedule(Make(10001, now + hours(1), hours(24))));
    s.SetOpenedFrom(10001);
    auto opened = s.TakeLastOpened();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->text, "Text 10001");
    EXPECT_FALSE(s.TakeLastOpened());
    s.SetOpenedFrom(42);  // a stale or made-up id from the command line
    EXPECT_FALSE(s.TakeLastOpened());
}

TEST_F(LocalNotificationsTest, ADamagedStoreIsKeptAsideAndTheScheduleStartsEmpty) {
    for (const std::string& damaged : {std::string("{\"scheduled\": [tru"), std::string("[1, 2]"),
                                       std::string(R"({"channels":[],"scheduled":[{"id":"x"}],"tray":[]})"),
                                       std::string(R"({"channels":[],"scheduled":[],"tray":[{"id":1}]})"),
                                       std::string(R"({"channels":[],"scheduled":[{"id":1,"title":"","text":"","small_icon":"",)"
                                                   R"("channel":"","fire_time":1e300,"repeat_seconds":0}],"tray":[]})"),
                                       std::string(R"({"channels":[],"scheduled":[{"id":1,"title":"","text":"","small_icon":"",)"
                                                   R"("channel":"","fire_time":-315000000000,"repeat_seconds":0}],"tray":[]})"),
                                       std::string(2000, '[') + std::string(2000, ']')}) {
        SCOPED_TRACE(damaged.substr(0, 60));
        test::WriteFile(dir / LocalNotifications::kFileName, damaged);
        std::ostringstream out, err;
        // The viewer has to run before Fresh, because opening the store moves the damaged file
        // aside.
        EXPECT_EQ(RunNotificationsViewer(dir.Path(), out, err), 1);  // the viewer names it and moves nothing
        EXPECT_NE(err.str().find("is damaged"), std::string::npos) << err.str();
        EXPECT_EQ(test::ReadFile(dir / LocalNotifications::kFileName), damaged);

        LocalNotifications& s = Fresh();
        EXPECT_TRUE(s.Scheduled().empty());
        ASSERT_FALSE(s.SetAsidePath().empty());
        EXPECT_EQ(test::ReadFile(s.SetAsidePath()), damaged);
        ASSERT_TRUE(s.Schedule(Make(10003, now + hours(3))));
        EXPECT_EQ(Fresh().Scheduled().size(), 1u);
        std::filesystem::remove(s.SetAsidePath());
    }
}

TEST_F(LocalNotificationsTest, AStoreThatCannotBeWrittenIsUnavailableAndChangesNothing) {
    test::WriteFile(dir / "file", "a file where the folder should be");
    LocalNotifications::Reset();
    LocalNotifications& s = LocalNotifications::Get();
    // A plain file stands where a parent folder is needed, so the folder cannot be created.
    s.Open(dir / "file" / "user");
    EXPECT_EQ(s.GetStatus(10003), NotificationStatus::Unavailable);
    EXPECT_FALSE(s.Schedule(Make(10003, now + hours(3))));
    EXPECT_FALSE(s.ScheduleWithNewId(Make(0, now)));
    EXPECT_TRUE(s.Scheduled().empty());
}

TEST_F(LocalNotificationsTest, WhereNothingCanScheduleEveryStatusIsUnavailableAndNothingIsAdded) {
    LocalNotifications& s = LocalNotifications::Get();
    ASSERT_TRUE(s.Schedule(Make(10001, now + hours(1))));
    s.canSchedule = false;  // a browser page
    // The platform switch outranks the entry's own state: 10001 is still scheduled, yet reads as
    // Unavailable.
    EXPECT_EQ(s.GetStatus(10001), NotificationStatus::Unavailable);
    EXPECT_FALSE(s.Schedule(Make(10002, now + hours(2))));
    EXPECT_FALSE(s.ScheduleWithNewId(Make(0, now)));
    s.canSchedule = true;
    // The refused call left no trace that shows up once scheduling is possible again.
    EXPECT_EQ(s.GetStatus(10002), NotificationStatus::Unknown);
    EXPECT_EQ(s.Scheduled().size(), 1u);
}

}  // namespace
}  // namespace bf
