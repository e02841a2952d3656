/*
 * Turns the game's requests into calls on the LocalNotifications service, which holds the schedule
 * and the tray. Both scheduling methods go through Build, which makes sure the default channel is
 * registered before a notification exists. With an id of the caller's, CheckAndSend then looks up
 * what the service knows of that id and decides whether to send or replace. The one state kept
 * here is the flag that the channel has been registered.
 */
#include "services/notifications/notification_helper.h"

#include "platform/runtime/log.h"

namespace bf {
namespace {

LocalNotification Build(const std::string& title, const std::string& text, SystemTime fireTime, std::chrono::seconds repeat) {
    // Done here so that neither scheduling method depends on the caller having run Initialize.
    NotificationHelper::Initialize();
    LocalNotification n;
    n.title = title, n.text = text, n.smallIcon = NotificationHelper::smallIcon;
    n.fireTime = fireTime, n.repeatInterval = repeat;
    return n;
}

}  // namespace

void NotificationHelper::Initialize() {
    if (isInit) return;
    RegisterChannel(channelIdDefault, "General", NotificationImportance::Default, "Generic notification");
    isInit = true;
}

void NotificationHelper::RegisterChannel(const std::string& id, const std::string& name, NotificationImportance importance,
                                         const std::string& description) {
    LocalNotifications::Get().RegisterChannel({id, name, importance, description});
}

void NotificationHelper::ScheduleNotification(const std::string& title, const std::string& text, SystemTime fireTime,
                                              int notificationID, const std::string& channel) {
    // A repeat interval of zero marks a notification that fires once.
    LocalNotification n = Build(title, text, fireTime, std::chrono::seconds(0));
    // With a negative id such as -1 there is no earlier notification to look up, so the status
    // check is skipped. Id 0 counts as the caller's own and goes through CheckAndSend.
    if (notificationID < 0) {
        n.channel = channel;
        if (!LocalNotifications::Get().ScheduleWithNewId(n)) Log::Info("Unavailable");
        return;
    }
    CheckAndSend(n, channel, notificationID);
}

void NotificationHelper::ScheduleRepeatNotification(const std::string& title, const std::string& text, SystemTime fireTime,
                                                    std::chrono::seconds repeatInterval, int notificationID,
                                                    const std::string& channel) {
    CheckAndSend(Build(title, text, fireTime, repeatInterval), channel, notificationID);
}

NotificationStatus NotificationHelper::GetStatus(int id) { return LocalNotifications::Get().GetStatus(id); }

void NotificationHelper::CheckAndSend(const LocalNotification& notification, const std::string& channel, int notificationID) {
    LocalNotification n = notification;
    n.id = notificationID, n.channel = channel;
    LocalNotifications& service = LocalNotifications::Get();
    const NotificationStatus status = service.GetStatus(notificationID);
    Log::Info("Noti {0} status {1}", notificationID, NotificationStatusName(status));
    // Unknown means the service has nothing under this id, so it is a first send. Scheduled and
    // Delivered both end in Schedule with the same id, which replaces the earlier one; they differ
    // in the tray step and the log text.
    switch (status) {
        case NotificationStatus::Unavailable: Log::Info("Unavailable"); return;
        case NotificationStatus::Unknown:
            if (service.Schedule(n)) Log::Info("Noti Sent {0}", LocalTimeText(n.fireTime));
            return;
        // The delivered copy is cleared first, so the old text does not stay in the tray while the
        // new one waits for its time.
        case NotificationStatus::Delivered: service.CancelDisplayed(notificationID); [[fallthrough]];
        case NotificationStatus::Scheduled:
            if (service.Schedule(n)) Log::Info("Noti Updated {0}", LocalTimeText(n.fireTime));
            return;
    }
}

void NotificationHelper::Cancel(int notificationID) { LocalNotifications::Get().Cancel(notificationID); }

void NotificationHelper::CancelDisplayed(int notificationID) { LocalNotifications::Get().CancelDisplayed(notificationID); }

}  // namespace bf
