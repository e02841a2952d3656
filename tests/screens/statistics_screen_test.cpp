// The Statistics page: opened from Home and from Settings, what it says for a played profile, its
// chart, and the runner's "stats" section.
#include <gtest/gtest.h>

#include "platform/runtime/script_registry.h"
#include "platform/services/analytics_platform.h"
#include "profile/user.h"
#include "screens/statistics_controller.h"
#include "services/analytics/analytics_manager.h"
#include "tests/screens/shell_fixture.h"

namespace bf::test {
namespace {

// Plays games straight into the profile, opens the page through its buttons, then reads its text
// from the runner's dump and the opening event from analytics. ServiceReady is static, so TearDown
// lowers it again for the tests that follow.
class StatisticsScreenTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        AnalyticsManager::ServiceReady = true;
    }
    void TearDown() override {
        AnalyticsManager::ServiceReady = false;
        ShellTest::TearDown();
    }
    // Some Arcade games with these final scores, and a Level stage won.
    void Play(const std::vector<int>& arcadeScores) {
        for (int score : arcadeScores) {
            User::data().NewGame(10, 10, GameMode::Arcade);
            // Score and time go on the current save between NewGame and EndGame, so that the
            // finished game carries them. Each Arcade game lasts 125 s; the Level game is given no
            // time here.
            User::data().GetCurrentSave()->score = score;
            User::data().GetCurrentSave()->time_played = 125;
            User::EndGame(false);
        }
        User::data().NewGame(10, 10, GameMode::Level);
        User::EndGame(true);
    }
    std::string OpenedFrom() const {
        std::string from;
        // There is no break on a match: the last event in the list wins, so an earlier opening
        // from Home does not hide a later one from Setting. The result is empty when none was
        // recorded.
        for (const Json& r : AnalyticsPlatform::Instance().Recent())
            if (r.value("name", "") == "Statistics_Opened") from = r["parameters"].value("from", "");
        return from;
    }
    // Takes a new dump at each call; a Json kept from before does not follow later changes on the
    // page.
    Json Page() { return ScriptRegistry::Dump()["stats"]["page"]; }
};

TEST_F(StatisticsScreenTest, HomeAndSettingsOpenItAndTheBackKeyClosesIt) {
    Run(R"({"open": "Home"})");
    Advance(1.5);
    Click("StatisticsButton");
    Advance(1);
    EXPECT_EQ(Screens(), (std::vector<std::string>{"Home", "Statistics"}));
    EXPECT_EQ(OpenedFrom(), "Home");
    Run(R"({"back": true})");
    Advance(1);
    EXPECT_EQ(Screens(), std::vector<std::string>{"Home"});

    // Opening Setting replaces Home, whereas Statistics is added over the screen it was opened
    // from.
    Run(R"({"open": "Setting", "data": {"previousScene": "Home"}})");
    Advance(1);
    Click("SettingStatisticsButton");
    Advance(1);
    EXPECT_EQ(Screens(), (std::vector<std::string>{"Setting", "Statistics"}));
    EXPECT_EQ(OpenedFrom(), "Setting");
    Click("StatisticsCloseButton");
    Advance(1);
    EXPECT_EQ(Screens(), std::vector<std::string>{"Setting"});
}

TEST_F(StatisticsScreenTest, APlayedProfileShowsItsFiguresAndABarPerRecentGame) {
    // The average is (1200 + 300 + 2400) / 3 = 1300. The last score is also the highest, so Latest
    // and Highest both read 2400.
    Play({1200, 300, 2400});
    User::data().highscore_arcade = 2400;
    User::data().statistics.CountClear(1);
    User::data().statistics.CountClear(2);
    // Clears of 1, 2 and 6 lines make the total of 9; the 6 counts under "5 or more at once".
    User::data().statistics.CountClear(6);
    Run(R"({"open": "Home"})");
    Advance(1.5);
    Click("StatisticsButton");
    Advance(1);
    const Json page = Page();
    EXPECT_EQ(page["StatsGamesArcade"], Json::array({"Arcade", "3"}));
    EXPECT_EQ(page["StatsGamesLevel"], Json::array({"Level", "1"}));
    EXPECT_EQ(page["StatsArcadeBest"][1], "2400");
    EXPECT_EQ(page["StatsArcadeAverage"][1], "1300");
    EXPECT_EQ(page["StatsRecentChart"], Json::array({"Your last 3 Arcade games", "Latest 2400  ·  Highest 2400  ·  Lowest 300"}));
    EXPECT_EQ(page["StatsLinesTotal"][1], "9");
    EXPECT_EQ(page["StatsClears1"][1], "1");
    EXPECT_EQ(page["StatsClears2"][1], "1");
    EXPECT_EQ(page["StatsClears5"], Json::array({"5 or more at once", "1"}));
    // Three games of 125 s make 375 s, or 6 min 15 s, and the seconds are dropped.
    EXPECT_EQ(page["StatsTimePlayed"][1], "6 min");
    EXPECT_EQ(page["StatsStagesWon"][1], "1");
    // One bar a game, the latest in gold, the tallest the highest score.
    for (int k = 0; k < 3; ++k) EXPECT_NE(runtime.FindActiveObject("StatsRecentBar" + std::to_string(k)), nullptr) << k;
    EXPECT_EQ(runtime.FindActiveObject("StatsRecentBar3"), nullptr);
    EXPECT_EQ(runtime.FindActiveObject("StatsRecentEmpty"), nullptr);

    // In another language the page speaks it.
    Run(R"({"language": "Japanese"})");
    EXPECT_EQ(Page()["StatsTimePlayed"][1], "6分");
}

TEST_F(StatisticsScreenTest, ANewPlayerSeesNothingPlayedAndAWordWhereTheChartWillBe) {
    Run(R"({"open": "Home"})");
    Advance(1.5);
    Click("StatisticsButton");
    Advance(1);
    EXPECT_NE(runtime.FindActiveObject("StatsRecentEmpty"), nullptr);
    EXPECT_EQ(runtime.FindActiveObject("StatsRecentFigures"), nullptr);  // said once, in the chart
    EXPECT_EQ(runtime.FindActiveObject("StatsRecentBar0"), nullptr);
    const Json stats = ScriptRegistry::Dump()["stats"];
    // With no Arcade game there is nothing to divide by, so a dash stands for the average.
    EXPECT_EQ(stats["page"]["StatsArcadeAverage"][1], "-");
    EXPECT_EQ(stats["page"]["StatsTimePlayed"][1], "0 s");
    EXPECT_EQ(stats["recentArcadeScores"], Json::array());
    EXPECT_EQ(stats["longestDailyStreak"], 0);
}

// Minutes and hours are tried on both sides of their limits. 7384 s is 2 h 3 min 4 s and loses the
// seconds; a negative time reads as 0 s.
TEST(PlayTimeTextTest, SecondsMinutesAndHours) {
    for (auto [seconds, text] : std::vector<std::pair<std::int64_t, std::string>>{
             {0, "0 s"}, {59, "59 s"}, {60, "1 min"}, {3599, "59 min"}, {3600, "1 h 0 min"}, {7384, "2 h 3 min"}, {-5, "0 s"}})
        EXPECT_EQ(PlayTimeText(seconds), text) << seconds;
}

}  // namespace
}  // namespace bf::test
