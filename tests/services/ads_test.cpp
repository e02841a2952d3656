/*
 * Runs the ad mediation over two local networks, mobile and video, and checks which one is asked,
 * what the player sees and what each caller hears. A test first calls Start, then Settings to make
 * a network slow, empty or failing, then makes its request and lets Watch step the virtual clock
 * at 60 frames a second. Results are read from the callbacks, the networks' state dumps, the
 * recorded analytics and the popups. Several table tests give each row a Runtime of its own, so
 * the services have to be started and set again inside the loop.
 */
#include <optional>

#include <set>

#include "app/script_runner.h"
#include "platform/render/display.h"
#include "platform/runtime/log.h"
#include "platform/services/house_ads.h"
#include "platform/services/video_ads_sdk.h"
#include "platform/ui/script_commands.h"
#include "services/ads/ads_manager.h"
#include "services/ads/mobile_ads_manager.h"
#include "services/ads/video_ads_manager.h"
#include "services/analytics/remote_config_helper.h"
#include "services/analytics/services_setup.h"
#include "tests/services/ads_fixture.h"

namespace bf {
namespace {

// Position in this list is the index used by "ads_priority": 0 is mobile and 1 is video, so "1,0"
// gives the order below.
const std::vector<std::string> kDefaultOrder = {"MobileAdsManager", "VideoAdsManager"};
const std::vector<std::string> kVideoFirst = {"VideoAdsManager", "MobileAdsManager"};

// An applied priority is kept for the life of the manager, so each row destroys the manager and
// creates another to have its value read afresh.
TEST_F(AdsTest, RemotePriorityIsCheckedAndAppliedOncePerProcess) {
    Start();
    EXPECT_EQ(Priority(), kDefaultOrder);
    struct Case {
        const char* value;
        std::vector<std::string> order;
        const char* error;  // "" when applied (or empty)
    };
    // Repeats are accepted, so "0,0" lists the mobile network twice, and spaces around a number
    // are ignored. "0,2" and "-1,0" do parse, but fall outside the indexes 0 and 1. A rejected
    // value leaves the default order whole, with no part of it applied.
    const std::vector<Case> cases = {
        {"1,0", kVideoFirst, ""},
        {"0,0", {"MobileAdsManager", "MobileAdsManager"}, ""},
        {" 1 , 0 ", kVideoFirst, ""},
        {"1", kDefaultOrder, "2 entries are needed, one per ad network"},
        {"x,0", kDefaultOrder, "parse ads priority to int failed"},
        {"1,x", kDefaultOrder, "parse ads priority to int failed"},
        {"0,1,1", kDefaultOrder, "2 entries are needed, one per ad network"},
        {"0,2", kDefaultOrder, "not an ad network index"},
        {"-1,0", kDefaultOrder, "not an ad network index"},
        {"", kDefaultOrder, ""},
    };
    ListenForErrors();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.value + "\"");
        m_Errors.clear();
        // The value must be in place before the manager is created, because waking is when it is
        // first read.
        RemoteValues::Instance().SetActiveValues(Json{{"ads_priority", c.value}});
        DestroyImmediate(ads().gameObject);
        AdsManager::Create();  // reads the priority as it wakes
        EXPECT_EQ(Priority(), c.order);
        // An empty error text means the row must log nothing; otherwise exactly one error line is
        // expected, containing that text.
        if (*c.error) {
            ASSERT_EQ(m_Errors.size(), 1u);
            EXPECT_NE(m_Errors[0].find(c.error), std::string::npos) << m_Errors[0];
        } else {
            EXPECT_TRUE(m_Errors.empty());
        }
        // A later fetch: a rejected value leaves room for it, an applied one does not.
        const bool applied = ads().isDoneInitRemoteConfig;
        // The empty value is a case of its own: it logs no error, yet does not count as applied,
        // so a later fetch may still set the order.
        EXPECT_EQ(applied, *c.error == 0 && *c.value != 0);
        RemoteValues::Instance().SetActiveValues(Json{{"ads_priority", "1,0"}});
        RemoteConfigHelper::onFetchComplete.Invoke(true);
        // After "0,0" the new "1,0" is ignored and mobile stays listed twice; after "x,0" it is
        // taken and video comes first.
        EXPECT_EQ(Priority(), applied ? c.order : kVideoFirst);
    }
}

// An 800 KB value of 400 000 entries is refused whole, in one short line.
TEST_F(AdsTest, AHugePriorityIsRefusedBeforeItsPartsAreRead) {
    Start();
    std::vector<std::string> lines;
    // Subscribed under the address of the local vector, apart from the fixture's own listener, so
    // that it can be removed alone. That has to happen before the ASSERT below, which leaves the
    // test on failure while the lambda still refers to the vector.
    Log::OnLine().Subscribe(&lines, [&](LogLevel, const std::string& line) { lines.push_back(line); });
    std::string hostile;
    for (int i = 0; i < 400000; ++i) hostile += "0,";
    RemoteValues::Instance().SetActiveValues(Json{{"ads_priority", hostile}});
    RemoteConfigHelper::onFetchComplete.Invoke(true);
    Log::OnLine().UnsubscribeAll(&lines);
    EXPECT_EQ(Priority(), kDefaultOrder);
    // Few lines, each under 200 characters, means the log neither repeats the value nor reports
    // its entries one by one.
    ASSERT_LE(lines.size(), 3u);
    for (const auto& line : lines) EXPECT_LT(line.size(), 200u) << line.substr(0, 200);
}

TEST_F(AdsTest, AFetchedPriorityOfOneZeroAsksTheVideoNetworkFirst) {
    Start("1,0");
    EXPECT_EQ(Priority(), kVideoFirst);
    std::optional<bool> loaded;
    ads().RequestInterstitialNoShow(AdPlacementType::Interstitial_Endgame, [&](bool ok) { loaded = ok; }, false);
    Watch(2);
    EXPECT_EQ(loaded, std::optional<bool>(true));
    // The network that loaded becomes the current one, and the show that follows goes to it.
    EXPECT_EQ(ads().currentAdsHelper, VideoAdsManager::instance);
    EXPECT_EQ(MobileAdsManager::instance->DumpState()["interstitial"], "none");  // never asked
    ads().ShowInterstitial(AdPlacementType::Interstitial_Endgame);
    Runtime::Current().Step(1 / 60.f);
    EXPECT_EQ(LastShownNetwork(), "video");
}

TEST_F(AdsTest, RewardedVideoOutcomesAcrossBothNetworks) {
    struct Case {
        const char* name;
        const char* settings;
        bool reward;
        std::vector<std::string> popups;
        const char* shownOn;  // network of the video the player saw, "" for none
        bool videoAsked;
        const char* event;    // an analytics event the run must have sent, or ""
    };
    // Only a failure to load moves the request on to the video network. A mobile video closed
    // early is a final answer, so the second row expects no reward and no video request. When both
    // fail, the player gets one popup, from the last network asked, while the mobile failure goes
    // to analytics with its own message. In the last row the 13 s load loses to the 12 s timeout.
    const std::vector<Case> cases = {
        {"mobile fills", "{}", true, {}, "mobile", false, ""},
        {"closed early on mobile: no other network", R"({"mobile": {"closeEarly": true}})", false, {}, "mobile", false, ""},
        {"mobile has no fill, video fills", R"({"mobile": {"fill": false}})", true, {}, "video", true,
         "Pellar_RewardLoadFail_No fill"},
        {"video closed early", R"({"mobile": {"fill": false}, "video": {"closeEarly": true}})", false, {}, "video", true, ""},
        {"neither fills", R"({"mobile": {"fill": false, "failMessage": "Out of ads"}, "video": {"fill": false}})", false,
         {kError + "Vantor Reward failed NoFill"}, "", true, "Pellar_RewardLoadFail_Out of ads"},
        {"offline", R"({"online": false})", false, {kError + "No internet connection."}, "", true, ""},
        {"video playback fails", R"({"mobile": {"fill": false}, "video": {"showFails": true}})", false,
         {kError + "Vantor Reward failed to play: The video could not be played"}, "", true, ""},
        {"mobile load times out after 12 s", R"({"mobile": {"loadDelay": 13}})", true, {}, "video", true,
         "Pellar_RewardLoadFail_Timeout"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime caseRuntime;  // a process of its own
        Os::ForceNetworkReachable(true);
        // The popup list and the analytics file outlive a Runtime, so both are emptied by hand; a
        // row could otherwise pass on the events of the row before.
        test::RecordedPopup::texts.clear();
        std::filesystem::remove(dir / AnalyticsPlatform::kFileName);
        Start();
        Settings(c.settings);
        std::vector<bool> answers;
        AdsManager::Reward([&](bool reward) { answers.push_back(reward); }, AdPlacementType::End_Continue_Rewarded);
        // Long enough for the slowest row: 12 s of mobile timeout, then the video network's load
        // and the whole video.
        Watch(30);
        // Comparing the whole list also catches a second answer, which a single flag would hide.
        EXPECT_EQ(answers, std::vector<bool>{c.reward});
        EXPECT_EQ(test::RecordedPopup::texts, c.popups);
        EXPECT_EQ(LastShownNetwork(), c.shownOn);
        // The video network keeps its own placement names; the continue reward is found under this
        // one.
        EXPECT_EQ(VideoAsked("rewardedContinue"), c.videoAsked);
        if (*c.event) {
            EXPECT_TRUE(Has(Recorded(), c.event)) << c.event;
        }
        EXPECT_FALSE(LoadingShown());
        EXPECT_FALSE(ads().RewardRunning());
    }
}

// No interstitial is requested before the show, so the choice of network rests only on what the
// rewarded video left as current.
TEST_F(AdsTest, AfterTheSecondNetworkFinishesTheNextInterstitialShowGoesToIt) {
    Start();
    Settings(R"({"mobile": {"fill": false}})");
    std::optional<bool> reward;
    AdsManager::Reward([&](bool r) { reward = r; }, AdPlacementType::X2diamond_Rewarded);
    Watch(10);
    ASSERT_EQ(reward, std::optional<bool>(true));
    EXPECT_EQ(ads().currentAdsHelper, VideoAdsManager::instance);
    EXPECT_FALSE(VideoAsked("interstitialEndgame"));
    ads().ShowInterstitial(AdPlacementType::Interstitial_Endgame);
    // The placement was unknown to the video network a line earlier, so this show is what asked
    // for it, within the call.
    EXPECT_TRUE(VideoAsked("interstitialEndgame"));
    EXPECT_EQ(MobileAdsManager::instance->DumpState()["interstitial"], "none");
}

TEST_F(AdsTest, ARewardedLoadAnsweringAfterThreeSecondsIsShownWithNoTimeoutAfterIt) {
    Start();
    Settings(R"({"mobile": {"loadDelay": 3}})");
    std::vector<RewardResult::Type> answers;
    // Calls the mobile manager directly, since the mediation would turn a load failure into a try
    // on the other network and hide it.
    MobileAdsManager::instance->Reward(AdPlacementType::End_Continue_Rewarded,
                                       [&](RewardResult r) { answers.push_back(r.type); });
    Watch(2.9);
    EXPECT_TRUE(LoadingShown());
    EXPECT_FALSE(HouseAds::Instance().Showing());
    Watch(0.3);
    EXPECT_FALSE(LoadingShown());
    EXPECT_TRUE(HouseAds::Instance().Showing());
    // About 23 s in all. A timeout left running after the ad appeared would add a LoadFailed
    // answer beside Finished, or an event in the analytics.
    Watch(20);  // past the 12 s timeout
    EXPECT_EQ(answers, std::vector<RewardResult::Type>{RewardResult::Type::Finished});
    EXPECT_FALSE(Has(Recorded(), "Pellar_RewardLoadFail_Timeout"));
}

TEST_F(AdsTest, TheMobileLoadTimeoutCountsGameTime) {
    // The load takes 20 s in both passes. At normal speed the 12 s timeout comes first; at scale 0
    // the timeout stands still while the load goes on.
    for (float scale : {1.f, 0.f}) {
        SCOPED_TRACE(scale);
        Runtime caseRuntime;
        Os::ForceNetworkReachable(true);
        Start();
        Settings(R"({"mobile": {"loadDelay": 20}})");
        Time::SetTimeScale(scale);
        std::optional<RewardResult> result;
        MobileAdsManager::instance->Reward(AdPlacementType::X2diamond_Rewarded, [&](RewardResult r) { result = r; });
        Watch(12.2);
        if (scale > 0) {
            ASSERT_TRUE(result);
            EXPECT_EQ(result->type, RewardResult::Type::LoadFailed);
            EXPECT_EQ(result->message, "Timeout");
        } else {
            EXPECT_FALSE(result);  // a paused game does not time out; the late load is shown
            // Brings the total to 26.2 s: past the 20 s load, with about 6 s left to watch the
            // video and close it.
            Watch(14);
            ASSERT_TRUE(result);
            EXPECT_EQ(result->type, RewardResult::Type::Finished);
        }
    }
}

TEST_F(AdsTest, OfflineInterstitialsAndBannersAnswerAtOnceWithoutTheOverlay) {
    Start();
    Settings(R"({"online": false})");
    std::vector<bool> answers;
    ads().RequestInterstitialNoShow(AdPlacementType::Splash_Inter, [&](bool ok) { answers.push_back(ok); }, true);
    EXPECT_EQ(answers, std::vector<bool>{false});  // before any frame
    ads().ShowBanner(AdPlacementType::PlayView_Banner_50, [&](bool ok) { answers.push_back(ok); });
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
    ScreenManager::Instance().Flush();
    EXPECT_FALSE(LoadingShown());
    EXPECT_FALSE(ads().isLoadingInterstitial);
    // Time for a late load to show itself: the answers must stay at two and no banner may turn up
    // after the refusal.
    Watch(3);
    EXPECT_FALSE(HouseAds::Instance().BannerShown(AdNetworkId::Mobile));
    EXPECT_EQ(answers.size(), 2u);
}

// A request while one loads joins it: each gets exactly one answer, the load's.
TEST_F(AdsTest, OneInterstitialLoadAtATimeAnswersEveryRequestAndALoadedOneAnswersAtOnce) {
    Start();
    Settings(R"({"mobile": {"loadDelay": 2}})");
    ListenForErrors();
    std::vector<std::string> answers;
    // The 2 s load keeps the first request open while the second comes in for another placement.
    // Both ask for the overlay, which must be gone once they are answered.
    ads().RequestInterstitialNoShow(AdPlacementType::Interstitial_Endgame, [&](bool ok) { answers.push_back(ok ? "A:yes" : "A:no"); }, true);
    ads().RequestInterstitialNoShow(AdPlacementType::Interstitial_NextLevel, [&](bool ok) { answers.push_back(ok ? "B:yes" : "B:no"); }, true);
    EXPECT_TRUE(m_Errors.empty());
    Watch(1);
    EXPECT_TRUE(LoadingShown());
    EXPECT_TRUE(answers.empty());
    Watch(2);
    // Answers come in the order of asking, and the second placement is served by the load begun
    // for the first.
    EXPECT_EQ(answers, (std::vector<std::string>{"A:yes", "B:yes"}));
    EXPECT_FALSE(LoadingShown());
    EXPECT_FALSE(ads().isLoadingInterstitial);
    // Still loaded: the next request answers in the call, with no new load.
    ads().RequestInterstitialNoShow(AdPlacementType::Interstitial_Endgame, [&](bool ok) { answers.push_back(ok ? "C:yes" : "C:no"); }, false);
    EXPECT_EQ(answers, (std::vector<std::string>{"A:yes", "B:yes", "C:yes"}));
    ads().ShowInterstitial(AdPlacementType::Interstitial_Endgame);
    Watch(5);
    EXPECT_EQ(LastShownNetwork(), "mobile");
    EXPECT_TRUE(Has(Recorded(), "InterstitialShow_InterstitialShow_Interstitial_Endgame"));
}

TEST_F(AdsTest, AnInterstitialLoadCutShortStillAnswersEveryRequest) {
    Start();
    Settings(R"({"mobile": {"loadDelay": 2}})");
    std::vector<bool> answers;
    ads().RequestInterstitialNoShow(AdPlacementType::Interstitial_Endgame, [&](bool ok) { answers.push_back(ok); }, true);
    ads().RequestInterstitialNoShow(AdPlacementType::Interstitial_NextLevel, [&](bool ok) { answers.push_back(ok); }, true);
    Watch(1);
    // One second into a two-second load, so both requests are still open. Switching the object off
    // must answer them in this call, because the next check runs before any frame.
    ads().gameObject->SetActive(false);
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
    ScreenManager::Instance().Flush();
    EXPECT_FALSE(LoadingShown());
    ads().gameObject->SetActive(true);
}

TEST_F(AdsTest, InterstitialRequestsFallBackInPriorityOrder) {
    struct Case {
        const char* settings;
        bool loaded;
        const char* current;
        double answeredBy;  // seconds
    };
    // Each limit leaves room for the loads that row needs and little more. The last would fail if
    // the video network's longer readiness wait ran on after its refusal: 1.1 s covers both
    // refusals, not a wait of up to 7 s.
    const std::vector<Case> cases = {
        {"{}", true, "MobileAdsManager", 0.9},
        {R"({"mobile": {"fill": false}})", true, "VideoAdsManager", 2.0},
        // Neither fills: answered as the second says so, after its load of 0.5 s.
        {R"({"mobile": {"fill": false}, "video": {"fill": false}})", false, "", 1.1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        Runtime caseRuntime;
        Os::ForceNetworkReachable(true);
        Start();
        Settings(c.settings);
        std::optional<bool> loaded;
        ads().RequestInterstitialNoShow(AdPlacementType::Interstitial_Endgame, [&](bool ok) { loaded = ok; }, false);
        Watch(c.answeredBy);
        EXPECT_EQ(loaded, std::optional<bool>(c.loaded));
        // With no network able to load, no helper is current, and the null pointer is read here as
        // an empty name.
        EXPECT_EQ(ads().currentAdsHelper ? ads().currentAdsHelper->HelperName() : "", c.current);
    }
}

// The video network's readiness wait ends with the network's answer: no fill at once, offline at
// once; only a load still under way is waited for, up to 7 s.
TEST_F(AdsTest, TheVideoReadinessWaitEndsWithTheNetworksAnswer) {
    struct Case {
        const char* settings;
        bool online;
        double notYet, answered;  // seconds; no wait at all: answered in the call
    };
    // The first row is answered by the refusal at 0.5 s, checked at 0.45 and 0.55. The second has
    // a load of 30 s, so the 7 s limit ends the wait, checked at 6.9 and 7.1. The third is offline
    // and must not wait at all, although its settings would allow a fill.
    const Case cases[] = {
        {R"({"video": {"fill": false, "loadDelay": 0.5}})", true, 0.45, 0.55},
        {R"({"video": {"fill": false, "loadDelay": 30}})", true, 6.9, 7.1},
        {R"({"video": {"fill": true, "loadDelay": 30}})", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        Runtime caseRuntime;
        Start();
        Settings(c.settings);
        Os::ForceNetworkReachable(c.online);
        std::optional<bool> loaded;
        VideoAdsManager::instance->RequestInterstitialNoShow(AdPlacementType::Interstitial_NextLevel,
                                                             [&](bool ok) { loaded = ok; }, true);
        if (c.answered > 0) {
            Watch(c.notYet);
            EXPECT_FALSE(loaded);
            // Only the remainder is run, so both times count from the request: 0.55 - 0.45 is 0.1
            // s, or 6 frames.
            Watch(c.answered - c.notYet);
        }
        EXPECT_EQ(loaded, std::optional<bool>(false));
        // Put back so that the offline row does not leave its forced state to whatever runs next.
        Os::ForceNetworkReachable(true);
    }
}

TEST_F(AdsTest, MobileShowWithoutALoadedInterstitialLoadsTheDefaultUnitOrGivesUp) {
    Start();
    auto* mobile = MobileAdsManager::instance;
    // Nothing was requested first, so the show has to load by itself: the overlay is up at 0.2 s,
    // and by 0.7 s the ad has taken its place.
    mobile->ShowInterstitial(AdPlacementType::Interstitial_Continue);
    Watch(0.2);
    EXPECT_TRUE(LoadingShown());
    Watch(0.5);
    EXPECT_FALSE(LoadingShown());
    EXPECT_TRUE(HouseAds::Instance().Showing());
    // Has compares whole names, so this event ends at the underscore, with no placement after it.
    EXPECT_TRUE(Has(Recorded(), "InterstitialShow_"));
    Watch(4);

    // A failed request: the next show has nothing to show and leaves no overlay behind.
    Settings(R"({"mobile": {"fill": false}})");
    std::optional<bool> loaded;
    mobile->RequestInterstitialNoShow(AdPlacementType::Interstitial_Endgame, [&](bool ok) { loaded = ok; }, false);
    Watch(1);
    EXPECT_EQ(loaded, std::optional<bool>(false));
    // Starts as true, so the false expected below can only have come from the delegate.
    bool finished = true;
    mobile->interstitialFinishDelegate = [&](bool shown) { finished = shown; };
    mobile->ShowInterstitial(AdPlacementType::Interstitial_Endgame);
    Watch(1);
    EXPECT_FALSE(finished);
    EXPECT_FALSE(HouseAds::Instance().Showing());
    EXPECT_FALSE(LoadingShown());
}

TEST_F(AdsTest, BannersFollowThePriorityAndAHideStopsOneStillPending) {
    Start();
    std::vector<bool> answers;
    auto answer = [&](bool ok) { answers.push_back(ok); };
    // One callback serves every banner request in this test, so the list shows exactly which of
    // them answered.
    ads().ShowBanner(AdPlacementType::PlayView_Banner_50, answer);
    Watch(1);
    EXPECT_TRUE(HouseAds::Instance().BannerShown(AdNetworkId::Mobile));
    EXPECT_TRUE(answers.empty());  // the mobile adapter shows without answering
    EXPECT_FALSE(VideoAsked("bannerPlayView"));
    ads().HideBanner();
    Runtime::Current().Step(1 / 60.f);
    EXPECT_FALSE(HouseAds::Instance().BannerShown(AdNetworkId::Mobile));

    // The order is fixed once applied, so putting video first for the second half takes a new
    // manager as well as a new value.
    RemoteValues::Instance().SetActiveValues(Json{{"ads_priority", "1,0"}});
    DestroyImmediate(ads().gameObject);
    AdsManager::Create();
    Watch(0.1);
    ads().ShowBanner(AdPlacementType::PlayView_Banner_50, answer);
    Watch(2.5);
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_TRUE(HouseAds::Instance().BannerShown(AdNetworkId::Video));
    ads().HideBanner();
    Settings(R"({"video": {"loadDelay": 1}})");  // forget the loaded banner
    ads().ShowBanner(AdPlacementType::PlayView_Banner_50, answer);
    Watch(0.2);
    // Hidden 0.2 s into a load of 1 s. The next 3 s let that load finish, and it must neither show
    // the banner nor add an answer to the one already there.
    ads().HideBanner();
    Watch(3);
    EXPECT_FALSE(HouseAds::Instance().BannerShown(AdNetworkId::Video));
    EXPECT_EQ(answers, std::vector<bool>{true});
}

TEST_F(AdsTest, ASecondRewardedRequestWhileOneRunsIsDropped) {
    Start();
    ListenForErrors();
    std::vector<std::string> answers;
    AdsManager::Reward([&](bool r) { answers.push_back(r ? "first:yes" : "first:no"); }, AdPlacementType::End_Continue_Rewarded);
    // The second request is dropped without a callback, neither yes nor no, so a caller cannot
    // count on an answer while another video runs. The first goes on undisturbed.
    AdsManager::Reward([&](bool r) { answers.push_back(r ? "second:yes" : "second:no"); }, AdPlacementType::End_Continue_Rewarded);
    EXPECT_EQ(m_Errors, std::vector<std::string>{"Previous rewarded request is still running"});
    Watch(10);
    EXPECT_EQ(answers, std::vector<std::string>{"first:yes"});
}

TEST_F(AdsTest, AScriptedRunWatchesARewardedVideoOnTheSecondNetworkToTheEnd) {
    // The command registry is shared by the whole process, so it is emptied before this test
    // registers its commands and again at the end.
    ScriptRegistry::Clear();
    ScriptRunner::RegisterBuiltins();
    RegisterPresentationScriptCommands();
    RegisterServicesScriptCommands();
    ASSERT_TRUE(Display::Open({true, 450, 800}));
    Start();
    ScriptRunner runner(runtime);
    const std::string shot = (dir / "rewarded.png").string();
    // Unlike Watch, a script does not close ads by itself, so it has to advance past the countdown
    // and tap the close button. The reward is still null at 1.5 s, with the video on screen, and
    // turns true only after the close. The picture is taken at 3 s, in the middle of the video.
    const std::vector<std::string> lines = {
        R"({"ads": {"mobile": {"fill": false, "failMessage": "No fill"}, "video": {"fill": true}}})",
        R"({"ads": {"reward": "End_Continue_Rewarded"}})",
        R"({"advance": 1.5})",
        R"({"expect": {"ads.showing.network": "video", "ads.showing.kind": "rewarded", "ads.answers.reward": null}})",
        R"({"advance": 1.5})",
        R"({"screenshot": ")" + shot + R"("})",
        R"({"advance": 4})",
        R"({"expect": {"ads.showing.canClose": true}})",
        R"({"tap": {"object": "AdCloseButton"}})",
        R"({"advance": 0.5})",
        R"({"expect": {"ads.answers.reward": true, "ads.showing": null, "ads.lastShown.outcome": "completed",
                       "ads.mediation.current": "VideoAdsManager", "analytics.ready": true}})",
    };
    for (const auto& line : lines) {
        // A line that succeeds returns an empty text; anything else is the reason it failed, and
        // stops the test there.
        ASSERT_EQ(runner.RunLine(line), "") << line;
        if (line.find("screenshot") == std::string::npos) continue;
        // A real ad break: a busy full-screen picture, not one flat colour.
        Pixels px;
        ASSERT_TRUE(Display::ReadPixels(px));
        std::set<unsigned> colours;
        // Every eighth pixel is enough: a 450 by 800 picture gives 57 by 100, or 5700 samples.
        for (int y = 0; y < px.height; y += 8)
            for (int x = 0; x < px.width; x += 8) {
                const Color c = px.At(x, y);
                // Each channel is cut to a step from 0 to 15 and the three are packed into one
                // number, so nearly equal shades count as one colour. For example, red 1, green
                // 0.5 and blue 0 give 15, 7 and 0, packed as 3840 + 112 = 3952.
                colours.insert(unsigned(c.r * 15) << 8 | unsigned(c.g * 15) << 4 | unsigned(c.b * 15));
            }
        EXPECT_GT(colours.size(), 40u);
    }
    // The pixels above were read from the display, so the file written by the screenshot command
    // is checked separately.
    EXPECT_FALSE(test::ReadFile(shot).empty());
    // The fail message set in the script's first line ends up in the event name, which shows that
    // mobile was tried before the video network.
    EXPECT_TRUE(Has(Recorded(), "Pellar_RewardLoadFail_No fill"));
    Display::Close();
    ScriptRegistry::Clear();
}

}  // namespace
}  // namespace bf
