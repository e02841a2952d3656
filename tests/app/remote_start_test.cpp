#include <gtest/gtest.h>

#include "platform/storage/json_mapper.h"
#include "tests/support/test_support.h"

namespace bf {
namespace {

// Two starts on one folder: the first fetches "show_splash_interstitial" false; on the second
// the network is slow, and the start screen must not put the built-in true back meanwhile.
TEST(RemoteStart, AFetchedSwitchHoldsWhileTheNextFetchIsStillOnItsWay) {
    test::TempDir dir;
    test::WriteFile(dir / "remote.json", R"({"show_splash_interstitial": false})");
    auto start = [&](const std::string& first) {
        test::WriteFile(dir / "s.jsonl", first + "\n{\"open\": \"Main\"}\n{\"advance\": 5}\n{\"expect\": {\"screens.-1\": \"Home\"}}\n");
        const auto result = test::RunGame({"--headless", "--script", (dir / "s.jsonl").string(), "--user-data",
                                           (dir / "data").string(), "--remote-config", (dir / "remote.json").string()});
        EXPECT_EQ(result.exitCode, 0) << result.output;
        return *ParseJson(test::ReadFile(dir / "data" / "prefs.json"));
    };
    Json prefs = start(R"({"pref": {"OPEN_COUNT": 1}})");
    EXPECT_EQ(prefs["SHOW_ON_OPEN"], 0);
    prefs = start(R"({"remoteFetch": {"delay": 30}})");
    EXPECT_EQ(prefs["SHOW_ON_OPEN"], 0);
    EXPECT_EQ(prefs["OPEN_COUNT"], 3);
}

// The start-up content check reads the spawn tables before any remote value exists; the Arcade
// file is still chosen when the first batch is made, with the value fetched by then.
TEST(RemoteStart, ARemoteSpawnPatternOfOneIsUsedByTheFirstArcadeGame) {
    test::TempDir dir;
    test::WriteFile(dir / "remote.json", R"({"piece_spawn_pattern": 1})");
    test::WriteFile(dir / "s.jsonl", R"({"tutorial": "seen"}
{"open": "Main"}
{"advance": 5}
{"tap": {"object": "ArcadeButton"}}
{"advance": 1}
{"expect": {"screens.0": "GameBlock", "generator.patternSource": "Data/PieceSpawnPattern.json"}}
)");
    const auto result = test::RunGame({"--headless", "--script", (dir / "s.jsonl").string(), "--user-data",
                                       (dir / "data").string(), "--remote-config", (dir / "remote.json").string()});
    EXPECT_EQ(result.exitCode, 0) << result.output.substr(result.output.size() > 3000 ? result.output.size() - 3000 : 0);
    EXPECT_NE(result.output.find("Alternate pattern will be used"), std::string::npos);
}

}  // namespace
}  // namespace bf
