/*
 * Gives the shell screen tests one settable wall clock and helpers that drive the screens. The
 * shell clock and the reminder service both read the fixture's `now`, so changing it moves both.
 * Requests filters what the OS link recorded by kind, in order.
 */
#include "tests/screens/shell_fixture.h"

#include <cstdlib>
#include <ctime>

#include "platform/screens/screen_manager.h"
#include "platform/services/local_notifications.h"
#include "platform/storage/preference_store.h"
#include "play/game_block_controller.h"

namespace bf::test {

SystemTime LocalTime(int year, int month, int day, int hour, int minute) {
    std::tm tm{};
    tm.tm_year = year - 1900, tm.tm_mon = month - 1, tm.tm_mday = day, tm.tm_hour = hour, tm.tm_min = minute;
    // Minus one leaves mktime to decide on summer time from the zone: 2024-05-10 09:30 falls in
    // CEST and becomes 07:30 UTC.
    tm.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

void ShellTest::SetUp() {
    ShellOs::Reset();
    // Central European time, with its summer-time switches, whatever the machine says.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    // LocalTime converts through the process time zone, so the zone must be in force first.
    now = LocalTime(2024, 5, 10, 9, 30);
    ShellClock::now = [this] { return now; };
    FreshGameTest::SetUp();
    LocalNotifications::Get().clock = [this] { return now; };
}

void ShellTest::TearDown() {
    // The function set in SetUp captures this fixture, so it must not outlive it.
    ShellClock::now = {};
    ShellOs::Reset();
    FreshGameTest::TearDown();
}

void ShellTest::LeaveUnfinishedArcadeGame() {
    Run(R"({"open": "GameBlock", "data": {"gameMode": 2, "isContinue": false}})");
    Advance(0.2);
    Run(R"({"deal": [1, 1, 1]})");
    Run(R"({"drag": {"slot": 0, "cell": [4, 4]}})");
    Advance(0.5);
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_EQ(GameBlockController::instance->Score(), 1);
    Run(R"({"open": "Home"})");
    Advance(1);
}

void ShellTest::Click(const std::string& name) {
    GameObject* obj = runtime.FindActiveObject(name);
    ASSERT_NE(obj, nullptr) << name;
    Button* button = obj->GetComponent<Button>();
    ASSERT_NE(button, nullptr) << name;
    button->Click();
}

std::vector<std::string> ShellTest::Screens() const { return ScreenManager::Instance().SceneNames(); }

std::vector<std::string> ShellTest::Requests(const std::string& kind) const {
    std::vector<std::string> out;
    for (const OsRequest& r : ShellOs::Get().requests)
        if (r.kind == kind) out.push_back(r.detail);
    return out;
}

}  // namespace bf::test
