/*
 * Follows the app's focus. Gaining it, or the first Start, runs CheckOpen, which asks the service
 * for the notification the app was opened from, reports the daily ones to analytics and clears it
 * from the tray. Losing it asks the currentGameCompleted hook about the saved game and then
 * schedules or cancels the reminder, so the hook has to be filled before a departure can have any
 * effect.
 */
#include "services/notifications/notify_on_app_focus.h"

#include <ctime>

#include "base/const.h"
#include "platform/runtime/log.h"
#include "services/analytics/analytics_manager.h"
#include "services/localisation/localizes.h"
#include "services/notifications/notification_helper.h"

namespace bf {
namespace {

// Its address, not its value, is the key under which LogOpening subscribes and unsubscribes.
const char kWaitingForAnalytics = 0;

// A start from a reminder is checked before the analytics service is ready: the event waits for
// it rather than being lost (it carries the time the app was opened).
void LogOpening(const std::string& event, const std::string& openTime) {
    if (AnalyticsManager::ServiceReady) return AnalyticsManager::LogEvent(event, "open_time", openTime);
    AnalyticsManager::handleOnReady.Subscribe(&kWaitingForAnalytics, [event, openTime](bool ready) {
        AnalyticsManager::handleOnReady.UnsubscribeAll(&kWaitingForAnalytics);
        if (ready) AnalyticsManager::LogEvent(event, "open_time", openTime);
    });
}

}  // namespace

NotifyOnAppFocus& NotifyOnAppFocus::instance() {
    static NotifyOnAppFocus focus;
    return focus;
}

// Assigns over the same object, so references from instance() stay valid. The started flag is
// cleared too, and Start will check again.
void NotifyOnAppFocus::Reset() { instance() = NotifyOnAppFocus(); }

void NotifyOnAppFocus::Start() {
    if (m_Started) return;
    m_Started = true;
    CheckOpen();
}

void NotifyOnAppFocus::OnApplicationFocus(bool hasFocus) {
    if (hasFocus) {
        CheckOpen();
        return;
    }
    // An unfilled hook and a missing game give the same empty answer, and the reminder is left as
    // it was.
    const std::optional<bool> completed = currentGameCompleted ? currentGameCompleted() : std::nullopt;
    if (!completed) return;
    if (*completed) {
        CancelGameReminder();
        return;
    }
    // The fixed id makes each departure replace the last reminder: leaving at 14:00 and again at
    // 15:00 leaves one, due at 18:00.
    NotificationHelper::ScheduleNotification(Const::NOTI_TITLE, Localizes::GetString(unfinishedText),
                                             LocalNotifications::Get().Now() + std::chrono::hours(3),
                                             Const::NOTI_UNFINISH_GAME_REMINDER, NotificationHelper::channelIdDefault);
}

std::optional<LocalNotification> NotifyOnAppFocus::CheckOpen() {
    LocalNotifications& service = LocalNotifications::Get();
    auto opened = service.TakeLastOpened();
    if (!opened) return std::nullopt;
    if (opened->id == Const::NOTI_REPEAT_ID_MORNING || opened->id == Const::NOTI_REPEAT_ID_NIGHT) {
        // Uses the service's clock, so time advanced by a script shows in the event. Hour and
        // minute are not padded: 9:05 is sent as "9:5".
        const std::time_t tt = std::chrono::system_clock::to_time_t(service.Now());
        std::tm tm{};
        localtime_r(&tt, &tm);
        LogOpening(opened->id == Const::NOTI_REPEAT_ID_MORNING ? "Noti_Open_Morning" : "Noti_Open_Night",
                   std::to_string(tm.tm_hour) + ":" + std::to_string(tm.tm_min));
    }
    NotificationHelper::CancelDisplayed(opened->id);
    return opened;
}

void NotifyOnAppFocus::CancelGameReminder() { NotificationHelper::Cancel(Const::NOTI_UNFINISH_GAME_REMINDER); }

}  // namespace bf
