// The shell through the runner, as a player meets it across two starts of the game on the same
// user data: the loading bar, Home, an Arcade game left unfinished, a start three days later
// that counts the days, and Home continuing that game.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/storage/json_mapper.h"
#include "screens/launch_counters.h"
#include "tests/support/test_support.h"

namespace bf::test {
namespace {

ProcessResult RunScript(const TempDir& dir, const std::string& name, const std::string& script) {
    WriteFile(dir / name, script);
    return RunGame({"--headless", "--script", (dir / name).string(), "--user-data", (dir / "user").string(), "--seed", "7"});
}

Json Prefs(const TempDir& dir) {
    auto json = ParseJson(ReadFile(dir / "user" / "prefs.json"));
    EXPECT_TRUE(json);
    return json ? *json : Json();
}

TEST(ShellScenario, TwoStartsThreeDaysApartCountTheDaysAndContinueTheGame) {
    TempDir dir;
    auto first = RunScript(dir, "first.jsonl", R"({"tutorial": "seen"}
{"open": "Main"}
{"advance": 0.6}
{"expect": {"screens.0": "Main"}}
{"advance": 4}
{"expect": {"screens.0": "Home", "notifications.scheduled.10000.repeatSeconds": 86400, "notifications.scheduled.10001.repeatSeconds": 86400}}
{"tap": {"object": "ArcadeButton"}}
{"advance": 1}
{"expect": {"screens.0": "GameBlock"}}
{"deal": [1, 1, 1]}
{"drag": {"slot": 0, "cell": [4, 4]}}
{"advance": 0.5}
{"expect": {"score": 1}}
)");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    Json prefs = Prefs(dir);
    EXPECT_EQ(prefs["OPEN_COUNT"], 1);
    EXPECT_FALSE(prefs.contains("UNIQUE_DAYS_USED"));

    // Noon three days back, whatever summer-time switch lies between.
    const auto today = LocalMidnight(std::chrono::system_clock::now());
    const std::string threeDaysAgo = ToStringISO(LocalMidnight(today - std::chrono::hours(60)));
    // No ad fills this time, so no interstitial stands between the player and the buttons (the
    // requests only give up after their time-outs).
    auto second = RunScript(dir, "second.jsonl", R"({"pref": {"LAST_OPEN": ")" + threeDaysAgo + R"("}}
{"ads": {"mobile": {"fill": false}, "video": {"fill": false}}}
{"open": "Main"}
{"advance": 20}
{"expect": {"screens.0": "Home"}}
{"tap": {"object": "ContinueButton"}}
{"advance": 20}
{"expect": {"screens.0": "GameBlock", "score": 1}}
)");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    prefs = Prefs(dir);
    EXPECT_EQ(prefs["OPEN_COUNT"], 2);
    EXPECT_EQ(prefs["UNIQUE_DAYS_USED"], 1);
    EXPECT_EQ(prefs["DAYS_USED"], 3);
}

}  // namespace
}  // namespace bf::test
