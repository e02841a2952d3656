// The profile's statistics: counted by the operation where each event happens, read back as the
// Statistics screen's summary, and an older profile without them loading unchanged.
#include <gtest/gtest.h>

#include "profile/item_catalogue.h"
#include "profile/player_statistics.h"
#include "tests/profile/profile_fixture.h"

namespace bf::test {
namespace {

class StatisticsTest : public ProfileFixture {
protected:
    // A game of `mode` played to its end with `score` after `seconds` of play.
    void Finish(GameMode mode, int score, float seconds = 0, bool won = false) {
        User::data().NewGame(10, 10, mode);
        User::data().GetCurrentSave()->score = score;
        User::data().GetCurrentSave()->time_played = seconds;
        User::EndGame(won);
    }
};

// The document as the game stored it before the statistics existed, after some play.
const std::string kOlderProfile =
    R"({"version":"5","gems_owned":340,"skin_block_using":100,"item_owned":{"100":{"id":100,"owned_amount":1},)"
    R"("11":{"id":11,"owned_amount":1}},"diamond_upgrade_using":{},"diamond_upgrade_unlocked":{},)"
    R"("total_gem_acquired":340,"total_time_played":754.0,"total_boosters_used":{"11":2,"14":3},"game_level":5,)"
    R"("game_level_source_id":5,"game_mode_current":2,"highscore_arcade":2210,"save_game":null,"save_games":{},)"
    R"("preferences":{"left_handed":false,"larger_pieces":false,"reduced_motion":null,"spoken_board":false,"vibration":null},)"
    R"("games_finished":9,"interstitials_today":0,"interstitials_day":"","interstitial_last_shown":0})";

TEST_F(StatisticsTest, AnOlderProfileLoadsUnchangedWithTheStatisticsAtNothing) {
    LoadFrom(kOlderProfile);
    EXPECT_FALSE(User::LastLoad().setAside);
    EXPECT_TRUE(User::LastLoad().repaired.empty());
    // What the profile already counted shows at once; what it did not starts at nothing.
    const StatisticsSummary s = StatisticsSummary::Of(User::data());
    EXPECT_EQ(s.arcadeBest, 2210);
    EXPECT_EQ(s.secondsPlayed, 754);
    EXPECT_EQ(s.boostersUsed, 5);
    EXPECT_EQ(s.levelStagesWon, 4);
    EXPECT_EQ(s.arcadeGames, 0);
    EXPECT_EQ(s.arcadeAverage, 0);
    EXPECT_TRUE(s.recentArcadeScores.empty());
    EXPECT_EQ(s.gemsEarned, 0);
    User::Save();
    const std::string older = kOlderProfile.substr(0, kOlderProfile.size() - 1);
    EXPECT_EQ(PlayerPrefs::GetString(User::kPrefKey),
              older + R"(,"daily_days":{},"daily_streak":0,"daily_streak_best":0,"daily_last_done":"",)"
                      R"("statistics":{"games_by_mode":{},"arcade_score_total":0,"arcade_recent_scores":[],)"
                      R"("lines_cleared_at_once":[],"gems_earned":0,"gems_spent":0}})");
}

TEST_F(StatisticsTest, FinishedGamesCountByModeAndTheArcadeKeepsItsLastThirtyScores) {
    LoadFresh();
    for (int k = 1; k <= 31; ++k) Finish(GameMode::Arcade, k * 100);
    Finish(GameMode::Level, 900, 0, true);
    Finish(GameMode::Level, 50);
    const PlayerStatistics& stats = User::data().statistics;
    EXPECT_EQ(stats.GamesFinished(GameMode::Arcade), 31);
    EXPECT_EQ(stats.GamesFinished(GameMode::Level), 2);
    EXPECT_EQ(User::data().games_finished, 33);
    EXPECT_EQ(stats.arcade_score_total, 49600);
    ASSERT_EQ(stats.arcade_recent_scores.size(), 30u);
    EXPECT_EQ(stats.arcade_recent_scores.front(), 200);
    EXPECT_EQ(stats.arcade_recent_scores.back(), 3100);
    EXPECT_EQ(stats.ArcadeAverage(), 1600);  // (100 + … + 3100) / 31: every game, not only the last 30
    Finish(GameMode::Daily, 700);
    User::data().daily_streak_best = 6;  // the daily record's own longest run
    const StatisticsSummary s = StatisticsSummary::Of(User::data());
    EXPECT_EQ(s.levelStagesWon, 1);
    EXPECT_EQ(s.dailyGames, 1);
    EXPECT_EQ(s.arcadeGames, 31);  // a daily game is no Arcade game, whatever its deal
    EXPECT_EQ(s.longestDailyStreak, 6);
    // Saved by the game's end.
    const Json stored = ParseJson(PlayerPrefs::GetString(User::kPrefKey)).value_or(Json());
    EXPECT_EQ(stored["statistics"]["games_by_mode"], Json({{"2", 31}, {"1", 2}, {"3", 1}}));
}

TEST_F(StatisticsTest, TimeCountsFinishedGamesTheGameInProgressAndOneLeftForANewGame) {
    LoadFresh();
    Finish(GameMode::Arcade, 10, 60);
    User::data().NewGame(10, 10, GameMode::Level);
    User::data().GetCurrentSave()->time_played = 30;
    EXPECT_EQ(StatisticsSummary::Of(User::data()).secondsPlayed, 90);
    // A game left unfinished and replaced by a new one keeps its time in the total.
    User::data().NewGame(10, 10, GameMode::Level);
    EXPECT_FLOAT_EQ(User::data().total_time_played, 90);
    EXPECT_EQ(StatisticsSummary::Of(User::data()).secondsPlayed, 90);
}

TEST_F(StatisticsTest, DiamondsEarnedAndSpentAreCountedApart) {
    LoadFresh();
    User::data().NewGame(10, 10, GameMode::Arcade);
    User::CollectReward(500);
    User::AddGemsIngame(20);
    ASSERT_EQ(User::Purchase(*ReferenceManager::LoadShopItem("ShopData/11"), 3), Const::BuyResult::Success);  // 3 × 40
    EXPECT_NE(User::Purchase(*ReferenceManager::LoadShopItem("ShopData/11"), 999), Const::BuyResult::Success);
    const PlayerStatistics& stats = User::data().statistics;
    EXPECT_EQ(stats.gems_earned, 520);
    EXPECT_EQ(stats.gems_spent, 120);
    EXPECT_EQ(User::data().gems_owned, 400);
}

TEST_F(StatisticsTest, ClearsCountByTheirLinesAndTheLargestShareOneEntry) {
    UserData profile;
    PlayerStatistics& stats = profile.statistics;
    for (int lines : {1, 1, 3, 0, 25}) stats.CountClear(lines);
    EXPECT_EQ(stats.ClearsOf(1), 2);
    EXPECT_EQ(stats.ClearsOf(2), 0);
    EXPECT_EQ(stats.ClearsOf(3), 1);
    EXPECT_EQ(stats.ClearsOf(PlayerStatistics::kMostLinesCounted), 1);
    EXPECT_EQ(StatisticsSummary::Of(profile).linesCleared, 2 + 3 + PlayerStatistics::kMostLinesCounted);
}

TEST_F(StatisticsTest, DamagedStatisticsAreRaisedToTheirFloorOrKeptAside) {
    LoadFrom(R"({"gems_owned":5,"statistics":{"games_by_mode":{"2":-1},"arcade_recent_scores":[5,-9],"gems_spent":-4}})");
    EXPECT_EQ(User::LastLoad().repaired,
              (std::vector<std::string>{"statistics.games_by_mode[\"2\"] -1 -> 0", "statistics.arcade_recent_scores[1] -9 -> 0",
                                        "statistics.gems_spent -4 -> 0"}));
    EXPECT_EQ(User::data().gems_owned, 5);
    // Null is no count: the document is kept aside like any other that does not fit.
    LoadFrom(R"({"gems_owned":5,"statistics":{"gems_earned":null}})");
    EXPECT_TRUE(User::LastLoad().setAside);
    EXPECT_NE(User::LastLoad().problem.find("statistics.gems_earned"), std::string::npos) << User::LastLoad().problem;
}

}  // namespace
}  // namespace bf::test
