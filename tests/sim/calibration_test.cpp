// Real plays against the simulator: the analytics file the game writes tells each Level game's
// stage, result and turns; a file made from simulated games of a known mistake rate gives that
// rate back.
#include <gtest/gtest.h>

#include "level/level_bot.h"
#include "platform/services/analytics_platform.h"
#include "profile/user.h"
#include "sim/calibration.h"
#include "tests/support/game_fixture.h"
#include "tests/support/headless_fixture.h"
#include "tests/support/test_support.h"
#include "tutorial/place_piece_tutorial.h"

namespace bf {
namespace {

using PlayLogTest = test::GameScreenTest;

TEST_F(PlayLogTest, TheGamesOwnEventsTellEachLevelGameItsStageResultAndTurns) {
    // An Arcade game given up, level 1 won, level 2 given up after a few drops.
    OpenGame();
    controller->OnLose(true, "");
    Run(R"({"open": "Empty"})");
    User::data().SetGameLevelID(1);
    OpenGame(R"({"gameMode": 1, "isContinue": false})");
    const LevelBot::Result won = LevelBot::Play(runtime, 250);
    ASSERT_TRUE(won.won);
    Run(R"({"open": "Empty"})");
    OpenGame(R"({"gameMode": 1, "isContinue": false})");
    runtime.Advance(0.2, 20);
    controller->ToggleObjectiveDialog(false);
    runtime.Advance(1, 20);
    for (int drop = 0; drop < 4; ++drop) {
        ASSERT_TRUE(LevelBot::Drop(*controller, LevelBot::ChooseMove(*controller)));
        runtime.Advance(1.5, 20);
    }
    controller->OnLose(true, "");
    runtime.Advance(0.1, 20);
    AnalyticsPlatform::Instance().Flush();

    const PlayLog log = ParsePlayLog(test::ReadFile(AnalyticsPlatform::Instance().FilePath()), 50);
    ASSERT_EQ(log.games.size(), 2u);
    EXPECT_EQ(log.arcadeGames, 1);
    EXPECT_EQ(log.games[0].stage, 1);
    EXPECT_TRUE(log.games[0].won);
    // Now and then the winning piece's "Playgame_Stat" is never sent (the win ends the board's
    // routine first): the file may count one piece fewer than the bot placed.
    EXPECT_NEAR(log.games[0].turns, won.turns, 1);
    EXPECT_EQ(log.games[1].stage, 2);
    EXPECT_FALSE(log.games[1].won);
    EXPECT_EQ(log.games[1].turns, 4);
}

TEST(PlayLogParse, GamesGoOnWhenContinuedAndWhatIsNotARecordIsCounted) {
    auto line = [](const char* kind, const char* name, Json parameters = Json::object()) {
        return AnalyticsPlatform::RecordLine("2024-05-01T09:30:00.000Z", kind, name, parameters.dump()) + "\n";
    };
    const std::string stat = line("event", "Playgame_Stat", {{"RowsClearInAMove", "0"}});
    std::string text = line("custom_key", "game_detail", {{"value", "7-1234"}}) + stat + stat + "not a record\n" +
                       // the player leaves for another game and comes back to this one
                       line("custom_key", "game_detail", {{"value", "8-99"}}) + stat +
                       line("custom_key", "game_detail", {{"value", "7-1234"}}) + stat + line("event", "Playgame_CollectColor") +
                       // past the table: a win names the stage drawn, a loss does not
                       line("custom_key", "game_detail", {{"value", "61-5"}}) + stat +
                       line("event", "Playgame_WinLevel", {{"level", 23}}) + line("event", "Playgame_CollectColor") + stat +
                       line("custom_key", "game_detail", {{"value", "62-6"}}) + stat + line("event", "Playgame_CollectColor");
    const PlayLog log = ParsePlayLog(text, 50);
    ASSERT_EQ(log.games.size(), 2u);
    EXPECT_EQ(log.games[0].stage, 7);
    EXPECT_EQ(log.games[0].turns, 3);
    EXPECT_FALSE(log.games[0].won);
    EXPECT_EQ(log.games[1].stage, 23);
    EXPECT_EQ(log.games[1].turns, 2) << "a win's last piece is logged after its end";
    EXPECT_TRUE(log.games[1].won);
    EXPECT_EQ(log.unknownStage, 1);
    EXPECT_EQ(log.unreadLines, 1);
}

class CalibrationTest : public test::HeadlessTest {};

TEST_F(CalibrationTest, AFileOfGamesWithAKnownMistakeRateGivesTheRateBack) {
    constexpr double kRate = 0.3;
    constexpr int kFirst = 26, kGamesPerStage = 300;
    const BoosterStock stock = BoosterStock::Of(PlacePieceTutorial::FinishedProfile(), rules);
    // The players: the human erring at the known rate, on games of another seed than the fit's.
    SimOptions players;
    players.human.mistakeRate = kRate;
    players.games = kGamesPerStage;
    players.seed = 77;
    players.firstStage = kFirst, players.lastStage = kFirst + 4;
    std::string text;
    auto line = [&](const char* kind, const char* name, Json parameters = Json::object()) {
        text += AnalyticsPlatform::RecordLine("2024-05-01T09:30:00.000Z", kind, name, parameters.dump()) + "\n";
    };
    int n = 0;
    for (const StageRun& stage : RunLevel(rules, players, stock))
        for (const HeadlessResult& game : stage.games) {
            const bool won = game.end == GameEnd::Won;
            line("custom_key", "game_detail", {{"value", std::to_string(stage.stage) + "-" + std::to_string(++n)}});
            for (int t = 0; t < game.turns - won; ++t) line("event", "Playgame_Stat", {{"RowsClearInAMove", "0"}});
            if (won) line("event", "Playgame_WinLevel", {{"level", stage.stage}});
            line("event", "Playgame_CollectColor");
            if (won) line("event", "Playgame_Stat", {{"RowsClearInAMove", "1"}});
        }
    const PlayLog log = ParsePlayLog(text, 50);
    ASSERT_EQ(log.games.size(), static_cast<std::size_t>(5 * kGamesPerStage));

    SimOptions fit;
    fit.games = kGamesPerStage;
    const std::vector<BandFit> fits = Calibrate(rules, log, fit, stock);
    ASSERT_EQ(fits.size(), 1u);
    EXPECT_EQ(fits[0].first, kFirst);
    EXPECT_NEAR(fits[0].rate, kRate, 0.03) << CalibrationSummary(fits, log);
    EXPECT_LT(fits[0].error, 0.02);
    EXPECT_NE(CalibrationSummary(fits, log).find("26-30"), std::string::npos);
}

}  // namespace
}  // namespace bf
