/*
 * Drives the analytics, remote config and push messaging helpers on a simulated clock and compares
 * what was recorded with what was asked for. A test creates the managers, moves time on with
 * Advance or Step until they are ready, makes its calls and reads them back through Recorded(),
 * which gives the log events unless another kind, such as screen_view, is named. Order matters
 * within a test, because an analytics call made ahead of readiness is lost. Log lines are a second
 * channel, caught by subscribing to Log::OnLine().
 */
#include <stdexcept>

#include "platform/runtime/log.h"
#include "platform/ui/widgets.h"
#include "services/analytics/analytics_manager.h"
#include "services/analytics/log_event_components.h"
#include "services/analytics/push_messaging_helper.h"
#include "services/analytics/remote_config_helper.h"
#include "services/analytics/services_setup.h"
#include "tests/platform/services/loopback_http.h"
#include "tests/services/services_test_util.h"
#include "tests/support/test_support.h"

namespace bf {
namespace {

using test::ServicesTest;

// The tag goes in front of the names, so a record shows which round of calls it came from. The
// breadcrumb and the exception are recorded without it; for those two the number of records has to
// tell.
void LogOneOfEach(const std::string& tag) {
    AnalyticsManager::LogEvent(tag + "_Plain");
    AnalyticsManager::LogEvent(tag + "_Text", "p", std::string("v"));
    AnalyticsManager::LogEvent(tag + "_Int", "p", 3);
    AnalyticsManager::LogEvent(tag + "_Double", "p", 2.5);
    AnalyticsManager::LogEvent(tag + "_List", {{"a", 1}, {"b", "x"}});
    AnalyticsManager::LogScreenView(tag + "_Screen", "Main");
    AnalyticsManager::SetUserProperties(tag + "_Property", "1");
    AnalyticsManager::SetCustomKey(tag + "_Key", "k");
    AnalyticsManager::LogCrashMessage(tag + " breadcrumb");
    AnalyticsManager::LogException(std::out_of_range(tag + " index"));
}

// Readiness falls between 0.1 and 0.3 simulated seconds after Create. One early round runs at 0
// and one at 0.1, so both a call right after Create and one during start-up are covered.
TEST_F(ServicesTest, CallsBeforeReadinessAreDroppedNotQueued) {
    std::vector<bool> ready;
    AnalyticsManager::handleOnReady.Subscribe(this, [&](bool r) { ready.push_back(r); });
    AnalyticsManager::Create();
    LogOneOfEach("Early");
    runtime.Advance(0.1);
    LogOneOfEach("Early");
    EXPECT_TRUE(ready.empty());
    runtime.Advance(0.2);
    EXPECT_EQ(ready, std::vector<bool>{true});
    EXPECT_TRUE(AnalyticsManager::ServiceReady);
    LogOneOfEach("Late");
    AnalyticsManager::LogGameEvent("stage", "5");
    runtime.Advance(1);

    // Whole lists are compared, so a queued Early event would fail here as an extra entry. The
    // game event is recorded under one fixed name, without its "stage" and "5".
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"Late_Plain", "Late_Text", "Late_Int", "Late_Double", "Late_List",
                                                    "game_event_release"}));
    EXPECT_EQ(Recorded("screen_view"), std::vector<std::string>{"Late_Screen"});
    EXPECT_EQ(Recorded("user_property"), std::vector<std::string>{"Late_Property"});
    EXPECT_EQ(Recorded("custom_key"), std::vector<std::string>{"Late_Key"});
    // Three rounds of calls were made, two of them early; a single entry shows that just the last
    // one got through.
    EXPECT_EQ(Recorded("breadcrumb"), std::vector<std::string>{"log"});
    EXPECT_EQ(Recorded("exception"), std::vector<std::string>{"std::out_of_range"});
    EXPECT_EQ(ready.size(), 1u);  // raised once
}

// A non-fatal exception reaches the diagnostic log too, ready or not: as a warning, since the error
// capture turns every error line into a report of its own.
TEST_F(ServicesTest, ANonFatalExceptionIsAlsoAWarningLine) {
    std::vector<std::pair<LogLevel, std::string>> lines;
    Log::OnLine().Subscribe(this, [&](LogLevel level, const std::string& line) { lines.emplace_back(level, line); });
    // Create is not called here, so the warning cannot depend on readiness. Two exceptions go in
    // and one line is expected: LogException writes it, while ReportException is for errors the
    // log already holds and must not add another.
    AnalyticsManager::LogException(std::out_of_range("collected block index out of range"));
    AnalyticsManager::ReportException(std::out_of_range("a line already in the log"));
    // The handler writes to a local vector, so it is removed before the ASSERT, which can leave
    // the test early.
    Log::OnLine().UnsubscribeAll(this);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, LogLevel::Warning);
    EXPECT_EQ(lines[0].second, "Non-fatal exception std::out_of_range: collected block index out of range");
}

TEST_F(ServicesTest, AnUnavailablePlatformLeavesEverythingOffAndReadsReturnDefaults) {
    // Set ahead of StartServices, so the whole start-up sees the platform as unavailable.
    Settings::Override("analyticsAvailable", false);
    std::vector<bool> ready;
    std::vector<std::string> errors;
    Log::OnLine().Subscribe(this, [&](LogLevel level, const std::string& line) {
        if (level == LogLevel::Error) errors.push_back(line);
    });
    AnalyticsManager::handleOnReady.Subscribe(this, [&](bool r) { ready.push_back(r); });
    StartServices();
    runtime.Advance(1);
    Log::OnLine().UnsubscribeAll(this);

    // Failure is announced too: the ready event is raised once, with false, so a subscriber is not
    // left waiting.
    EXPECT_EQ(ready, std::vector<bool>{false});
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("UnavailableDisabled"), std::string::npos) << errors[0];
    EXPECT_FALSE(RemoteConfigHelper::initSuccess);
    EXPECT_FALSE(PushMessagingHelper::initSuccess);
    // The defaults passed in are true and 4, values that a zeroed result could not produce by
    // accident.
    EXPECT_TRUE(RemoteConfigHelper::GetBool(Const::RMCF_SHOW_SPLASH_INTER, true));
    EXPECT_EQ(RemoteConfigHelper::GetString(Const::RMCF_ADS_PRIORITY, ""), "");
    EXPECT_EQ(RemoteConfigHelper::GetInt(Const::RMCF_PIECE_SPAWN_PATT, 4), 4);
    EXPECT_EQ(RemoteValues::Instance().DumpState()["fetches"], 0);  // no fetch without the platform
    AnalyticsManager::LogEvent("Dropped");
    EXPECT_TRUE(Recorded().empty());
}

// The cases run in order and share the stored values: the second gets no usable answer and must
// still read 1,0, false and 2 from the first. The served body also checks conversion: the string
// "false" reads as a bool, and 2.9 is cut to 2, not rounded to 3.
TEST_F(ServicesTest, RemoteConfigFetchesOnceReadyAndAFailureStillCompletes) {
    BF_SKIP_IN_BROWSER_BUILD("needs a loopback HTTP server (sockets)");
    struct Case {
        const char* name;
        int status;
        const char* body;
        std::string priority;
        bool splash;
        int pattern;
    };
    const std::vector<Case> cases = {
        {"served", 200, R"({"ads_priority":"1,0","show_splash_interstitial":"false","piece_spawn_pattern":2.9})", "1,0", false, 2},
        // Another run on the same folder: what the last one fetched holds until a fetch succeeds.
        {"server error: the last run's values stay", 500, "{}", "1,0", false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime caseRuntime;  // a process of its own
        test::LoopbackHttpServer server({{c.status, c.body}});
        RemoteValues::SetUrl(server.Url());
        std::vector<bool> completions;
        RemoteConfigHelper::onFetchComplete.Subscribe(this, [&](bool ok) { completions.push_back(ok); });
        AnalyticsManager::Create();
        RemoteConfigHelper::Create();
        EXPECT_EQ(RemoteConfigHelper::GetInt(Const::RMCF_PIECE_SPAWN_PATT, 7), 7);  // not initialised yet
        // The answer comes over a real socket while the game runs on simulated frames, so each
        // pass steps one frame and also sleeps 3 ms. A thousand passes bound the wait to roughly
        // three seconds of sleep if no completion arrives.
        for (int i = 0; i < 1000 && completions.empty(); ++i) {
            caseRuntime.Step(1 / 60.f);
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        // Completion is true for status 500 as well: it says that the values can be read, not that
        // new ones were fetched.
        EXPECT_EQ(completions, std::vector<bool>{true});
        EXPECT_EQ(server.Served(), 1);
        EXPECT_TRUE(RemoteConfigHelper::initSuccess);
        // Each default differs from the expected value ("unused", the opposite bool, 9 against 2),
        // so falling back to a default cannot pass for a stored value.
        EXPECT_EQ(RemoteConfigHelper::GetString(Const::RMCF_ADS_PRIORITY, "unused"), c.priority);
        EXPECT_EQ(RemoteConfigHelper::GetBool(Const::RMCF_SHOW_SPLASH_INTER, !c.splash), c.splash);
        EXPECT_EQ(RemoteConfigHelper::GetInt(Const::RMCF_PIECE_SPAWN_PATT, 9), c.pattern);
    }
}

TEST_F(ServicesTest, PushMessagesAreListenedToOnceReady) {
    std::vector<std::string> lines;
    Log::OnLine().Subscribe(this, [&](LogLevel, const std::string& line) { lines.push_back(line); });
    AnalyticsManager::Create();
    PushMessagingHelper::Create();
    runtime.Advance(0.5);
    EXPECT_TRUE(PushMessagingHelper::initSuccess);
    // The message goes in after readiness, when the helper is listening; its sender name is what
    // the log line must end with.
    AnalyticsPlatform::Instance().DeliverPushMessage({"daily-news", Json::object()});
    Log::OnLine().UnsubscribeAll(this);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Received a push registration token"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Received a new message from: daily-news"), lines.end());
}

TEST_F(ServicesTest, AuthoredComponentsLogClicksTogglesAndFirstShows) {
    AnalyticsManager::Create();
    runtime.Advance(0.5);

    auto* buttonObj = CreateGameObject("SettingBack");
    auto* button = buttonObj->AddComponent<Button>();
    buttonObj->AddComponent<LogEventOnClick>()->eventName = "Setting_Back_Clicked";
    auto* toggleObj = CreateGameObject("MusicToggle");
    auto* toggle = toggleObj->AddComponent<Toggle>();
    auto* onToggle = toggleObj->AddComponent<LogEventOnClick>();
    onToggle->uiType = LogEventOnClick::UIType::Toggle;
    onToggle->eventName_On = "Setting_Music_On";
    onToggle->eventName_Off = "Setting_Music_Off";
    // This object has no Button to listen to, so its event name must stay out of the list compared
    // at the end.
    CreateGameObject("NoButton")->AddComponent<LogEventOnClick>()->eventName = "Never";
    auto* screen = CreateGameObject("ShopView")->AddComponent<LogEventOnStart>();
    // With the ScreenName type the name is recorded as a screen view; the "Opened" object below
    // keeps the default type and gives a log event.
    screen->m_Type = LogEventOnStart::Type::ScreenName;
    screen->eventName = "Shop";
    CreateGameObject("Opened")->AddComponent<LogEventOnStart>()->eventName = "Shop_Open";
    // The fields are filled in before this step, because the first frame is when the start
    // components log.
    runtime.Step(1 / 60.f);  // first shown

    button->Click();
    toggle->SetIsOn(true);
    toggle->SetIsOn(false);
    runtime.Step(1 / 60.f);
    // Shop_Open leads because it was logged in the first frame, before the click. The toggle gives
    // one event per change, its name chosen by the new state.
    EXPECT_EQ(Recorded(), (std::vector<std::string>{"Shop_Open", "Setting_Back_Clicked", "Setting_Music_On", "Setting_Music_Off"}));
    EXPECT_EQ(Recorded("screen_view"), std::vector<std::string>{"Shop"});
}

}  // namespace
}  // namespace bf
