// Leaving the game for good: a quit signal stops a headless run where it is and keeps what it had
// played, and a board animation under way ends before the save.
#include <gtest/gtest.h>

#include "app/leaving.h"
#include "core/board_grid.h"
#include "platform/runtime/script_registry.h"
#include "play/game_block_controller.h"
#include "profile/user.h"
#include "tests/support/game_fixture.h"
#include "tests/support/test_support.h"

namespace bf {
namespace {

using test::Cells;
using test::Map;

// A bomb used (6 blocks gone), then a free second turn of a held piece that no save point would
// write; SIGTERM while the game goes on. The next start continues the game as it was left.
TEST(RunnerProcess, ASignalledQuitKeepsEverythingTheGameWasLeftWith) {
    BF_SKIP_IN_BROWSER_BUILD("needs signals between processes");
    test::TempDir dir;
    const std::string userData = (dir / "ud").string();
    const std::string board = Json(Map(Cells{{3, 0}, {4, 0}, {5, 0}, {3, 1}, {4, 1}, {5, 1}, {9, 9}})).dump();
    std::string play = R"({"tutorial": "seen"}
{"open": "Main"}
{"advance": 10}
{"tap": {"object": "ArcadeButton"}}
{"advance": 1}
{"board": )" + board + R"(}
{"deal": [1, 2, 12]}
{"advance": 0.5}
{"dragBooster": {"booster": "bomb", "cell": [4, 1]}}
{"advance": 0.5}
{"tap": {"object": "BoosterRotate"}}
{"tap": {"object": "Piece Bar2 H"}}
{"advance": 0.5}
{"tap": {"object": "Piece Bar2 H"}}
{"advance": 0.5}
{"expect": {"holding.1.rotation": 2, "boosters.slots.0.owned": 2}}
{"dump": ")" + (dir / "ready.json").string() +
                       R"("}
)";
    for (int i = 0; i < 30; ++i) play += "{\"advance\": 3600}\n";
    test::WriteFile(dir / "play.jsonl", play);
    auto quit = test::RunGameThenTerminateWhen({"--headless", "--script", (dir / "play.jsonl").string(), "--user-data", userData},
                                               dir / "ready.json");
    EXPECT_EQ(quit.exitCode, 128 + 15) << quit.output;
    EXPECT_NE(quit.output.find("Script stopped by SIGTERM"), std::string::npos) << quit.output;

    test::WriteFile(dir / "continue.jsonl", R"({"open": "Main"}
{"advance": 10}
{"ads": {"close": true}}
{"advance": 1}
{"tap": {"object": "ContinueButton"}}
{"advance": 2}
{"expect": {"screens.0": "GameBlock", "board.0.4.type": 0, "board.1.3.type": 0, "board.1.5.type": 0, "board.9.9.type": 1}}
{"expect": {"boosters.slots.0.owned": 2, "boosters.slots.0.cooldown": 5, "holding.1.rotation": 2}}
)");
    auto next = test::RunGame({"--headless", "--script", (dir / "continue.jsonl").string(), "--user-data", userData});
    EXPECT_EQ(next.exitCode, 0) << next.output;
}

class LeavingTest : public test::GameScreenTest {};

// Quitting during a cross thunder runs the clear to its end first: the save holds the whole
// cross and the spent booster, never half of it.
TEST_F(LeavingTest, AQuitDuringAThunderSavesItsWholeClear) {
    OpenGame();
    Board(Map(Cells{{0, 4}, {9, 4}, {4, 0}, {4, 9}, {7, 7}}));
    User::Save();
    ASSERT_EQ((*ScriptRegistry::FindCommand("dragBooster"))(Json{{"booster", "thunder"}, {"cell", {4, 4}}}), "");
    ASSERT_TRUE(HasFlag(controller->gameState, GameState::WaitForAnim));
    LeaveApp(runtime);
    EXPECT_FALSE(HasFlag(controller->gameState, GameState::WaitForAnim));
    const Json stored = Json::parse(Json::parse(test::ReadFile(dir / "prefs.json"))[User::kPrefKey].template get<std::string>());
    const Json& save = stored["save_games"]["2"];
    for (auto [x, y] : {std::pair{0, 4}, {9, 4}, {4, 0}, {4, 9}})
        EXPECT_EQ(save["board"][y * 10 + x]["type"], 0) << x << "," << y;
    EXPECT_EQ(save["board"][7 * 10 + 7]["type"], 1);
    EXPECT_EQ(save["booster_cooldowns"]["14"], 6);
    EXPECT_EQ(stored["item_owned"]["14"]["owned_amount"], 4);
}

}  // namespace
}  // namespace bf
