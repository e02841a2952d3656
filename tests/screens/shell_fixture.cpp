#include "tests/screens/shell_fixture.h"

#include <cstdlib>
#include <ctime>
#include <random>

#include "app/game_setup.h"
#include "core/game_links.h"
#include "platform/audio/audio_backend.h"
#include "platform/audio/recording_backend.h"
#include "platform/screens/screen_manager.h"
#include "platform/storage/preference_store.h"
#include "platform/storage/resources.h"
#include "profile/user.h"
#include "tests/support/test_support.h"

namespace bf::test {

SystemTime LocalTime(int year, int month, int day, int hour, int minute) {
    std::tm tm{};
    tm.tm_year = year - 1900, tm.tm_mon = month - 1, tm.tm_mday = day, tm.tm_hour = hour, tm.tm_min = minute;
    tm.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

void ShellTest::SetUp() {
    std::random_device rd;
    dir = std::filesystem::temp_directory_path() / ("bf-shell-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    Resources::SetRoot(ContentDir());
    SetUserDataDir(dir);
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    PlayerPrefs::DeleteAll();
    User::Load();
    GameLinks::Reset();
    ShellOs::Reset();
    ReminderScheduler::Reset();
    // Central European time, with its summer-time switches, whatever the machine says.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    now = LocalTime(2024, 5, 10, 9, 30);
    ShellClock::now = [this] { return now; };
    AudioBackend::Use(std::make_unique<RecordingAudioBackend>());
    RegisterGameModules();
}

void ShellTest::TearDown() {
    ShellClock::now = {};
    ShellOs::Reset();
    ReminderScheduler::Reset();
    PlayerPrefs::Flush();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

void ShellTest::Run(const std::string& line) { ASSERT_EQ(runner.RunLine(line), "") << line; }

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
