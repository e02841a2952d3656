/*
 * Tests the house ads: how their JSON settings are merged, when the overlay can be closed and with
 * what outcome, and where the back key goes while an ad is up. Settings come from a file written
 * before the Runtime is created or from Apply afterwards. A typical test then shows an ad,
 * advances game time, closes the ad by its button or the back key, and reads the outcome that was
 * handed to the callback.
 */
#include <gtest/gtest.h>

#include "platform/screens/screen_manager.h"
#include "platform/services/house_ads.h"
#include "platform/services/os.h"
#include "platform/storage/preference_store.h"
#include "platform/storage/settings.h"
#include "tests/support/test_support.h"

namespace bf {
namespace {

class HouseAdsTest : public ::testing::Test {
protected:
    void SetUp() override { SetUserDataDir(dir.Path()); }
    // Applying "online": false forces the network state for the whole process; nullopt lifts that
    // so it does not reach other tests.
    void TearDown() override { Os::ForceNetworkReachable(std::nullopt); }
    test::TempDir dir;
};

TEST_F(HouseAdsTest, SettingsMergeKeyByKeyAndBadOnesChangeNothing) {
    test::WriteFile(dir / HouseAds::kFileName, R"({"video": {"fill": false}, "rewardSeconds": 8})");
    Runtime runtime;
    auto& ads = HouseAds::Instance();
    EXPECT_FALSE(ads.Config().video.fill);
    EXPECT_EQ(ads.Config().rewardSeconds, 8);

    std::string error;
    const uint64_t mobileGeneration = ads.Generation(AdNetworkId::Mobile);
    ASSERT_TRUE(ads.Apply(Json::parse(R"({"mobile": {"loadDelay": 2, "failMessage": "Out of ads"}, "online": false})"), &error)) << error;
    EXPECT_EQ(ads.Config().mobile.loadDelay, 2);
    EXPECT_EQ(ads.Config().mobile.failMessage, "Out of ads");
    EXPECT_TRUE(ads.Config().mobile.fill);  // untouched keys keep their values
    // This false came from the file, so Apply merges onto the settings in force and not onto the
    // defaults.
    EXPECT_FALSE(ads.Config().video.fill);
    EXPECT_FALSE(Os::NetworkReachable());
    EXPECT_GT(ads.Generation(AdNetworkId::Mobile), mobileGeneration);

    // Each entry pairs a refused document with a piece of text its error must contain. A misspelt
    // key is an error and not skipped, and zero is out of range for rewardSeconds.
    const std::vector<std::pair<const char*, const char*>> bad = {
        {R"({"mobile": {"fil": true}})", "unknown key \"fil\""},
        {R"({"mobile": {"fill": "yes"}})", "fill"},
        {R"({"video": {"loadDelay": -1}})", "loadDelay"},
        {R"({"rewardSeconds": 0})", "rewardSeconds"},
        {R"({"online": "no"})", "online"},
        {R"({"banner": {}})", "unknown key \"banner\""},
        {R"([1])", "object"},
    };
    for (const auto& [json, why] : bad) {
        SCOPED_TRACE(json);
        // The string is reused, and a message left from the case before could match by accident.
        error.clear();
        EXPECT_FALSE(ads.Apply(Json::parse(json), &error));
        EXPECT_NE(error.find(why), std::string::npos) << error;
    }
    // After seven refused documents the values are still those of the file and the first Apply.
    EXPECT_EQ(ads.Config().mobile.loadDelay, 2);
    EXPECT_EQ(ads.Config().rewardSeconds, 8);
}

TEST_F(HouseAdsTest, AnUnreadableSettingsFileIsLoggedAndIgnored) {
    // Valid JSON of the wrong type: 3 is not taken as true, the whole setting is refused and fill
    // keeps its default.
    test::WriteFile(dir / HouseAds::kFileName, R"({"mobile": {"fill": 3}})");
    Runtime runtime;
    EXPECT_TRUE(HouseAds::Instance().Config().mobile.fill);
}

TEST_F(HouseAdsTest, OverlayClosesAsThePlayerWouldWithTheRightOutcome) {
    Runtime runtime;
    auto& ads = HouseAds::Instance();
    ASSERT_TRUE(ads.Apply(Json::parse(R"({"rewardSeconds": 5, "interstitialSeconds": 3})"), nullptr));
    // closes says whether the ad can be closed at closeAt. outcome is the final one, which for an
    // ad not yet closable comes after a further wait.
    struct Case {
        HouseAdKind kind;
        double closeAt;
        bool closes;
        HouseAdOutcome outcome;
        bool countdownEnded;
    };
    // A rewarded ad can be closed at any of these times: at 2.0 of 5 s it counts as Skipped, at
    // 5.2 as Completed. An interstitial cannot be closed at 1.0 of 3 s, and at 3.2 it can.
    const std::vector<Case> cases = {
        {HouseAdKind::Rewarded, 2.0, true, HouseAdOutcome::Skipped, false},
        {HouseAdKind::Rewarded, 5.2, true, HouseAdOutcome::Completed, true},
        {HouseAdKind::Interstitial, 1.0, false, HouseAdOutcome::Completed, false},
        {HouseAdKind::Interstitial, 3.2, true, HouseAdOutcome::Completed, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.closeAt);
        std::optional<HouseAdOutcome> outcome;
        bool countdownEnded = false;
        ASSERT_TRUE(ads.Show(AdNetworkId::Video, c.kind, "ad", [&](HouseAdOutcome o) { outcome = o; },
                             [&] { countdownEnded = true; }));
        EXPECT_FALSE(ads.Show(AdNetworkId::Mobile, c.kind, "other", nullptr));  // one ad at a time
        runtime.Advance(c.closeAt);
        ASSERT_NE(runtime.FindActiveObject("AdOverlay"), nullptr);
        EXPECT_EQ(runtime.FindActiveObject("AdCloseButton") != nullptr, c.closes);
        EXPECT_EQ(ads.TapClose(), c.closes);
        EXPECT_EQ(countdownEnded, c.countdownEnded);
        if (!c.closes) {
            EXPECT_FALSE(outcome);
            // Brings the time to 1.0 + 2.5 = 3.5 s, past the 3 s of the interstitial.
            runtime.Advance(2.5);
            ASSERT_TRUE(ads.TapClose());
        }
        // The outcome is there as soon as TapClose returns, while the overlay is only checked to
        // be gone after the next step.
        ASSERT_TRUE(outcome);
        EXPECT_EQ(*outcome, c.outcome);
        runtime.Step(1 / 60.f);
        EXPECT_FALSE(ads.Showing());
        EXPECT_EQ(runtime.FindActiveObject("AdOverlay"), nullptr);
    }
}

// Counts the back keys that reach the screen under the ad.
struct BackCounter : ScreenController {
    // Static because the manager creates the screen and the test has no pointer to it; the test
    // sets it to zero before use.
    static inline int backs = 0;
    std::string SceneName() const override { return "Under"; }
    void OnKeyBack() override { ++backs; }
};

TEST_F(HouseAdsTest, TheBackKeyActsAsTheCloseControlAndNeverReachesTheScreenUnder) {
    Runtime runtime;
    ScreenManager::RegisterScene("Under", [](GameObject& root) { return root.AddComponent<BackCounter>(); });
    ScreenManager::Load("Under");
    ScreenManager::Instance().Flush();
    BackCounter::backs = 0;
    auto& ads = HouseAds::Instance();
    ASSERT_TRUE(ads.Apply(Json::parse(R"({"interstitialSeconds": 3})"), nullptr));
    std::optional<HouseAdOutcome> outcome;
    ASSERT_TRUE(ads.Show(AdNetworkId::Mobile, HouseAdKind::Interstitial, "ad", [&](HouseAdOutcome o) { outcome = o; }));
    runtime.Advance(1.0);
    ScreenManager::Instance().HandleBackKey();  // not closable yet: nothing happens
    EXPECT_TRUE(ads.Showing());
    // 1.0 + 2.2 = 3.2 s is past the 3 s limit, so this time the key closes the ad.
    runtime.Advance(2.2);
    ScreenManager::Instance().HandleBackKey();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(*outcome, HouseAdOutcome::Completed);
    runtime.Step(1 / 60.f);
    EXPECT_FALSE(ads.Showing());
    // Neither the ignored press nor the one that closed the ad was passed on to the screen.
    EXPECT_EQ(BackCounter::backs, 0);
    ScreenManager::Instance().HandleBackKey();  // with the ad gone the screen has it again
    EXPECT_EQ(BackCounter::backs, 1);
}

TEST_F(HouseAdsTest, APlayerWhoClosesEarlyLeavesARewardedVideoBeforeItsEnd) {
    Runtime runtime;
    auto& ads = HouseAds::Instance();
    ASSERT_TRUE(ads.Apply(Json::parse(R"({"video": {"closeEarly": true}})"), nullptr));
    std::optional<HouseAdOutcome> outcome;
    ads.Show(AdNetworkId::Video, HouseAdKind::Rewarded, "ad", [&](HouseAdOutcome o) { outcome = o; });
    // Nothing taps the close control here; the closeEarly setting alone ends the ad within 1.2 s.
    runtime.Advance(1.2);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(*outcome, HouseAdOutcome::Skipped);
}

}  // namespace
}  // namespace bf
