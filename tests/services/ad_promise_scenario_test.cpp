// The ad promise in the game itself, headless on the virtual clock with the local ad networks:
// the project's own remote document turns its rules on (3 free games, 120 s between two
// interstitials, 2 s of the lost board), and a player meets each of them.
#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace bf::test {
namespace {

const std::string kFullBoard =
    R"({"board": "11 11 11 11 11 11 11 11 11 00,\n11 11 11 11 11 11 11 11 11 11,\n11 11 11 11 11 11 11 11 11 11,\n11 11 11 11 11 11 11 11 11 11,\n11 11 11 11 11 11 11 11 11 11,\n11 11 11 11 11 11 11 11 11 11,\n11 11 11 11 11 11 11 11 11 11,\n11 11 11 11 11 11 11 11 11 11,\n11 11 11 11 11 11 11 11 11 11,\n11 11 11 11 11 11 11 11 11 11"})";

// A board with one hole and a piece too big for it, refused the second chance: the game is lost
// as the popup closes (the board then greys for about five seconds).
std::string LoseTheGame() {
    return kFullBoard + "\n" + R"({"deal": [2, 2]}
{"advance": 2.5}
{"expect": {"screens.-1": "PopupSecondChance"}}
{"tap": {"object": "PopupNoButton"}}
)";
}

ProcessResult Play(const TempDir& dir, const std::string& script, bool promiseOn = true) {
    WriteFile(dir / "play.jsonl", script);
    std::vector<std::string> args = {
        "--headless", "--script", (dir / "play.jsonl").string(), "--user-data", (dir / "user").string(), "--seed", "7"};
    if (promiseOn) {
        args.push_back("--remote-config");
        args.push_back((ContentDir().parent_path() / "tests/scripts/ad_promise_remote.json").string());
    }
    return RunGame(args);
}

std::string Tail(const ProcessResult& run) { return run.output.substr(run.output.size() > 3000 ? run.output.size() - 3000 : 0); }

TEST(AdPromiseScenario, ThreeFreeGamesThenTheLostBoardStaysAndTwoInterstitialsKeepTheirDistance) {
    TempDir dir;
    std::string script = R"({"tutorial": "seen"}
{"open": "Main"}
{"advance": 5}
{"expect": {"adPromise.values.ads_free_first_games": 3, "adPromise.values.ads_min_interval_seconds": 120, "adPromise.refusal": "free_first_games"}}
{"tap": {"object": "ArcadeButton"}}
{"advance": 1}
)";
    // The first two games end with no interstitial: the Lose screen comes straight after the board.
    for (int game = 1; game <= 2; ++game) {
        script += LoseTheGame() + R"({"advance": 8}
{"expect": {"screens": ["Lose"], "ads.showing": null, "adPromise.recent.-1.rule": "free_first_games", "profile.games_finished": )" +
                  std::to_string(game) + R"(}}
{"advance": 2}
{"tap": {"object": "LoseNewGameButton"}}
{"advance": 1}
)";
    }
    // The third game's loss may show one, and does; a long grace holds it while the board stays.
    script += R"({"remoteConfig": {"ads_end_screen_grace_seconds": 8}}
)" + LoseTheGame() +
              R"({"advance": 7.5}
{"expect": {"screens": ["GameBlock"], "ads.showing": null, "adPromise.recent.-1.outcome": "delayed", "adPromise.recent.-1.rule": "end_screen_grace"}}
{"advance": 2}
{"expect": {"ads.showing.kind": "interstitial", "adPromise.shownToday": 1, "profile.interstitials_today": 1}}
{"advance": 4}
{"ads": {"close": true}}
{"advance": 1}
{"expect": {"screens": ["Lose"]}}
{"ads": {"interstitial": "Interstitial_Continue"}}
{"advance": 1}
{"expect": {"ads.answers.interstitial": false, "ads.showing": null, "adPromise.recent.-1.rule": "min_interval"}}
{"advance": 114}
{"ads": {"interstitial": "Interstitial_Continue"}}
{"advance": 1.5}
{"expect": {"ads.answers.interstitial": true, "ads.showing.kind": "interstitial", "adPromise.shownToday": 2}}
)";
    auto run = Play(dir, script);
    EXPECT_EQ(run.exitCode, 0) << Tail(run);
}

// Whatever the values (here the defaults): an interstitial asked for while a piece is in the
// player's hand, or loaded while a line clears (gameState 10: playing, waiting for the sweep),
// waits for the game to be at rest.
TEST(AdPromiseScenario, NoInterstitialOverAHeldPieceOrAClear) {
    TempDir dir;
    auto run = Play(dir, R"({"tutorial": "seen"}
{"open": "Main"}
{"advance": 5}
{"tap": {"object": "ArcadeButton"}}
{"advance": 1}
{"deal": [8, 8, 1]}
{"drag": {"slot": 0, "cell": [0, 9], "hold": true}}
{"ads": {"interstitial": "Interstitial_NextLevel"}}
{"advance": 3}
{"expect": {"ads.showing": null, "adPromise.gameBusy": true, "adPromise.recent.-1.rule": "game_busy"}}
{"release": {"object": "PauseButton"}}
{"advance": 1}
{"expect": {"ads.answers.interstitial": true, "ads.showing.kind": "interstitial", "score": 5}}
{"advance": 4}
{"ads": {"close": true}}
{"advance": 1}
{"ads": {"mobile": {"loadDelay": 0}}}
{"drag": {"slot": 1, "cell": [5, 9]}}
{"ads": {"interstitial": "Interstitial_NextLevel"}}
{"advance": 0.05}
{"expect": {"gameState": 10, "ads.showing": null, "adPromise.recent.-1.outcome": "delayed", "adPromise.recent.-1.rule": "game_busy"}}
{"advance": 0.5}
{"expect": {"ads.showing.kind": "interstitial", "score": 20}}
)",
                    false);
    EXPECT_EQ(run.exitCode, 0) << Tail(run);
}

// "No ads", bought with diamonds in the shop as any entry is: no banner and no interstitial from
// then on, a rewarded video still plays when the player asks for one, and it is had once.
TEST(AdPromiseScenario, NoAdsBoughtInTheShopEndsBannersAndInterstitialsButNotRewardedVideos) {
    TempDir dir;
    WriteFile(dir / "user/prefs.json", R"({"USER_DATA":"{\"gems_owned\":1500}"})");
    auto run = Play(dir, R"({"tutorial": "seen"}
{"open": "Main"}
{"advance": 5}
{"tap": {"object": "ShopButton"}}
{"advance": 1}
{"expect": {"shop.entries.ShopItem41.shown": true, "shop.entries.ShopItem41.price": "1200<sprite=\"diamond\" index=0>", "adPromise.noAdsBought": false}}
{"move": {"object": "ShopScroll0"}}
{"wheel": -20}
{"advance": 1}
{"tap": {"object": "ShopItem41"}}
{"advance": 0.5}
{"expect": {"screens": ["Shop", "BuyDialog"], "analytics.last.-1.name": "Buy_DialogNo ads_Show"}}
{"tap": {"object": "BuyConfirmButton"}}
{"advance": 1}
{"expect": {"screens": ["Shop", "ItemAcquire"], "profile.gems_owned": 300, "profile.item_owned.41.owned_amount": 1, "adPromise.noAdsBought": true, "shop.entries.ShopItem41.shown": false}}
{"tap": {"object": "ItemAcquireOkButton"}}
{"advance": 1}
{"add": "BuyDialog", "data": {"shopId": "41"}}
{"advance": 0.5}
{"tap": {"object": "BuyConfirmButton"}}
{"advance": 1}
{"expect": {"shell.popup": "You already owned this", "profile.gems_owned": 300, "profile.item_owned.41.owned_amount": 1}}
{"tap": {"object": "PopupOkButton"}}
{"advance": 0.5}
{"tap": {"object": "ShopBackButton"}}
{"advance": 1}
{"tap": {"object": "ArcadeButton"}}
{"advance": 2}
{"expect": {"screens": ["GameBlock"], "ads.mobile.banner": null, "ads.video.banner": null}}
{"ads": {"interstitial": "Interstitial_NextLevel"}}
{"advance": 1}
{"expect": {"ads.answers.interstitial": false, "ads.showing": null}}
{"ads": {"reward": "X2diamond_Rewarded"}}
{"advance": 7}
{"ads": {"close": true}}
{"advance": 1}
{"expect": {"ads.answers.reward": true, "adPromise.page.AdsNoAdsText": "Bought: no banners and no full-screen ads. Videos for rewards stay your choice."}}
)",
                    false);
    EXPECT_EQ(run.exitCode, 0) << Tail(run);
}

}  // namespace
}  // namespace bf::test
