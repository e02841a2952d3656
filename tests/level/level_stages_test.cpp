// The stage table: every authored stage reads and is winnable by the bot; a damaged table names
// the stage and field, and an unplayable stage is not started.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "core/reference_block.h"
#include "level/level_bot.h"
#include "level/level_stages.h"
#include "platform/runtime/random.h"
#include "platform/screens/screen_manager.h"
#include "platform/storage/resources.h"
#include "play/piece_spawn_pattern.h"
#include "profile/user.h"
#include "screens/home_controller.h"
#include "tests/support/game_fixture.h"
#include "tests/support/test_support.h"
#include "tutorial/place_piece_tutorial.h"

namespace bf {
namespace {

// Swaps in stage tables written by the tests. The loaded table is shared by the whole process, so
// TearDown loads the packaged one again before the base class cleans up; otherwise later tests
// would play the last faulty table.
class LevelStagesTest : public test::GameScreenTest {
protected:
    void TearDown() override {
        LevelStages::Init();
        GameScreenTest::TearDown();
    }
    // A table file in the test's folder, read in place of the packaged one.
    void UseTable(const std::string& text) {
        // The temporary stream closes at the end of this statement, so the whole text is on disk
        // before Init reads it.
        std::ofstream((dir / "stages.json").string()) << text;
        // The patterns and pieces a stage is checked against come from the packaged content.
        PieceSpawnPattern::levelData();
        ReferenceBlock::Instance();
        Resources::SetRoot(dir);
        LevelStages::Init("stages.json");
        // The root points to the test's folder only while the table loads; screens opened
        // afterwards find their packaged content again.
        Resources::SetRoot(test::ContentDir());
    }
};

TEST_F(LevelStagesTest, TheFiftyAuthoredStagesAllRead) {
    LevelStages::Init();
    ASSERT_EQ(LevelStages::Count(), Const::MAX_LEVEL);
    for (int id = 1; id <= LevelStages::Count(); ++id) EXPECT_EQ(LevelStages::Unplayable(id), "") << "stage " << id;
    // Ids run from 1 to the count, and both neighbours of that range give a null pointer.
    EXPECT_EQ(LevelStages::GetLevel(0), nullptr);
    EXPECT_EQ(LevelStages::GetLevel(51), nullptr);
}

TEST_F(LevelStagesTest, AFaultyStageIsNamedWithItsFieldAndTheOthersStayPlayable) {
    UseTable(R"([
      {"id": 1, "objective_id": 0, "objective_values": [100], "piece_pattern_id": 1},
      {"id": 2, "objective_id": 1, "objective_values": [5, 0, 3], "piece_pattern_id": 1},
      {"id": 3, "objective_id": 0, "objective_values": [100], "piece_pattern_id": 99},
      {"id": 7, "objective_id": 0, "objective_values": [100], "piece_pattern_id": 1},
      {"id": 5, "objective_id": 0, "objective_values": [100], "piece_pattern_id": 1, "board": "11 11,\n00"},
      {"id": 6, "objective_id": "x"}
    ])");
    EXPECT_EQ(LevelStages::Unplayable(1), "");
    // Each names the file and the stage's place in it (from 0) with the field.
    EXPECT_NE(LevelStages::Unplayable(2).find(": [1].objective_values: "), std::string::npos);
    EXPECT_NE(LevelStages::Unplayable(3).find(": [2].piece_pattern_id: "), std::string::npos);
    EXPECT_NE(LevelStages::Unplayable(4).find(": [3].id: "), std::string::npos);
    EXPECT_NE(LevelStages::Unplayable(5).find(": [4].board: "), std::string::npos);
    EXPECT_NE(LevelStages::Unplayable(6).find(": [5].objective_id: "), std::string::npos);
}

TEST_F(LevelStagesTest, AMissingTableStartsNoLevelAndKeepsThePlayerOnHome) {
    // Text that is not JSON fails the table as a whole, which FileError reports, rather than any
    // single stage.
    UseTable("[ not json");
    EXPECT_NE(LevelStages::FileError(), "");
    Run(R"({"open": "Home"})");
    Run(R"({"advance": 1})");
    Run(R"({"tap": {"object": "LevelButton"}})");
    Run(R"({"advance": 1})");
    const auto screens = ScreenManager::Instance().SceneNames();
    EXPECT_EQ(screens.front(), "Home");
    EXPECT_EQ(screens.back(), "Popup");
}

TEST_F(LevelStagesTest, AnUnplayableStageOpenedDirectlyGoesBackHome) {
    UseTable(R"([{"id": 1, "objective_id": 1, "objective_values": [5], "piece_pattern_id": 1}])");
    User::data().SetGameLevelID(1);
    // Goes past the Level button on Home, so the game screen itself has to turn the stage down and
    // return to Home with a popup.
    Run(R"({"open": "GameBlock", "data": {"gameMode": 1, "isContinue": false}})");
    Run(R"({"advance": 1})");
    const auto screens = ScreenManager::Instance().SceneNames();
    EXPECT_EQ(screens.front(), "Home");
    EXPECT_EQ(screens.back(), "Popup");
}

TEST_F(LevelStagesTest, PastTheSeriesAStageFromTenToFortyNineIsDrawnAndKeptUntilAWin) {
    LevelStages::Init();
    UserData& profile = User::data();
    for (int seed = 0; seed < 40; ++seed) {
        Random::InitState(seed);
        // Numbers from 51 up lie past the fifty stages, so the profile's level can't be used as a
        // stage id and one has to be drawn.
        profile.SetGameLevelID(51 + seed);
        const int id = LevelStages::ChooseSourceId(profile);
        EXPECT_GE(id, LevelStages::kReplayFirst);
        // The end of the range is exclusive.
        EXPECT_LT(id, LevelStages::kReplayEnd);
        // A fresh draw could agree by chance for one seed, but hardly for all forty.
        EXPECT_EQ(LevelStages::ChooseSourceId(profile), id);  // drawn once
        EXPECT_EQ(profile.game_level, 51 + seed);
    }
}

// The bot wins every stage for at least one of 20 seeds, as a player who has just finished the
// lesson: with its boosters. BF_LEVEL_CURVE=1 plays all 20 seeds of every stage and prints the
// bot's wins.
TEST_F(LevelStagesTest, EveryStageIsWonByTheBotForOneOfTwentySeeds) {
    LevelStages::Init();
    ASSERT_EQ(LevelStages::Count(), Const::MAX_LEVEL);
    const bool curve = std::getenv("BF_LEVEL_CURVE") != nullptr;
    constexpr int kSeeds = 20, kMaxTurns = 250;
    for (int id = 1; id <= LevelStages::Count(); ++id) {
        int wins = 0, played = 0, boosters = 0;
        for (int seed = 1; seed <= kSeeds && (curve || wins == 0); ++seed) {
            Random::InitState(seed * 7919 + id);
            User::data().item_owned = PlacePieceTutorial::FinishedProfile().item_owned;
            User::data().SetGameLevelID(id);
            OpenGame(R"({"gameMode": 1, "isContinue": false})");
            const LevelBot::Result result = LevelBot::Play(runtime, kMaxTurns);
            ++played;
            wins += result.won;
            boosters += result.boostersUsed;
            Run(R"({"open": "Empty"})");
            Run(R"({"advance": 0.1})");
        }
        EXPECT_GT(wins, 0) << "stage " << id << " was never won";
        if (curve) std::printf("stage %d: %d/%d won, %d boosters used\n", id, wins, played, boosters);
    }
}

}  // namespace
}  // namespace bf
