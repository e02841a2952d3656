// The loss sequence waits on an interstitial request of its own; one made while another load
// runs must still be answered, or the game stays on a grey board with no end screen.
#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace bf::test {
namespace {

TEST(LossScenario, ALossWhileAnInterstitialLoadsStillReachesTheEndScreen) {
    TempDir dir;
    WriteFile(dir / "loss.jsonl", R"({"tutorial": "seen"}
{"open": "Main"}
{"advance": 5}
{"tap": {"object": "ArcadeButton"}}
{"advance": 1}
{"ads": {"mobile": {"loadDelay": 6}}}
{"board": "11 11 11 11 11 11 11 11 11 00,\n11 11 11 11 11 11 11 11 11 11,\n11 11 11 11 11 11 11 11 11 11,\n11 11 11 11 11 11 11 11 11 11,\n11 11 11 11 11 11 11 11 11 11,\n11 11 11 11 11 11 11 11 11 11,\n11 11 11 11 11 11 11 11 11 11,\n11 11 11 11 11 11 11 11 11 11,\n11 11 11 11 11 11 11 11 11 11,\n11 11 11 11 11 11 11 11 11 11"}
{"deal": [2, 2]}
{"advance": 2.5}
{"expect": {"screens.-1": "PopupSecondChance"}}
{"tap": {"object": "PopupNoButton"}}
{"advance": 0.2}
{"ads": {"interstitial": "Interstitial_NextLevel"}}
{"advance": 15}
{"ads": {"close": true}}
{"advance": 1}
{"expect": {"screens.0": "Lose", "save.is_completed": true}}
)");
    auto run = RunGame({"--headless", "--script", (dir / "loss.jsonl").string(), "--user-data", (dir / "user").string(), "--seed", "7"});
    EXPECT_EQ(run.exitCode, 0) << run.output.substr(run.output.size() > 3000 ? run.output.size() - 3000 : 0);
}

}  // namespace
}  // namespace bf::test
