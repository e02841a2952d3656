/*
 * Writes text boards from sets of cells and gives each test a fresh game: a new profile in a
 * temporary folder, static state put back to its start, and an audio backend that records.
 * GameScreenTest adds ready analytics on top and takes it away again before the base cleans up.
 * Boards, deals and drags go through the registered script commands, so tests act on the game as
 * scripts do. OpenGame must come before the helpers that read the board or the game state, as it
 * sets controller.
 */
#include "platform/services/local_notifications.h"
#include "services/notifications/notification_helper.h"
#include "services/notifications/notify_on_app_focus.h"
#include "tests/support/game_fixture.h"

#include <algorithm>
#include <random>

#include "app/game_setup.h"
#include "core/game_links.h"
#include "platform/services/analytics_platform.h"
#include "platform/storage/preference_store.h"
#include "platform/storage/resources.h"
#include "profile/user.h"
#include "services/analytics/analytics_manager.h"
#include "tests/support/test_support.h"
#include "tutorial/tutorial_manager.h"

namespace bf::test {

// Writes row by row, with commas between rows but none after the last. A token wins over a filled
// cell: with {0, 0} filled and a token "00" for it, the cell comes out empty.
std::string Map(const Cells& filled, const std::map<std::pair<int, int>, std::string>& tokens) {
    std::string text;
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            auto t = tokens.find({x, y});
            text += t != tokens.end() ? t->second : filled.contains({x, y}) ? "11" : "00";
            text += ' ';
        }
        if (y < 9) text += ",\n";
    }
    return text;
}

// Row(0, {9}) gives the nine cells from (0, 0) to (8, 0), a row one block short of full.
Cells Row(int y, std::initializer_list<int> skip) {
    Cells cells;
    for (int x = 0; x < 10; ++x)
        if (std::find(skip.begin(), skip.end(), x) == skip.end()) cells.insert({x, y});
    return cells;
}

Cells Column(int x, std::initializer_list<int> skip) {
    Cells cells;
    for (int y = 0; y < 10; ++y)
        if (std::find(skip.begin(), skip.end(), y) == skip.end()) cells.insert({x, y});
    return cells;
}

// Takes a by value, so the caller's set is unchanged; a cell in both sets is kept once.
Cells Union(Cells a, const Cells& b) {
    a.insert(b.begin(), b.end());
    return a;
}

void FreshGameTest::SetUp() {
    std::random_device rd;
    // The random number keeps test processes that run side by side out of each other's folder.
    dir = std::filesystem::temp_directory_path() / ("bf-game-" + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    Resources::SetRoot(ContentDir());
    SetUserDataDir(dir);
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    PlayerPrefs::DeleteAll();
    // Must follow the opening and clearing of the preferences, or the profile would be read from
    // an earlier state.
    User::Load();
    GameLinks::Reset();
    LocalNotifications::Reset();
    NotificationHelper::isInit = false;
    NotifyOnAppFocus::Reset();
    // Use takes over the backend, so audio is only a borrowed pointer for reading what was played.
    // The cast holds because this very type was just handed in.
    audio = &static_cast<RecordingAudioBackend&>(AudioBackend::Use(std::make_unique<RecordingAudioBackend>()));
    RegisterGameModules();
    // Ordinary games: the first-game lesson is seen (the lesson's own tests start it again).
    TutorialManager::MarkAllSeen();
}

void FreshGameTest::TearDown() {
    PlayerPrefs::Flush();
    // With an error code, a folder that cannot be removed does not throw out of the teardown.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// RunLine returns an error text, empty on success. A failure ends only this helper, and the test
// continues.
void FreshGameTest::Run(const std::string& line) { ASSERT_EQ(runner.RunLine(line), "") << line; }

void GameScreenTest::SetUp() {
    FreshGameTest::SetUp();
    AnalyticsManager::ServiceReady = true;
}

void GameScreenTest::TearDown() {
    // The flag is static and would otherwise stay set for the next test.
    AnalyticsManager::ServiceReady = false;
    FreshGameTest::TearDown();
}

void GameScreenTest::OpenGame(const std::string& dataJson) {
    Run(R"({"open": "GameBlock", "data": )" + dataJson + "}");
    Run(R"({"advance": 0.1})");
    controller = GameBlockController::instance;
    ASSERT_NE(controller, nullptr);
}

void GameScreenTest::Board(const std::string& map) {
    // FindCommand's result is dereferenced unchecked, so the modules must be registered first,
    // which SetUp does.
    ASSERT_EQ((*ScriptRegistry::FindCommand("board"))(Json(map)), "");
}

void GameScreenTest::Deal(const std::vector<int>& ids) {
    ASSERT_EQ((*ScriptRegistry::FindCommand("deal"))(Json(ids)), "");
}

void GameScreenTest::Drag(int slot, int x, int y) {
    ASSERT_EQ((*ScriptRegistry::FindCommand("drag"))(Json{{"slot", slot}, {"cell", {x, y}}}), "");
}

// Indexed by column and then row, although the text maps are written row by row; both indexes run
// from 0 to 9.
const TileData& GameScreenTest::Cell(int x, int y) const { return *controller->boardGrid->tilesData[x][y]; }

int GameScreenTest::Plays(const std::string& clip) const {
    return static_cast<int>(std::count_if(audio->Plays().begin(), audio->Plays().end(), [&](auto& p) { return p.clip == clip; }));
}

int GameScreenTest::Recorded(const std::string& kind, const std::string& name) const {
    int count = 0;
    for (const auto& record : AnalyticsPlatform::Instance().Recent())
        count += record.value("kind", "") == kind && record.value("name", "") == name;
    return count;
}

bool GameScreenTest::Waiting() const { return HasFlag(controller->gameState, GameState::WaitForAnim); }

}  // namespace bf::test
