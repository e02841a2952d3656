// The start screen and Home with the real ad mediation: the opening interstitial only when
// allowed, and the interstitial before a continued game.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <sstream>

#include "base/const.h"
#include "platform/runtime/script_registry.h"
#include "platform/services/analytics_platform.h"
#include "platform/services/house_ads.h"
#include "platform/services/os.h"
#include "platform/services/remote_values.h"
#include "platform/storage/preference_store.h"
#include "platform/storage/settings.h"
#include "play/game_block_controller.h"
#include "screens/launch_counters.h"
#include "screens/shell_os.h"
#include "services/ads/ads_manager.h"
#include "services/ads/custom_mediation.h"
#include "services/analytics/analytics_manager.h"
#include "services/analytics/services_setup.h"
#include "services/localisation/localizes.h"
#include "tests/screens/shell_fixture.h"
#include "tests/support/test_support.h"
#include "ui/toast.h"

namespace bf::test {
namespace {

// Puts the services on top of the shell fixture. Each test drives the app with JSON commands
// through Run, lets frames pass with Steps and reads what was shown from the house ads' state dump
// and from PlayerPrefs.
class StartAdsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Settings::Reload();
        Settings::Override("analyticsReadyDelay", 0.2);
        RemoteValues::SetUrl("");
        Os::ForceNetworkReachable(true);
        CustomMediation::Reset();
        AdNetworkSetting::Reload();
        // Last on purpose: the services start with the settings, network state and mediation reset
        // made above already in place.
        StartServices();
    }
    void TearDown() override {
        Os::ForceNetworkReachable(std::nullopt);
        RemoteValues::SetUrl("");
        Settings::Reload();
        ShellTest::TearDown();
    }
    // Frames on the virtual clock with a little real waiting for the services' threads.
    void Steps(double seconds) {
        // The frame count is cut to a whole number: Steps(0.1) runs 6 frames and Steps(5) runs
        // 300. A real sleep comes on every 20th frame, so 300 frames wait at least 15 ms in all.
        for (int i = 0, n = static_cast<int>(seconds * 60); i < n; ++i) {
            runtime.Step(1 / 60.f);
            if (i % 20 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    bool InterstitialShown() {
        // The record outlives the ad, so true means that the latest ad was an interstitial, not
        // that it is still on screen. Before the first ad the record is null and has no kind to
        // read.
        const Json last = HouseAds::Instance().DumpState()["lastShown"];
        return !last.is_null() && last["kind"] == "interstitial";
    }
};

TEST_F(StartAdsTest, OpeningInterstitialOnlyOnALaterStartThatAllowsIt) {
    struct Case {
        const char* what;
        int openCount;
        const char* remote;  // a fetched "show_splash_interstitial", or nullptr
        bool shown;
    };
    // In order: the remote value of one case stays active for the next.
    for (const Case c : {Case{"first start", 0, nullptr, false}, Case{"later start", 3, nullptr, true},
                         Case{"later start, remote switch off", 3, "false", false}, Case{"back on", 3, "true", true}}) {
        SCOPED_TRACE(c.what);
        // Each row starts from empty preferences. An open count of 0 is not written at all, so the
        // first start finds no key.
        PlayerPrefs::DeleteAll();
        if (c.openCount) PlayerPrefs::SetInt(Const::PREF_OPEN_COUNT, c.openCount);
        // The text goes into the JSON without quotes, so "false" arrives as a boolean:
        // {"remoteConfig": {"show_splash_interstitial": false}}.
        if (c.remote) Run(std::string(R"({"remoteConfig": {"show_splash_interstitial": )") + c.remote + "}}");
        // Taken before the start, because the ad of an earlier row is still the last one shown.
        // The row with the switch off passes when this record is unchanged, not when it is null.
        const Json before = HouseAds::Instance().DumpState()["lastShown"];
        // Leaves the Home screen of the row before, so that Main is opened anew.
        Run(R"({"open": "Empty"})");
        Run(R"({"open": "Main"})");
        Steps(5);
        EXPECT_EQ(Screens().front(), "Home");
        EXPECT_EQ(PlayerPrefs::GetInt(Const::PREF_OPEN_COUNT), c.openCount + 1);
        if (c.openCount) {
            // The default of -1 makes a missing key fail in both directions, since neither 1 nor 0
            // would match it.
            EXPECT_EQ(PlayerPrefs::GetInt(Const::PREF_SHOW_ON_OPEN, -1), c.shown ? 1 : 0);
        }
        const Json after = HouseAds::Instance().DumpState()["lastShown"];
        if (c.shown) {
            EXPECT_TRUE(InterstitialShown());
            EXPECT_TRUE(after["outcome"].is_null());  // on screen now
        } else {
            EXPECT_EQ(after, before);
        }
        // Closes whatever ad is up, tapping every half second until the overlay has gone, so the
        // next row starts with a clear screen.
        while (HouseAds::Instance().Overlay()) {
            Steps(0.5);
            HouseAds::Instance().TapClose();
        }
    }
}

TEST_F(StartAdsTest, ContinuingAGameShowsTheLoadingOverlayThenTheInterstitial) {
    LeaveUnfinishedArcadeGame();
    Click("ContinueButton");
    Steps(0.1);
    EXPECT_NE(ScreenManager::Instance().LoadingOverlay(), nullptr);
    EXPECT_NE(runtime.FindActiveObject("LoadingSpinner"), nullptr);
    Steps(3);
    EXPECT_TRUE(InterstitialShown());
    ASSERT_NE(GameBlockController::instance, nullptr);
    EXPECT_TRUE(GameBlockController::instance->m_SceneData.isContinue);
    EXPECT_EQ(ScreenManager::Instance().LoadingOverlay(), nullptr);
}

// With no ad to show the game opens as soon as the networks have said so (the loading overlay no
// longer than that), offline at once; a Continue that joins a load under way waits only for the
// network being asked then, not for the later networks' turns.
TEST_F(StartAdsTest, ContinuingWithNoAdToShowOpensTheGameAtTheNetworksAnswer) {
    struct Case {
        const char* what;
        const char* settings;
        bool online;
        bool loadUnderWay;  // another interstitial request began half a second before the tap
        double opensAfter;  // seconds from the tap: when the networks have answered
    };
    const Case cases[] = {
        // Each network's load answers "no fill" after 0.5 s.
        {"neither network fills", R"({"mobile": {"fill": false}, "video": {"fill": false}})", true, false, 1.0},
        {"offline", R"({"mobile": {"fill": true}, "video": {"fill": true}})", false, false, 0},
        // The first network answers 2 s after the other request, 1.5 s after the tap.
        {"joining a load", R"({"mobile": {"fill": false, "loadDelay": 2}, "video": {"fill": false}})", true, true, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LeaveUnfinishedArcadeGame();
        std::string error;
        ASSERT_TRUE(HouseAds::Instance().Apply(Json::parse(c.settings), &error)) << error;
        Os::ForceNetworkReachable(c.online);
        if (c.loadUnderWay) {
            AdsManager::instance->RequestInterstitialNoShow(AdPlacementType::Interstitial_Endgame, nullptr, false);
            Steps(0.5);
        }
        Click("ContinueButton");
        double waited = 0;
        for (; waited < 10 && Screens().front() != "GameBlock"; waited += 1 / 60.0) runtime.Step(1 / 60.f);
        EXPECT_GE(waited, c.opensAfter - 0.05);
        EXPECT_LE(waited, c.opensAfter + 2 / 60.0 + 1e-3);
        ASSERT_NE(GameBlockController::instance, nullptr);
        EXPECT_TRUE(GameBlockController::instance->m_SceneData.isContinue);
        Steps(0.1);
        EXPECT_EQ(ScreenManager::Instance().LoadingOverlay(), nullptr);
        Os::ForceNetworkReachable(true);
        Steps(10);  // the other request ends
    }
}

TEST_F(StartAdsTest, ANewDayReportsTheRetentionCounters) {
    // Events logged before readiness are dropped, so the counters can be checked only once the
    // service is ready. The loop gives up after 1000 frames, at least 2 s of real time.
    for (int i = 0; i < 1000 && !AnalyticsManager::ServiceReady; ++i) {
        runtime.Step(1 / 60.f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(AnalyticsManager::ServiceReady);
    // Seeds the counters before Main opens, because opening it updates and reports them. Open
    // count 3 is reported as 4, unique days 1 as 2 and days used 4 as 6.
    PlayerPrefs::SetInt(Const::PREF_OPEN_COUNT, 3);
    PlayerPrefs::SetInt(Const::PREF_UNIQUE_DAYS_USED, 1);
    PlayerPrefs::SetInt(Const::PREF_DAYS_USED, 4);
    PlayerPrefs::SetString(Const::PREF_LAST_OPEN_TIME, ToStringISO(LocalTime(2024, 5, 8, 0)));
    Run(R"({"open": "Main"})");
    Steps(5);

    std::vector<Json> retention;
    // The platform writes one JSON object per line. Lines that do not parse or that hold other
    // events are skipped, and file order is kept, so the indices below also fix the order of the
    // three reports.
    std::istringstream in(ReadFile(dir / AnalyticsPlatform::kFileName));
    for (std::string line; std::getline(in, line);)
        if (auto json = ParseJson(line); json && (*json)["name"] == "AppRetention") retention.push_back((*json)["parameters"]);
    ASSERT_EQ(retention.size(), 3u);
    EXPECT_EQ(retention[0], (Json{{"unique_days_used", 2}}));
    EXPECT_EQ(retention[1], (Json{{"days_used", 6}}));
    EXPECT_EQ(retention[2], (Json{{"open_count", 4}}));
}

// The action of a house ad (interstitial and banner) looks pressed while held and, tapped,
// plays the tap sound and opens the advertised game's store listing.
TEST_F(StartAdsTest, AHouseAdsActionIsPressedAndOpensTheStoreListing) {
    Run(R"({"open": "Home"})");
    Advance(1);
    // Counts over the whole run. The loop compares with the count taken just before its own press,
    // so earlier taps do not matter.
    auto tapSounds = [&] {
        return std::count_if(audio->Plays().begin(), audio->Plays().end(), [](auto& p) { return p.clip == "sfx_button_tap"; });
    };
    for (const char* action : {"AdBannerAction", "AdAction"}) {
        SCOPED_TRACE(action);
        // Turning one side into a std::string compares the text; two const char pointers would be
        // compared by address.
        if (action == std::string("AdAction"))
            ASSERT_TRUE(HouseAds::Instance().Show(AdNetworkId::Mobile, HouseAdKind::Interstitial, "house-mobile/x", nullptr));
        else HouseAds::Instance().ShowBanner(AdNetworkId::Video, "house-video/banner");
        Advance(0.1);
        // Drops the requests of the round before, so exactly one openUrl must come from this tap.
        ShellOs::Get().requests.clear();
        const auto taps = tapSounds();
        GameObject* button = runtime.FindActiveObject(action);
        ASSERT_NE(button, nullptr);
        // Press and release are separate commands with frames between them, since the pressed look
        // exists only while the button is held.
        Run(std::string(R"({"press": {"object": ")") + action + R"("}})");
        Advance(0.05);
        EXPECT_TRUE(button->GetComponent<Button>()->IsPressed());
        Run(std::string(R"({"release": {"object": ")") + action + R"("}})");
        Advance(0.05);
        EXPECT_EQ(Requests("openUrl"), std::vector<std::string>{Const::PLAY_STORE_URL()});
        EXPECT_EQ(tapSounds(), taps + 1);
    }
}

// PLAY NOW does what such a button does: the store opens, the game says so, and an interstitial
// has done its work; a rewarded video the player comes back to still pays once watched.
TEST_F(StartAdsTest, PlayNowOpensTheStoreSaysSoAndEndsTheAdAsAPlayerExpects) {
    Run(R"({"open": "Home"})");
    Advance(1);
    auto toast = [&] { return ScriptRegistry::Dump()["shell"]["toast"]; };
    std::vector<HouseAdOutcome> outcomes;
    auto closed = [&](HouseAdOutcome o) { outcomes.push_back(o); };

    // An interstitial, tapped long before it may be closed.
    ASSERT_TRUE(HouseAds::Instance().Show(AdNetworkId::Mobile, HouseAdKind::Interstitial, "house-mobile/x", closed));
    Advance(0.5);
    ShellOs::Get().requests.clear();
    Run(R"({"tap": {"object": "AdAction"}})");
    EXPECT_EQ(Requests("openUrl"), std::vector<std::string>{Const::PLAY_STORE_URL()});
    EXPECT_EQ(toast(), "Opening the store...");
    EXPECT_FALSE(HouseAds::Instance().Showing());
    EXPECT_EQ(outcomes, std::vector<HouseAdOutcome>{HouseAdOutcome::Completed});
    Advance(Toast::kFadeIn + Toast::kShown + Toast::kFadeOut + 0.1);
    EXPECT_TRUE(toast().is_null());

    // A rewarded video stays until watched, then the action collects it.
    ASSERT_TRUE(HouseAds::Instance().Show(AdNetworkId::Video, HouseAdKind::Rewarded, "house-video/rewarded", closed));
    Advance(1);
    Run(R"({"tap": {"object": "AdAction"}})");
    EXPECT_TRUE(HouseAds::Instance().Showing());
    EXPECT_EQ(toast(), "Opening the store...");
    Advance(HouseAds::Instance().Config().rewardSeconds);
    Run(R"({"tap": {"object": "AdAction"}})");
    EXPECT_FALSE(HouseAds::Instance().Showing());
    EXPECT_EQ(outcomes, (std::vector<HouseAdOutcome>{HouseAdOutcome::Completed, HouseAdOutcome::Completed}));

    // A store that cannot be opened is said too.
    ShellOs::Get().openUrl = [](const std::string&) { return false; };
    HouseAds::Instance().ShowBanner(AdNetworkId::Video, "house-video/banner");
    Advance(0.1);
    Run(R"({"tap": {"object": "AdBannerAction"}})");
    EXPECT_EQ(toast(), "The store could not be opened");
    ShellOs::Get().openUrl = nullptr;
}

// The game screen's banner stays up while Settings opens over Pause: a language chosen there
// shows on it at once, and on the next banner too.
TEST_F(StartAdsTest, TheGameScreensBannerFollowsALanguageChange) {
    Run(R"({"open": "GameBlock", "data": {"gameMode": 2, "isContinue": false}})");
    Steps(2);
    auto text = [&](const char* name) {
        GameObject* obj = runtime.FindActiveObject(name);
        return obj && obj->GetComponent<Label>() ? obj->GetComponent<Label>()->text : std::string("<none>");
    };
    ASSERT_EQ(text("AdBannerActionText"), "OPEN");
    const std::string english = text("AdBannerText");
    Run(R"({"language": "Japanese"})");
    EXPECT_EQ(text("AdBannerActionText"), "開く");
    EXPECT_EQ(text("AdBadgeText"), "広告");
    EXPECT_EQ(text("AdBannerText"), Localizes::GetString(english, "Japanese"));
    EXPECT_NE(text("AdBannerText"), english);
    HouseAds::Instance().ShowBanner(AdNetworkId::Mobile, "another banner");
    EXPECT_EQ(text("AdBannerActionText"), "開く");
    Run(R"({"language": "English"})");
}

}  // namespace
}  // namespace bf::test
