// The ad promise as the mediation keeps it, with the local ad networks on the virtual clock: each
// rule refuses, delays or drops an interstitial as it says, and every request still hears back.
#include <gtest/gtest.h>

#include "services/ads/ad_promise.h"
#include "services/ads/mobile_ads_manager.h"
#include "tests/services/ads_fixture.h"

namespace bf {
namespace {

// Stands in for the player's profile: history hands the rules the counted record, and countShown
// writes each shown interstitial back into it. A test can therefore set counted by hand before
// asking, or read it afterwards to see what was really shown.
class AdPromiseTest : public AdsTest {
protected:
    AdPromiseTest() {
        // The profile's side, kept here: what the rules read and what a shown one adds.
        AdPromise::history = [this](const std::string&) { return counted; };
        AdPromise::countShown = [this](const std::string&, std::int64_t at) {
            ++counted.shownToday;
            counted.lastShownAt = at;
        };
        // The rules' clock is the fixed start plus the runtime's virtual time, so Watch(116) ages
        // the last interstitial by 116 s without any real waiting.
        AdPromise::clock = [this] {
            return start + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                               std::chrono::duration<double>(Time::RealTime()));
        };
    }
    // The hooks are static and their lambdas capture this fixture, so they have to be cleared
    // before it goes; a later call would otherwise reach a destroyed object.
    ~AdPromiseTest() override {
        AdPromise::history = nullptr;
        AdPromise::countShown = nullptr;
        AdPromise::clock = nullptr;
        AdPromise::gameBusy.UnsubscribeAll(this);
    }
    // Raises the fetch event by hand after setting the values, so whatever listens for a finished
    // fetch sees the new rules before this returns.
    void Rules(const Json& values) {
        RemoteValues::Instance().SetActiveValues(values);
        RemoteConfigHelper::onFetchComplete.Invoke(true);
    }
    std::int64_t NowSeconds() {
        return std::chrono::duration_cast<std::chrono::seconds>(AdPromise::Now().time_since_epoch()).count();
    }
    // Asks for an interstitial; the answer lands in the returned slot.
    std::shared_ptr<std::optional<bool>> Ask(AdPlacementType placement, bool showLoading = false) {
        // The callback shares ownership of the slot, so an answer that comes late still has
        // somewhere to land. An empty slot means no answer yet, which is different from false, a
        // refusal or failed load.
        auto answer = std::make_shared<std::optional<bool>>();
        ads().RequestInterstitialNoShow(
            placement, [answer](bool ok) { *answer = ok; }, showLoading);
        return answer;
    }
    // Joins the newest outcome and its rule with a space. An entry without a rule keeps that
    // space, so a shown interstitial reads "shown " and not "shown".
    std::string LastOutcome() {
        const Json recent = ads().promise.DumpState()["recent"];
        return recent.empty() ? "" : recent.back()["outcome"].get<std::string>() + " " + recent.back().value("rule", "");
    }

    // Cut to whole seconds so that the moment a second rolls over depends on the virtual clock
    // alone, not on when the test happened to be run.
    const SystemTime start = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    AdHistory counted;
};

// The length of this list matters too: showing one interstitial for each entry is what makes the
// expected daily count 4.
const AdPlacementType kAll[] = {AdPlacementType::Splash_Inter, AdPlacementType::Interstitial_Continue,
                                AdPlacementType::Interstitial_Endgame, AdPlacementType::Interstitial_NextLevel};

TEST_F(AdPromiseTest, EachRuleRefusesByWhatTheProfileCounted) {
    Start();
    struct Case {
        const char* name;
        Json values;
        int finished;
        std::int64_t lastShownAgo;  // seconds; 0: never shown
        const char* rule;           // "" when an interstitial may be asked for
    };
    // The rows sit on both sides of each limit: 2 of 3 free games refuses and 3 does not, 119 s
    // refuses and 120 s does not. The last row breaks both rules at once, so the name it expects
    // fixes which one is checked first.
    const std::vector<Case> cases = {
        {"every rule off (the defaults)", Json::object(), 0, 1, ""},
        {"two of the three free games played", {{"ads_free_first_games", 3}}, 2, 0, "free_first_games"},
        {"the three free games played", {{"ads_free_first_games", 3}}, 3, 0, ""},
        {"a number sent as text", {{"ads_free_first_games", "3"}}, 0, 0, "free_first_games"},
        {"a negative count is off", {{"ads_free_first_games", -5}}, 0, 0, ""},
        {"119 s since the last one", {{"ads_min_interval_seconds", 120}}, 0, 119, "min_interval"},
        {"120 s since the last one", {{"ads_min_interval_seconds", 120}}, 0, 120, ""},
        {"none shown yet", {{"ads_min_interval_seconds", 120}}, 0, 0, ""},
        {"the last one an hour ahead (a clock set back)", {{"ads_min_interval_seconds", 120}}, 0, -3600, ""},
        {"the free games first", {{"ads_free_first_games", 3}, {"ads_min_interval_seconds", 120}}, 0, 5, "free_first_games"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both rules are written as 0 and the row's values laid over them, so a row that names one
        // rule leaves the other off whatever the row before it set.
        Json values = {{"ads_free_first_games", 0}, {"ads_min_interval_seconds", 0}};
        values.update(c.values);
        Rules(values);
        // An age of 0 is stored as time 0, which means never shown. An age of -3600 gives now +
        // 3600, a last show in the future, and that must not block interstitials.
        counted = {c.finished, 0, c.lastShownAgo == 0 ? 0 : NowSeconds() - c.lastShownAgo};
        const auto refusal = ads().promise.Refusal();
        EXPECT_EQ(refusal ? refusal->rule : "", c.rule);
    }
}

TEST_F(AdPromiseTest, WithEveryRuleOffTheMediationWorksAsBeforeAndCountsWhatItShows) {
    Start();
    for (AdPlacementType placement : kAll) {
        SCOPED_TRACE(AdPlacementName(placement));
        auto answer = Ask(placement);
        Watch(1);
        ASSERT_EQ(*answer, std::optional<bool>(true));
        ads().ShowInterstitial(placement);
        Watch(4);  // watched and closed
    }
    EXPECT_EQ(counted.shownToday, 4);
    EXPECT_EQ(LastOutcome(), "shown ");
}

TEST_F(AdPromiseTest, ARefusedInterstitialAnswersAtOnceWithNoLoadAndNoOverlay) {
    Start();
    Rules({{"ads_free_first_games", 3}});
    counted.finishedGames = 1;
    for (AdPlacementType placement : kAll) {
        SCOPED_TRACE(AdPlacementName(placement));
        // The overlay is asked for here, so finding none afterwards shows that the refusal came
        // before it.
        auto answer = Ask(placement, true);
        EXPECT_EQ(*answer, std::optional<bool>(false));  // in the call
        ScreenManager::Instance().Flush();
        EXPECT_FALSE(LoadingShown());
        EXPECT_EQ(MobileAdsManager::instance->DumpState()["interstitial"], "none");  // never asked
        EXPECT_EQ(LastOutcome(), "skipped free_first_games");
    }
    Watch(0.1);  // the analytics file is written at the frame's end
    EXPECT_TRUE(Has(Recorded(), "Ads_Interstitial_Skipped"));
}

// The start asks for its interstitial before the remote values have come: the show checks again.
TEST_F(AdPromiseTest, AnInterstitialLoadedBeforeTheRulesArrivedIsNotShownAgainstThem) {
    Start();
    auto answer = Ask(AdPlacementType::Splash_Inter);
    Watch(1);
    ASSERT_EQ(*answer, std::optional<bool>(true));
    // No game has been finished, and 0 is below 3, so the rule now refuses what was loaded a
    // moment ago.
    Rules({{"ads_free_first_games", 3}});
    ads().ShowInterstitial(AdPlacementType::Splash_Inter);
    Watch(0.5);
    EXPECT_FALSE(HouseAds::Instance().Showing());
    EXPECT_EQ(counted.shownToday, 0);
    EXPECT_EQ(LastOutcome(), "skipped free_first_games");
}

TEST_F(AdPromiseTest, TheStartContinueLossAndNextLevelInterstitialsShareTheIntervalClock) {
    Start();
    Rules({{"ads_min_interval_seconds", 120}});
    auto first = Ask(AdPlacementType::Interstitial_Continue);
    Watch(1);
    ASSERT_EQ(*first, std::optional<bool>(true));
    ads().ShowInterstitial(AdPlacementType::Interstitial_Continue);
    Watch(4);
    // Only about 4 s have passed, well under 120, so each placement is refused whichever one was
    // shown first.
    for (AdPlacementType placement : kAll) {
        SCOPED_TRACE(AdPlacementName(placement));
        EXPECT_EQ(*Ask(placement), std::optional<bool>(false));
        EXPECT_EQ(LastOutcome(), "skipped min_interval");
    }
    // The refused requests above answer in the call and take no virtual time, so 4 + 116 makes the
    // full 120 s since the show.
    Watch(116);  // 120 s after the first was shown
    auto later = Ask(AdPlacementType::Interstitial_Endgame);
    Watch(1);
    EXPECT_EQ(*later, std::optional<bool>(true));
    // The second interstitial was loaded but not shown, and loading alone does not count.
    EXPECT_EQ(counted.shownToday, 1);
}

TEST_F(AdPromiseTest, TheLossInterstitialWaitsOutTheGraceWithTheBoardInView) {
    Start();
    Rules({{"ads_end_screen_grace_seconds", 2}});
    ads().promise.BoardLost();
    auto loss = Ask(AdPlacementType::Interstitial_Endgame, true);
    Watch(1.9);
    ScreenManager::Instance().Flush();
    EXPECT_FALSE(LoadingShown());  // the board, not a spinner
    EXPECT_EQ(MobileAdsManager::instance->DumpState()["interstitial"], "none");
    EXPECT_FALSE(loss->has_value());
    // Now 2.3 s after the loss: the grace is over, so the load starts and its overlay may appear.
    Watch(0.4);
    EXPECT_TRUE(LoadingShown());
    Watch(1);
    EXPECT_EQ(*loss, std::optional<bool>(true));
    ads().ShowInterstitial(AdPlacementType::Interstitial_Endgame);
    Watch(0.1);
    EXPECT_TRUE(HouseAds::Instance().Showing());
    Watch(4);

    // Only the loss's: the next level's does not wait.
    ads().promise.BoardLost();
    auto next = Ask(AdPlacementType::Interstitial_NextLevel);
    Watch(1);  // a load's time, well within the grace
    EXPECT_EQ(*next, std::optional<bool>(true));
}

TEST_F(AdPromiseTest, AGraceBeyondTenSecondsWaitsTenSeconds) {
    Start();
    Rules({{"ads_end_screen_grace_seconds", 3600}});
    ads().promise.BoardLost();
    auto loss = Ask(AdPlacementType::Interstitial_Endgame);
    // Had the 3600 s been taken as sent, no answer would come within this test. At 9.5 s it is
    // still waiting, and by 11 s the capped wait and the load are both done.
    Watch(9.5);
    EXPECT_FALSE(loss->has_value());
    Watch(1.5);
    EXPECT_EQ(*loss, std::optional<bool>(true));
}

TEST_F(AdPromiseTest, NeverOverAHeldPieceOrAClearWhateverTheValues) {
    Start();
    bool busy = true;
    AdPromise::gameBusy.Subscribe(this, [&busy] { return busy; });

    // Loaded while the player holds a piece: it waits until the piece is down.
    auto waits = Ask(AdPlacementType::Interstitial_NextLevel, true);
    // Three seconds is more than a load needs here, so what still holds the answer back is the
    // piece.
    Watch(3);
    EXPECT_FALSE(waits->has_value());
    EXPECT_EQ(LastOutcome(), "delayed game_busy");
    busy = false;
    Watch(0.4);
    EXPECT_EQ(*waits, std::optional<bool>(true));
    ads().ShowInterstitial(AdPlacementType::Interstitial_NextLevel);
    Watch(4);

    // Busy for good: dropped after ten seconds, so its caller still goes on.
    busy = true;
    auto dropped = Ask(AdPlacementType::Interstitial_Endgame, true);
    // The answer is expected between 10 and 11.5 s, which leaves room for the load ahead of the
    // ten-second wait.
    Watch(10);
    EXPECT_FALSE(dropped->has_value());
    Watch(1.5);
    EXPECT_EQ(*dropped, std::optional<bool>(false));
    EXPECT_EQ(LastOutcome(), "skipped game_busy");
    ScreenManager::Instance().Flush();
    EXPECT_FALSE(LoadingShown());

    // And a show asked for while busy does not happen.
    busy = false;
    auto loaded = Ask(AdPlacementType::Interstitial_Endgame);
    Watch(1);
    ASSERT_EQ(*loaded, std::optional<bool>(true));
    busy = true;
    ads().ShowInterstitial(AdPlacementType::Interstitial_Endgame);
    Watch(0.2);
    EXPECT_FALSE(HouseAds::Instance().Showing());
    // Only the first interstitial of this test reached the screen; the dropped one and the refused
    // show add nothing.
    EXPECT_EQ(counted.shownToday, 1);
}

// Each no-ads condition is enough on its own: no internet, or "No ads" bought.
TEST_F(AdPromiseTest, AnyNoAdsConditionStopsBannersAndInterstitialsButNotRewardedVideos) {
    Start();
    bool bought = false;
    ads().noAds.Subscribe(this, [&bought] { return bought; });
    // One flag drives both conditions in opposite directions, so each pass has exactly one of
    // them: offline and not bought, then online and bought.
    for (bool online : {false, true}) {
        SCOPED_TRACE(online ? "bought, online" : "not bought, offline");
        Settings(online ? R"({"online": true})" : R"({"online": false})");
        Os::ForceNetworkReachable(online);
        bought = online;
        EXPECT_EQ(*Ask(AdPlacementType::Interstitial_Endgame), std::optional<bool>(false));
        std::optional<bool> banner;
        ads().ShowBanner(AdPlacementType::PlayView_Banner_50, [&](bool ok) { banner = ok; });
        EXPECT_EQ(banner, std::optional<bool>(false));
    }
    // The loop ends online with "No ads" bought, so this video is watched while the purchase still
    // blocks the other kinds.
    std::optional<bool> reward;
    AdsManager::Reward([&](bool watched) { reward = watched; }, AdPlacementType::X2diamond_Rewarded);
    Watch(8);
    EXPECT_EQ(reward, std::optional<bool>(true));
    // The subscriber reads a local of this test, and the fixture's destructor does not clear this
    // event.
    ads().noAds.UnsubscribeAll(this);
}

}  // namespace
}  // namespace bf
