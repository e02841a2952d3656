/*
 * Runs the start sequence behind the loading bar and leads to Home. The first showing hooks up
 * focus notifications and storage notices, then launches one routine that starts the services,
 * asks for the opening interstitial and moves the bar until the request is answered. Next it reads
 * the stored ad preference, counts this launch, reports retention on a new day, loads Home and
 * schedules two reminders. That order matters, because the first-launch test must read the open
 * count before it is raised. Hooks on services use a static owner, so they stay valid after the
 * screen is gone.
 */
#include "screens/main_controller.h"

#include <ctime>

#include "base/const.h"
#include "platform/runtime/log.h"
#include "platform/runtime/random.h"
#include "platform/storage/preference_store.h"
#include "platform/tween/tween.h"
#include "profile/ad_profile.h"
#include "profile/daily_challenge.h"
#include "profile/user.h"
#include "screens/launch_counters.h"
#include "screens/storage_notices.h"
#include "services/ads/ads_manager.h"
#include "services/analytics/analytics_manager.h"
#include "services/analytics/remote_config_helper.h"
#include "services/analytics/services_setup.h"
#include "services/localisation/localizes.h"
#include "services/notifications/notification_helper.h"
#include "services/notifications/notify_on_app_focus.h"
#include "ui/screen_builder.h"

namespace bf {
namespace {

// Owner of the start screen's subscriptions to the services, which outlive the screen.
const char kServiceHooks = 0;

}  // namespace

// Showing the screen again must not run the sequence twice, so the flag is set before anything
// else. The routine is kept in m_Start while it runs.
void MainController::OnShown() {
    if (m_Started) return;
    m_Started = true;
    StartNotifyOnAppFocus();
    StorageNotices::Create();
    m_Start = CoStart();
}

// The notifier is process-wide while m_Started belongs to one screen, so its own Started test
// keeps a new start screen from subscribing a second time.
void MainController::StartNotifyOnAppFocus() {
    NotifyOnAppFocus& focus = NotifyOnAppFocus::instance();
    if (focus.Started()) return;
    // Three answers are possible: no value without a current save, otherwise true or false for a
    // completed or unfinished one.
    focus.currentGameCompleted = []() -> std::optional<bool> {
        const GameSave* save = User::data().GetCurrentSave();
        if (!save) return std::nullopt;
        return save->is_completed;
    };
    // Owned by the notifier and capturing nothing, so the subscription does not depend on this
    // screen staying alive.
    ShellOs::Get().onApplicationFocus.Subscribe(&focus, [](bool hasFocus) { NotifyOnAppFocus::instance().OnApplicationFocus(hasFocus); });
    focus.Start();
}

// The content fades in while the start sequence already runs: the fade adds nothing to the wait
// before Home.
Routine MainController::AnimateIn() {
    m_FadeIn = ui::ShowAll(Ref<GameObject>(gameObject));
    co_return;
}

Routine MainController::CoStart() {
    ScreenManager::Instance().dialogDim = Color(0, 0, 0, 0.6f);
    // The process-wide services start with the game: analytics readiness, remote values, ads.
    StartServices();
    if (AdsManager* ads = AdsManager::instance) ConnectAdsToProfile(*ads);

    if (AdsManager* ads = AdsManager::instance) {
        // The answer may arrive after the screen is gone, so the callback goes through this
        // reference.
        Ref<MainController> self(this);
        ads->RequestInterstitialNoShow(
            AdPlacementType::Splash_Inter,
            [self](bool loaded) {
                // Marks the loading as done for a failed load as well; adLoaded alone remembers
                // whether there is something to show.
                if (MainController* c = self.Get()) c->doneLoading = true, c->adLoaded = loaded;
            },
            false);
    } else {
        Log::Info("No ad mediation: the start goes on without the opening interstitial");
        doneLoading = true;
    }

    float progress = 0;
    // Leaves when the request is answered and the bar has reached 0.7. Steps of 0.1 to 0.2 every
    // 0.3 seconds take at least four rounds, about 1.2 seconds, even if the answer is immediate.
    // The last step starts below 0.7, so the bar waits under 0.9 and full is kept for the end.
    while (!doneLoading || progress < 0.7f) {
        if (progress < 0.7f) {
            const float from = progress;
            progress += Random::Range(0.1f, 0.2f);
            // The bar glides to each new value instead of jumping.
            Ref<ProgressBar> bar = loadingSlider;
            // The glide of 0.25 seconds is shorter than the 0.3 second round, so one ends before
            // the next begins from the same value.
            Tweens::Float(from, progress, 0.25f, [bar](float v) { if (ProgressBar* b = bar.Get()) b->SetValue(v); })
                .SetUpdate(true)
                .SetOwner(gameObject);
        }
        co_await WaitForSecondsRealtime(0.3f);
    }
    // Stops a glide that is still running, which would otherwise write an older value over the
    // full bar.
    Tweens::KillOwner(gameObject);
    if (ProgressBar* bar = loadingSlider.Get()) bar->SetValue(1);

    bool showOnOpen = false;
    // Zero means this is the first launch, and showOnOpen then stays false: no opening
    // interstitial. Must stay above UpdateLaunchCounters, which raises this count.
    if (PlayerPrefs::GetInt(Const::PREF_OPEN_COUNT, 0) != 0) {
        if (AnalyticsManager::ServiceReady) CopyRemoteShowOnOpen();
        // Removing the hook before adding it leaves a single one if the sequence runs again. A
        // fetch that completes after the read below takes effect at the next launch.
        RemoteConfigHelper::onFetchComplete.Unsubscribe(&kServiceHooks);
        RemoteConfigHelper::onFetchComplete.Subscribe(&kServiceHooks, [](bool) { CopyRemoteShowOnOpen(); });
        // Without a stored value the preference counts as 1, so the ad is allowed until a fetched
        // value says otherwise.
        showOnOpen = PlayerPrefs::GetInt(Const::PREF_SHOW_ON_OPEN, 1) == 1;
    }

    const LaunchCount count = UpdateLaunchCounters(ShellClock::Now());
    if (count.newDay) {
        // The counters are already updated, so the report includes this launch. If analytics is
        // not ready, the report waits for its ready event, and a failed one sends nothing.
        if (AnalyticsManager::ServiceReady) {
            ReportRetention(true);
        } else {
            AnalyticsManager::handleOnReady.Unsubscribe(&kServiceHooks);
            AnalyticsManager::handleOnReady.Subscribe(&kServiceHooks, [](bool ok) { ReportRetention(ok); });
        }
    }

    if (adLoaded && showOnOpen && AdsManager::instance) AdsManager::instance->ShowInterstitial(AdPlacementType::Splash_Inter);
    ScreenManager::Load("Home");
    ScheduleDailyReminders();
}

void MainController::CopyRemoteShowOnOpen() {
    // The built-in default must not overwrite what a fetch set: a slow network would undo it.
    if (!RemoteConfigHelper::IsFetched(Const::RMCF_SHOW_SPLASH_INTER)) {
        Log::Info("Remote show_splash_interstitial not fetched yet; SHOW_ON_OPEN stays {}", PlayerPrefs::GetInt(Const::PREF_SHOW_ON_OPEN, 1));
        return;
    }
    const bool show = RemoteConfigHelper::GetBool(Const::RMCF_SHOW_SPLASH_INTER, true);
    // Stored as 1 or 0 because CoStart compares the preference with 1. Saving and flushing here
    // keep it for the next launch even if the app is ended soon after.
    PlayerPrefs::SetInt(Const::PREF_SHOW_ON_OPEN, show ? 1 : 0);
    PlayerPrefs::Save();
    PlayerPrefs::Flush();
    Log::Info("Set pref show ads remote config {0}", show);
}

void MainController::ReportRetention(bool success) {
    if (!success) return;
    AnalyticsManager::LogEvent("AppRetention", "unique_days_used", PlayerPrefs::GetInt(Const::PREF_UNIQUE_DAYS_USED, 0));
    AnalyticsManager::LogEvent("AppRetention", "days_used", PlayerPrefs::GetInt(Const::PREF_DAYS_USED, 0));
    AnalyticsManager::LogEvent("AppRetention", "open_count", PlayerPrefs::GetInt(Const::PREF_OPEN_COUNT, 0));
}

// Gives the next time the clock shows hour:minute that is at least three hours away, today or
// tomorrow. For 20:00, a launch at 15:00 gives today; 18:00 is two hours short and 21:00 is past,
// so both give tomorrow.
SystemTime MainController::GetRemindTime(int hour, int minute) {
    const SystemTime now = ShellClock::Now();
    const std::time_t tt = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&tt, &tm);
    tm.tm_hour = hour, tm.tm_min = minute, tm.tm_sec = 0, tm.tm_isdst = -1;
    SystemTime at = std::chrono::system_clock::from_time_t(std::mktime(&tm));
    if (at - now < std::chrono::hours(3)) {
        Log::Info("Time too close or too late to notify, scheduled to tomorrow");
        tm.tm_mday += 1;  // mktime carries it into the next month and keeps the wall-clock time
        // The first mktime filled in today's daylight-saving state; -1 makes the second call work
        // it out for the new date.
        tm.tm_isdst = -1;
        at = std::chrono::system_clock::from_time_t(std::mktime(&tm));
    }
    return at;
}

namespace {
const std::chrono::seconds kReminderRepeat(24 * 3600);
}  // namespace

void MainController::ScheduleDailyReminders() {
    // In the player's language as it is now; they are scheduled again at every start.
    ScheduleMorningReminder();
    NotificationHelper::ScheduleRepeatNotification(Const::NOTI_TITLE, Localizes::GetString(REMIND_TEXT), GetRemindTime(20, 0),
                                                   kReminderRepeat, Const::NOTI_REPEAT_ID_NIGHT,
                                                   NotificationHelper::channelIdDefault);
}

// The text is built from the same moment the reminder is set for, so it speaks of the day it
// appears.
void MainController::ScheduleMorningReminder() {
    const SystemTime at = GetRemindTime(11, 59);
    NotificationHelper::ScheduleRepeatNotification(Const::NOTI_TITLE, MorningReminderText(at), at, kReminderRepeat,
                                                   Const::NOTI_REPEAT_ID_MORNING, NotificationHelper::channelIdDefault);
}

std::string MainController::MorningReminderText(SystemTime fireTime) {
    // The day it fires on, counted from "today" as the daily challenge counts it (the runner may
    // set that date).
    const std::int64_t ahead = CivilDate::LocalOf(fireTime).DayNumber() - CivilDate::LocalOf(ShellClock::Now()).DayNumber();
    // Launched at 10:00, the 11:59 reminder is under three hours away and moves to tomorrow, so
    // ahead is 1 and this is the day after the challenge's today.
    const CivilDate day = DailyChallenge::Today().AddDays(ahead);
    const UserData& user = User::data();
    // A day already done gets the general text, since calling its challenge "waiting" would be
    // wrong. The streak wording needs a streak above zero.
    if (user.DailyDone(day)) return Localizes::GetString(REMIND_TEXT);
    const int streak = user.DailyStreakOn(day);
    if (streak > 0) return Localizes::Format("Today's daily challenge is waiting: keep your streak of {0} going!", streak);
    return Localizes::GetString("Today's daily challenge is waiting. Tap to play!");
}

namespace {

ScreenController* BuildMain(GameObject& root) {
    ui::AddScreenCanvas(root);
    ui::AddBackdrop(root);

    RectTransform* content = ui::Fill("Content", &root);
    ui::AddFade(content, 0.3f);
    RectTransform* title = ui::Element("Title", content->gameObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {940, 338}, {0, 260});
    ui::AddImage(title, ui::UiSprite("title"))->preserveAspect = true;

    RectTransform* track = ui::Element("LoadingBar", content->gameObject, {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {760, 56}, {0, 420});
    ui::AddImage(track, ui::UiSprite("progress_track"), 20, 1);
    RectTransform* fillArea = ui::Element("FillArea", track->gameObject, {0, 0}, {1, 1}, {0, 0.5f}, {-12, -12}, {6, 0});
    // Starts with no width at the left edge of the area, which is inset by 6 on each side, so 748
    // of the 760 can fill up.
    RectTransform* fill = ui::Element("Fill", fillArea->gameObject, {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0});
    ui::AddImage(fill, ui::UiSprite("progress_fill"), 20, 1);
    auto* bar = track->gameObject->AddComponent<ProgressBar>();
    bar->fillRect = fill;

    RectTransform* text = ui::Element("LoadingText", content->gameObject, {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {760, 80}, {0, 510});
    ui::Shadow(ui::AddText(text, "Loading...", 46));

    auto* controller = root.AddComponent<MainController>();
    controller->loadingSlider = bar;
    return controller;
}

}  // namespace

void RegisterMainScene() { ScreenManager::RegisterScene("Main", BuildMain); }

}  // namespace bf
